#!/usr/bin/env bash
# Usage: window_test.sh FACEFALL ASSETS WORKDIR
# Starts Xvfb, opens the game window, drops the waiting piece with the mouse (xdotool) as a
# player would, and checks the drop in the game's state dump and the frame in a screenshot
# of the screen, and that a widened window shows the background beside the game, not black;
# the window's class names the desktop entry and it carries the game's icon.
# Exit 77: skipped.
game=$1 assets=$2 work=$3
command -v xwd >/dev/null || { echo "SKIP: xwd is not installed"; exit 77; }
. "$(dirname "$0")/xvfb.sh"
export SDL_AUDIODRIVER=dummy # the music plays at launch: not out loud on a developer's machine

save="$work/save"
rm -rf "$save" "$work/state.json"
mkdir -p "$save"
# Quits by itself after 600 frames (about 10 s) and writes its state.
"$game" --assets "$assets" --save-dir "$save" --frames 600 --state "$work/state.json" \
  >"$work/game.out" 2>"$work/game.log" &
game_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Facefall$' | head -1)
[ -n "$wid" ] || { echo "FAIL: no Facefall window"; cat "$work/game.log"; exit 1; }
sleep 1
if command -v xprop >/dev/null; then
  entry=$(sed -n 's/^StartupWMClass=//p' "$(dirname "$0")/../../packaging/org.facefall.Facefall.desktop")
  xprop -id "$wid" WM_CLASS | grep -q "\"$entry\"" ||
    { echo "FAIL: the window's class is not the desktop entry's ($entry): $(xprop -id "$wid" WM_CLASS)"; exit 1; }
  # The icon as X keeps it: width, height, then the pixels; the game's is 128 px square.
  xprop -id "$wid" -notype 32c _NET_WM_ICON | grep -q '= 128, 128,' ||
    { echo "FAIL: the window has no 128 px icon: $(xprop -id "$wid" _NET_WM_ICON | cut -c1-120)"; exit 1; }
else
  echo "window class and icon not checked: xprop is not installed"
fi
# The window shows the 1080 x 1920 framebuffer at half size: press in the play field, drag the
# piece to the left and let go.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --window "$wid" $((WIDTH / 2)) $((HEIGHT / 2)) mousedown 1
sleep 0.3
xdotool mousemove --window "$wid" $((WIDTH / 4)) $((HEIGHT / 2))
sleep 0.3
xdotool mouseup 1
sleep 1.5
xwd -root -silent >"$work/screen.xwd" || { echo "FAIL: xwd"; exit 1; }
# Made wider than the game's shape, the window shows the game in the middle, and the
# background beside it.
xdotool windowsize "$wid" 760 600
sleep 1.5
xwd -root -silent >"$work/wide.xwd" || { echo "FAIL: xwd"; exit 1; }
kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game quit early"; cat "$work/game.log"; exit 1; }
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || { echo "FAIL: the game exited with $status"; cat "$work/game.log"; exit 1; }
[ -s "$work/state.json" ] || { echo "FAIL: no state dump"; exit 1; }
python3 - "$work/state.json" <<'PY' || exit 1
import json, sys
state = json.load(open(sys.argv[1]))
dropped = [p for p in state["pieces"] if p["dropped"]]
if not dropped:
    sys.exit("FAIL: no piece was dropped: %s" % state["pieces"])
if not dropped[0]["x"] < 540 - 100:
    sys.exit("FAIL: the dropped piece did not follow the mouse to the left: %s" % dropped[0])
print("dropped piece:", dropped[0])
PY

if command -v convert >/dev/null; then
  convert "$work/screen.xwd" "$work/screen.png"
  # The warm background of the game between the score and the container.
  px=$(convert "$work/screen.xwd" -format "%[fx:int(255*p{$((X + WIDTH / 2)),$((Y + HEIGHT * 27 / 100))}.r)],%[fx:int(255*p{$((X + WIDTH / 2)),$((Y + HEIGHT * 27 / 100))}.b)]" info:)
  r=${px%,*} b=${px#*,}
  [ "$r" -gt "$b" ] || { echo "FAIL: the screenshot shows r=$r b=$b where the game's warm background should be"; exit 1; }
  convert "$work/wide.xwd" "$work/wide.png"
  for side in $((X + 8)) $((X + 752)); do
    px=$(convert "$work/wide.xwd" -format "%[fx:int(255*p{$side,$((Y + 150))}.r)],%[fx:int(255*p{$side,$((Y + 150))}.b)]" info:)
    r=${px%,*} b=${px#*,}
    [ "$r" -gt $((b + 20)) ] ||
      { echo "FAIL: the widened window shows r=$r b=$b beside the game, not its background"; exit 1; }
  done
  echo "screenshots: $work/screen.png, $work/wide.png"
else
  [ -s "$work/screen.xwd" ] || { echo "FAIL: empty screenshot"; exit 1; }
fi
echo "PASS: window opened, the mouse dropped a piece, frame on screen"
