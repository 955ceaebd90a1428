#!/usr/bin/env bash
# Usage: determinism_test.sh FACEFALL_A FACEFALL_B ASSETS WORKDIR
# The bot plays the same minute of a game with both executables (one build twice, or a
# Release and a sanitizer build) and the state dumps must hold the same piece hash.
set -euo pipefail
a=$1 b=$2 assets=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
hash_of() {
  "$1" --headless --assets "$assets" --save-dir "$work/save-$2" --seed 5 --autoplay 1 --frames 3600 \
    --state "$work/state-$2.json" >"$work/out-$2.txt" 2>"$work/err-$2.txt"
  sed -n 's/^ *"hash": "\([0-9a-f]*\)".*/\1/p' "$work/state-$2.json"
}
ha=$(hash_of "$a" a)
hb=$(hash_of "$b" b)
pieces=$(grep -c '"level"' "$work/state-a.json" || true)
echo "$a: $ha"
echo "$b: $hb"
[ -n "$ha" ] || { echo "FAIL: no hash in the state dump"; exit 1; }
[ "$pieces" -ge 5 ] || { echo "FAIL: only $pieces pieces after a minute of play"; exit 1; }
[ "$ha" = "$hb" ] || { echo "FAIL: the runs differ"; exit 1; }
