#!/usr/bin/env bash
# Usage: contactsheet_test.sh CONTACTSHEET WORKDIR
# The contact sheet tool says why it stops, with status 2 for a wrong command line and 1 for
# an asset folder it cannot use: one without pictures, a link that loops, a name too long.
set -u
tool=$1 work=$2
rm -rf "$work"
mkdir -p "$work/empty"
cd "$work" || exit 1
ln -s loop loop
failed=0
expect() { # STATUS MESSAGE DESCRIPTION ARGS...
  local want=$1 message=$2 what=$3
  shift 3
  timeout 60 "$tool" "$@" >out.txt 2>err.txt </dev/null
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $what: status $got, not $want"
    tail -3 err.txt | cut -c 1-200
    failed=1
  elif ! grep -q "^facefall_contactsheet: .*$message\|^usage: .*$message" err.txt; then
    echo "FAIL: $what: no message with \"$message\""
    tail -3 err.txt | cut -c 1-200
    failed=1
  fi
}
expect 2 "ASSETDIR OUT.png" "no arguments"
expect 2 "ASSETDIR OUT.png" "--screens without its folder" empty out.png --screens
expect 1 "has no Images folder" "an asset folder without pictures" empty out.png
expect 1 "symbolic links" "an asset folder that is a link to itself" loop out.png
expect 1 "too long" "an asset folder whose name is too long" "$(printf 'a%.0s' {1..5000})" out.png
[ ! -e out.png ] || { echo "FAIL: a sheet was written"; failed=1; }
exit $failed
