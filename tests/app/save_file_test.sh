#!/usr/bin/env bash
# Usage: save_file_test.sh FACEFALL ASSETS WORKDIR
# The player's files as a player meets them, through the game's status, messages and files:
# saves that fail give status 1 and are said once with a count; a value that cannot be read
# costs only its key; a whole number in another form reads as that number, anything else
# keeps a copy; stocks and scores read as 0 or more; a linked save.json is set aside and
# its target left alone; an unreadable file or folder stays as it is and nothing is saved
# (run as nobody, since root reads everything); without a per-user folder nothing is
# written anywhere.
set -u
game=$1 assets=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
chmod 755 "$work"
cd "$work" || exit 1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
run() { # SAVE-DIR ARGS...: runs the game headless; status in $status, messages in err.txt
  local dir=$1
  shift
  "$game" --headless --assets "$assets" --save-dir "$dir" "$@" >out.txt 2>err.txt
  status=$?
}
state() { # KEY: a value of st.json
  python3 -c "import json,sys; d=json.load(open('st.json')); print(d$1)"
}
# Three flips of the sound switch: three saves.
printf 'wait 0.2\nclick SettingButton\nwait 0.3\nclick SoundButton\nframes 2\nclick SoundButton\nframes 2\nclick SoundButton\nframes 2\n' >flips.txt

# A save folder that is a file: every save fails, the run says so once and exits 1.
: >not-a-folder
run not-a-folder --script flips.txt
[ "$status" -eq 1 ] || fail "failed saves: status $status, not 1"
[ "$(grep -c 'cannot write' err.txt)" -eq 1 ] || fail "the same failure is said more than once: $(cat err.txt)"
grep -Eq '^facefall: [0-9]+ saves of the player.s files could not be written' err.txt ||
  fail "no count of the failed saves: $(cat err.txt)"

# A folder another game holds: the second game saves nothing, says so once, exits 1.
mkdir held
run held --frames 2 # makes the folder a game's
flock held "$game" --headless --assets "$assets" --save-dir held --script flips.txt >out.txt 2>err.txt
status=$?
[ "$status" -eq 1 ] || fail "saves refused on a held folder: status $status, not 1"
[ "$(grep -c 'not saved' err.txt)" -eq 1 ] || fail "a held folder's refusals are said more than once: $(cat err.txt)"

# Good saves exit 0.
run saves --script flips.txt
[ "$status" -eq 0 ] || fail "good saves: status $status"

# One string that cannot be read costs only its key; the file as it was is kept.
mkdir strings
printf '{"USER_BEST_SCORE": 321, "ODD": "\\ud800", "HEART_BUTTON_COUNT": 2, "NAME": "\xc3\x28", "TAB": "a\tb"}' \
  >strings/save.json
cp strings/save.json strings-original.json
run strings --frames 2 --state st.json
[ "$status" -eq 0 ] || fail "unreadable strings: status $status"
[ "$(state "['bestScore']")" = 321 ] && [ "$(state "['heartCount']")" = 2 ] ||
  fail "unreadable strings cost more than their keys: $(cat st.json)"
[ "$(grep -c 'cannot be read' err.txt)" -eq 1 ] || fail "unreadable strings: not one message: $(cat err.txt)"
cmp -s strings/save.json.corrupt-* strings-original.json || fail "unreadable strings: the file as it was is not kept"

# Numbers in other forms, and out of range.
for case in '1234.0 1234' '1.234e3 1234' '"1234" 1234' '-50 0' '-2147483648 0' '99999999999 2147483647'; do
  set -- $case
  rm -rf num && mkdir num
  printf '{"USER_BEST_SCORE": %s, "BOOM_BUTTON_COUNT": %s}' "$1" "$1" >num/save.json
  run num --frames 2 --state st.json
  [ "$(state "['bestScore']")" = "$2" ] && [ "$(state "['labels']['BestScoreText']")" = "Best: $2" ] &&
    [ "$(state "['boomCount']")" = "$2" ] && [ "$(state "['labels']['BoomButton/CountText']")" = "$2" ] ||
    fail "a saved $1 reads as $(state "['bestScore']")/$(state "['boomCount']"), shown as \
$(state "['labels']['BestScoreText']"), not $2"
done
rm -rf num && mkdir num
printf '{"USER_BEST_SCORE": "a lot"}' >num/save.json
run num --script flips.txt
grep -q '"USER_BEST_SCORE" holds "a lot"' err.txt && grep -q 'kept as' err.txt ||
  fail "a score that is no number is not said: $(cat err.txt)"
