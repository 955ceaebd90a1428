#!/usr/bin/env bash
# Usage: window_test.sh FACEFALL ASSETS WORKDIR
# Starts Xvfb, opens the game window, clicks its button with xdotool and checks the click
# in the game's log and the frame in a screenshot of the screen. Exit 77: skipped.
set -u
game=$1 assets=$2 work=$3
mkdir -p "$work"
skip() { echo "SKIP: $*"; exit 77; }
command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/setup installs it)"
command -v xdotool >/dev/null || skip "xdotool is not installed"
command -v xwd >/dev/null || skip "xwd is not installed"

xvfb_pid= game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

# A free display number.
for n in $(seq 90 130); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { disp=":$n"; break; }
done
[ -n "${disp:-}" ] || skip "no free X display number"
Xvfb "$disp" -screen 0 800x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$disp
for _ in $(seq 50); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  kill -0 "$xvfb_pid" 2>/dev/null || skip "Xvfb did not start: $(tail -1 "$work/xvfb.log")"
  sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || skip "Xvfb did not answer"

"$game" --assets "$assets" >"$work/game.out" 2>"$work/game.log" &
game_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Facefall$' | head -1)
[ -n "$wid" ] || { echo "FAIL: no Facefall window"; cat "$work/game.log"; exit 1; }
sleep 1
# The window is 540 x 960 points; the button sits in the middle of the frame.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --window "$wid" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
clicked=
for _ in $(seq 50); do
  grep -q "demo: button clicked 1" "$work/game.log" && { clicked=1; break; }
  sleep 0.1
done
[ -n "$clicked" ] || { echo "FAIL: the click did not reach the button"; cat "$work/game.log"; exit 1; }
sleep 0.5
xwd -root -silent >"$work/screen.xwd" || { echo "FAIL: xwd"; exit 1; }
kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game quit"; cat "$work/game.log"; exit 1; }

if command -v convert >/dev/null; then
  convert "$work/screen.xwd" "$work/screen.png"
  # The background colour of the start scene (#2D6A8F) at a point inside the window, away from
  # the label and the button.
  px=$(convert "$work/screen.xwd" -format "%[pixel:p{$((X + 20)),$((Y + HEIGHT - 20))}]" info:)
  case "$px" in
    *"45,106,143"*|*"2D6A8F"*|*"2d6a8f"*) ;;
    *) echo "FAIL: the screenshot shows $px where the frame's background should be"; exit 1 ;;
  esac
  echo "screenshot: $work/screen.png"
else
  [ -s "$work/screen.xwd" ] || { echo "FAIL: empty screenshot"; exit 1; }
fi
echo "PASS: window opened, click reached the button, frame on screen"
