#!/usr/bin/env bash
# Usage: soak_test.sh FACEFALL ASSETS WORKDIR [GAMES]
# The bot plays GAMES full games (default 100) headless. The run must end with status 0 (in
# a sanitizer build: no report from AddressSanitizer, UndefinedBehaviorSanitizer or
# LeakSanitizer), and the scene objects, bodies and tweens left once each game has been
# given up and the next has settled must be those left after the first game.
set -euo pipefail
game=$1 assets=$2 work=$3 games=${4:-100}
rm -rf "$work"
mkdir -p "$work"
status=0
"$game" --headless --assets "$assets" --save-dir "$work/save" --seed 1 --autoplay "$games" \
  >"$work/games.txt" 2>"$work/log.txt" || status=$?
grep -v '^\[info\]' "$work/log.txt" | tail -40 || true
cat "$work/games.txt"
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; exit 1; }
played=$(grep -c '^game=' "$work/games.txt" || true)
[ "$played" -eq "$games" ] || { echo "FAIL: $played of $games games played"; exit 1; }
counts() { sed -n 's/^game=.* \(objects=.*\)$/\1/p' "$work/games.txt"; }
first=$(counts | head -1)
if counts | grep -vqxF "$first"; then
  echo "FAIL: counts after a game differ from the first game's ($first)"
  exit 1
fi
echo "$games games, counts after each: $first"
