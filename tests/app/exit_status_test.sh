#!/usr/bin/env bash
# Usage: exit_status_test.sh FACEFALL ASSETS WORKDIR
# A file the game was asked for and could not write gives status 1 (a record too); a script
# that cannot be read, or a recording replayed with another seed, gives status 2 with a
# message; a good run gives 0.
set -u
game=$1 assets=$2 work=$3
rm -rf "$work"
mkdir -p "$work/folder"
cd "$work" || exit 1
failed=0
expect() { # STATUS DESCRIPTION ARGS...
  local want=$1 what=$2
  shift 2
  "$game" --headless --assets "$assets" --save-dir "$work/save" "$@" >out.txt 2>err.txt
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $what: status $got, not $want"
    grep -v '^\[info\]' err.txt | tail -5
    failed=1
  fi
}
printf 'frames 2\nstate /dev/full\n' >state-full.txt
printf 'frames 2\nscreenshot /nonexistent/dir/s.png\n' >shot-nodir.txt
printf 'frames 2\nscreenshot /dev/full\n' >shot-full.txt
printf 'wait 1e-320\nframes 2\nstate s.json\nscreenshot s.png\n' >good.txt
expect 1 "--state /dev/full" --frames 2 --state /dev/full
expect 1 "--screenshot into a missing folder" --frames 2 --screenshot /nonexistent/dir/s.png
expect 1 "script: state /dev/full" --script state-full.txt
expect 1 "script: screenshot into a missing folder" --script shot-nodir.txt
expect 1 "script: screenshot /dev/full" --script shot-full.txt
expect 1 "--record /dev/full" --frames 2 --record /dev/full
expect 1 "--record into a folder" --frames 2 --record folder
printf 'seed 5\nframes 2\n' >seeded.txt
expect 2 "a recording replayed with another --seed" --seed 6 --script seeded.txt
grep -q "made with --seed 5" err.txt || { echo "FAIL: no message for a recording's other seed"; failed=1; }
expect 0 "a recording replayed with its own seed" --seed 5 --script seeded.txt
expect 2 "--script naming a folder" --script folder
grep -q "is a directory" err.txt || { echo "FAIL: no message for a script that is a folder"; failed=1; }
expect 0 "a good script" --script good.txt
[ -s s.json ] && [ -s s.png ] || { echo "FAIL: the good script's files are missing"; failed=1; }
"$game" --help >/dev/full 2>/dev/null && { echo "FAIL: --help into a full device gives 0"; failed=1; }
exit $failed