[ "$(cat num/save.json.corrupt-* 2>/dev/null)" = '{"USER_BEST_SCORE": "a lot"}' ] ||
  fail "a score that is no number is not kept before the save replaces it"

# A linked save.json is never followed: set aside, its target untouched by the saves.
mkdir linked
printf '{"USER_BEST_SCORE": 500}' >target.json
ln -s ../target.json linked/save.json
run linked --script flips.txt
[ "$status" -eq 0 ] || fail "a linked save: status $status"
grep -q 'symbolic link' err.txt || fail "a linked save is not said: $(cat err.txt)"
[ "$(cat target.json)" = '{"USER_BEST_SCORE": 500}' ] || fail "the link's target was written"
[ -f linked/save.json ] && [ ! -L linked/save.json ] && [ -L "$(ls -d linked/save.json.corrupt-* | head -1)" ] ||
  fail "the link is not set aside beside a new file: $(ls -l linked)"

# A file or folder that cannot be read: left as it is, nothing saved, the message honest.
if [ "$(id -u)" -eq 0 ] && ! setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
  echo "SKIP: unreadable files: cannot run as nobody here"
else
  as_player() { if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; else "$@"; fi; }
  mkdir locked-file locked-folder
  printf '{"USER_BEST_SCORE": 700}' >locked-file/save.json
  printf '{"USER_BEST_SCORE": 800}' >locked-folder/save.json
  chmod 000 locked-file/save.json
  [ "$(id -u)" -eq 0 ] && chown -R nobody locked-file locked-folder
  [ "$(id -u)" -eq 0 ] && chmod 777 "$work"
  as_player "$game" --headless --assets "$assets" --save-dir locked-file --script flips.txt >out.txt 2>err.txt
  status=$?
  [ "$status" -eq 1 ] || fail "an unreadable file: status $status, not 1"
  grep -q 'cannot be read' err.txt && grep -q 'will not save' err.txt || fail "an unreadable file is not said: $(cat err.txt)"
  chmod 644 locked-file/save.json
  [ "$(cat locked-file/save.json)" = '{"USER_BEST_SCORE": 700}' ] && [ "$(ls locked-file)" = save.json ] ||
    fail "an unreadable file was moved or replaced: $(ls locked-file)"
  chmod 000 locked-folder
  as_player "$game" --headless --assets "$assets" --save-dir locked-folder --script flips.txt >out.txt 2>err.txt
  chmod 755 locked-folder
  grep -q 'will not save' err.txt || fail "an unreadable folder is not said: $(cat err.txt)"
  grep -q 'replace' err.txt && fail "an unreadable folder's message promises a replacement: $(cat err.txt)"
  [ "$(cat locked-folder/save.json)" = '{"USER_BEST_SCORE": 800}' ] || fail "an unreadable folder's file changed"
  chmod 755 "$work"
fi

# Without a per-user data folder nothing is written, not even into the working folder.
mkdir nowhere && cd nowhere || exit 1
env -u HOME -u XDG_DATA_HOME "$game" --headless --assets "$assets" --script ../flips.txt >../out.txt 2>../err.txt
status=$?
cd ..
[ -z "$(ls -A nowhere)" ] || fail "without a per-user folder the game wrote into the working folder: $(ls -A nowhere)"
grep -q 'no per-user data folder' err.txt && grep -q 'will not save' err.txt || fail "no per-user folder: $(cat err.txt)"
[ "$status" -eq 1 ] || fail "no per-user folder, saves asked for: status $status, not 1"
exit $failed
