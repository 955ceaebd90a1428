#!/usr/bin/env bash
# Usage: exit_status_test.sh FACEFALL ASSETS WORKDIR
# A file the game was asked for and could not write gives status 1 (a record too); a script
# that cannot be read (a folder, a device, a FIFO nobody writes to, one past the size cap,
# endless standard input), has a bad line, or a recording replayed with another seed or
# resolution, gives status 2 with a message; a good run gives 0.
set -u
game=$1 assets=$2 work=$3
rm -rf "$work"
mkdir -p "$work/folder"
cd "$work" || exit 1
failed=0
expect() { # STATUS DESCRIPTION ARGS...
  local want=$1 what=$2
  shift 2
  timeout 60 "$game" --headless --assets "$assets" --save-dir "$work/save" "$@" >out.txt 2>err.txt </dev/null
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
expect 2 "--script /dev/zero" --script /dev/zero
grep -q "not a regular file" err.txt || { echo "FAIL: no message for a script that is a device"; failed=1; }
ln -s /dev/zero zero-link
expect 2 "--script naming a link to /dev/zero" --script zero-link
mkfifo fifo
expect 2 "--script naming a FIFO nobody writes to" --script fifo
truncate -s $((32 * 1024 * 1024 + 1)) huge.txt # sparse: nothing to write
expect 2 "--script one byte past the cap" --script huge.txt
grep -q "larger than 33554432 bytes" err.txt || { echo "FAIL: no message for a script past the cap"; failed=1; }
yes 'wait 0' | timeout 60 "$game" --headless --assets "$assets" --save-dir "$work/save" --script - >out.txt 2>err.txt
[ $? -eq 2 ] && grep -q "larger than" err.txt || { echo "FAIL: endless standard input is not refused"; failed=1; }
printf 'frames 2\nstate stdin.json\n' | "$game" --headless --assets "$assets" --save-dir "$work/save" --script - 2>err.txt
[ $? -eq 0 ] && [ -s stdin.json ] || { echo "FAIL: --script - does not read standard input"; failed=1; }
printf 'frames 0x10\n' >hex.txt
expect 2 "a hexadecimal number" --script hex.txt
printf '\xef\xbb\xbfwait 0.1\n' >bom.txt
expect 0 "a script starting with a byte-order mark" --script bom.txt
for i in $(seq 201); do echo "spawn 1 540 1500"; done >spawns.txt
expect 2 "201 spawns" --script spawns.txt
grep -q "at most 200 pieces" err.txt || { echo "FAIL: no message for too many spawns"; failed=1; }
expect 0 "a small recording" --resolution 540x960 --frames 3 --record small.txt
expect 2 "a recording replayed at another --resolution" --resolution 1080x1920 --script small.txt
grep -q "made with --resolution 540x960, not 1080x1920" err.txt ||
  { echo "FAIL: no message for a recording's other resolution"; failed=1; }
expect 0 "a recording replayed at its own resolution" --script small.txt --state small.json
grep -q '"right": 5' small.json || { echo "FAIL: a replay does not take the record's resolution"; failed=1; }
expect 0 "a good script" --script good.txt
[ -s s.json ] && [ -s s.png ] || { echo "FAIL: the good script's files are missing"; failed=1; }
"$game" --help >/dev/full 2>/dev/null && { echo "FAIL: --help into a full device gives 0"; failed=1; }
exit $failed
