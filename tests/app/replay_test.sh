#!/usr/bin/env bash
# Usage: replay_test.sh FACEFALL ASSETS WORKDIR
# Records a game played in the window under Xvfb (the mouse drags and drops, the keyboard
# moves and drops, with xdotool), then replays the record headless: the same score, the
# same pieces at the same places, the same piece hash. Exit 77: skipped.
game=$1 assets=$2 work=$3
. "$(dirname "$0")/xvfb.sh"
export SDL_AUDIODRIVER=dummy

rm -rf "$work/save-window" "$work/save-replay" "$work"/*.json "$work/record.txt"
mkdir -p "$work/save-window" "$work/save-replay"
# Without --seed: the record keeps the random seed the window dealt from.
"$game" --assets "$assets" --save-dir "$work/save-window" --frames 480 --record "$work/record.txt" \
  --state "$work/window.json" >"$work/window.out" 2>"$work/window.log" &
game_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Facefall$' | head -1)
[ -n "$wid" ] || { cat "$work/window.log"; fail "no Facefall window"; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$wid")"
# Two drops with the mouse, at either side, then two with the keyboard.
for x in $((WIDTH / 4)) $((WIDTH * 3 / 4)); do
  xdotool mousemove --window "$wid" $((WIDTH / 2)) $((HEIGHT / 2)) mousedown 1
  sleep 0.15
  xdotool mousemove --window "$wid" "$x" $((HEIGHT / 2))
  sleep 0.15
  xdotool mouseup 1
  sleep 0.7
done
xdotool windowfocus --sync "$wid" 2>/dev/null
for key in Left Right; do
  xdotool keydown --window "$wid" "$key"
  sleep 0.3
  xdotool keyup --window "$wid" "$key"
  xdotool key --window "$wid" space
  sleep 0.7
done
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || { cat "$work/window.log"; fail "the window run exited with $status"; }

seed=$(sed -n 's/^seed \([0-9]*\)$/\1/p' "$work/record.txt")
[ -n "$seed" ] || fail "the record holds no seed"
"$game" --headless --assets "$assets" --save-dir "$work/save-replay" --seed "$seed" --script "$work/record.txt" \
  --state "$work/replay.json" 2>"$work/replay.log" || { cat "$work/replay.log"; fail "the replay failed"; }

python3 - "$work" <<'PY' || exit 1
import json, sys
work = sys.argv[1]
live, replay = (json.load(open(f"{work}/{n}.json")) for n in ("window", "replay"))
record = open(f"{work}/record.txt").read().split("\n")
for kind in ("down ", "press right", "press left", "press submit"):
    if not any(l.startswith(kind) for l in record):
        sys.exit(f"FAIL: the record has no '{kind}' line: the window did not get that input")
drops = live["sounds"].count("drop")
if drops != 4:
    sys.exit(f"FAIL: the window run dropped {drops} pieces, not 4 (two by mouse, two by keys): {live['sounds']}")
for key in ("frame", "time", "score", "hash", "pieces", "gameOver", "labels", "sounds", "counts"):
    if live[key] != replay[key]:
        sys.exit(f"FAIL: the replay's {key} differs:\n  window {live[key]}\n  replay {replay[key]}")
print(f"replayed {live['frame']} frames: score {live['score']}, {len(live['pieces'])} pieces, hash {live['hash']}")
PY
echo "PASS: a windowed game and its headless replay end in the same state"
