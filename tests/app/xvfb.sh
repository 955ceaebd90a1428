# Sourced by the window tests, with $work set: makes $work, starts Xvfb on a free display and
# exports DISPLAY, or skips (exit 77). Stops it, and the game if $game_pid is set, when the
# test exits. Gives the tests skip and fail.
set -u
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$work"
command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/setup installs it)"
command -v xdotool >/dev/null || skip "xdotool is not installed"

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
for _ in $(seq 300); do # up to 30 s: a loaded machine starts it slowly
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  kill -0 "$xvfb_pid" 2>/dev/null || skip "Xvfb did not start: $(tail -1 "$work/xvfb.log")"
  sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || skip "Xvfb did not answer"
