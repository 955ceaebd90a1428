#!/usr/bin/env bash
# Usage: language_test.sh FACEFALL ASSETS WORKDIR
# Which language a headless run shows, read from its state dump: the system's (the locale
# environment), the choice kept in options.json over it, --language over both for one run
# without keeping it; a code the game lacks on the command line is refused with status 2, one
# in options.json is reported and the system's applies.
set -u
game=$1 assets=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# run WANT_STATUS SAVE_DIR [ENV=VALUE...] -- ARGS...: a short headless run with the locale
# environment given and nothing else of the caller's.
run() {
  local want=$1 save=$2
  shift 2
  local env=()
  while [ "$1" != "--" ]; do env+=("$1"); shift; done
  shift
  mkdir -p "$save"
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "${env[@]}" \
    "$game" --headless --assets "$assets" --save-dir "$save" --frames 3 --state state.json "$@" >out.txt 2>err.txt
  local got=$?
  [ "$got" -eq "$want" ] || { fail "$*: status $got, not $want"; tail -3 err.txt; }
}
# expect LANGUAGE BEST_LABEL: what the last run's state says.
expect() {
  python3 - "$1" "$2" <<'PY' || failed=1
import json, sys
state = json.load(open("state.json"))
want_language, want_best = sys.argv[1], sys.argv[2]
if state["language"] != want_language or state["labels"]["BestScoreText"] != want_best:
    sys.exit(f"FAIL: language {state['language']!r}, best {state['labels']['BestScoreText']!r}; "
             f"wanted {want_language!r}, {want_best!r}")
PY
}

run 0 s1 LANG=C.UTF-8 --
expect en "Best: 0"
run 0 s1 LANG=ja_JP.UTF-8 --
expect ja "ベスト：0"
run 0 s1 LANGUAGE=fr:de LANG=en_US.UTF-8 --
expect fr $'Record\u00a0: 0'
run 0 s1 LANG=zh_HK.UTF-8 --
expect zh-TW "最佳：0"

mkdir -p s2
printf '{"language": "ko"}\n' >s2/options.json
run 0 s2 LANG=de_DE.UTF-8 --
expect ko "최고 기록: 0"
run 0 s2 LANG=de_DE.UTF-8 -- --language es
expect es "Récord: 0"
grep -q '"ko"' s2/options.json || fail "--language changed the kept choice: $(cat s2/options.json)"

run 0 s3 LANG=de_DE.UTF-8 -- --language pt
expect pt-BR "Recorde: 0"
[ ! -e s3/options.json ] || ! grep -q language s3/options.json || fail "--language was kept"

mkdir -p s4
printf '{"language": "tlh"}\n' >s4/options.json
run 0 s4 LANG=de_DE.UTF-8 --
expect de "Rekord: 0"
grep -q '"tlh"' err.txt || fail "no warning for a kept language the game lacks: $(cat err.txt)"
grep -q '"tlh"' s4/options.json || fail "the options file lost what it held"

rm -f state.json
run 2 s5 LANG=C.UTF-8 -- --language tlh
grep -q 'no language "tlh" (it has en, ' err.txt || fail "no message for an unknown --language: $(cat err.txt)"
[ ! -e state.json ] || fail "a refused command line ran"
run 2 s5 LANG=C.UTF-8 -- --language ../x
exit $failed
