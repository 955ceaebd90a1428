#!/usr/bin/env bash
# Usage: watch_test.sh FACEFALL ASSETS WORKDIR
# The kept best game watched in a real window under Xvfb (--watch, as the pause screen's
# "Watch best game" starts it): after 600 frames it shows the pieces the headless replay of
# the record's first 600 frames shows, and writes none of the player's files; Escape stops it
# and the game in progress goes on from where it was. Exit 77: skipped.
game=$1 assets=$2 work=$3
. "$(dirname "$0")/xvfb.sh"
export SDL_AUDIODRIVER=dummy
cd "$work" || exit 1
rm -rf player ./*.json first600.txt
"$game" --headless --assets "$assets" --save-dir player --autoplay 1 >/dev/null 2>bot.log || fail "the bot: $(cat bot.log)"
[ -f player/best-game.txt ] || fail "the bot's best game was not kept"
sums() { (cd player && md5sum -- *); }
before=$(sums)
value() { python3 -c "import json; print(json.load(open('$1'))['$2'])"; }

"$game" --assets "$assets" --save-dir player --watch --frames 600 --state window.json 2>window.log ||
  fail "the watched window run: $(cat window.log)"
awk '{ print } /^frame / && ++n == 600 { exit }' player/best-game.txt >first600.txt
"$game" --headless --assets "$assets" --save-dir player --script first600.txt --state headless.json 2>headless.log ||
  fail "the headless replay: $(cat headless.log)"
for key in frame score hash; do
  [ "$(value window.json $key)" = "$(value headless.json $key)" ] ||
    fail "at frame 600 the window shows $key $(value window.json $key), the headless replay $(value headless.json $key)"
done
[ "$(sums)" = "$before" ] || fail "watching changed the player's files"

# Escape stops the watch: the run ends in the game in progress, a fresh one here.
"$game" --assets "$assets" --save-dir player --watch --frames 900 --state back.json 2>back.log &
game_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Facefall$' | head -1)
[ -n "$wid" ] || fail "no Facefall window: $(cat back.log)"
sleep 2
xdotool key --window "$wid" Escape
wait "$game_pid" || fail "the stopped run: $(cat back.log)"
game_pid=
[ "$(value back.json score)" = 0 ] && [ "$(value back.json mode)" = normal ] ||
  fail "after Escape the run ends at score $(value back.json score), not in the fresh game"
python3 -c "import json,sys; s=json.load(open('back.json')); sys.exit(len(s['pieces']) != 1 or s['screens'] != ['GameView/GameView'])" ||
  fail "after Escape the game in progress is not as it was: $(python3 -c "import json; s=json.load(open('back.json')); print(s['screens'], len(s['pieces']))")"
echo "watched frames match the headless replay; Escape goes back to the game"
