#!/usr/bin/env bash
# The game's start-up: time from main() to the end of its first frame, headless and in a
# real window, with the whole run's wall time beside it.
#
#   bench/startup.sh [--game FILE]... [--runs N] [headless] [window]
#
# Each run starts the game with --frames 1 --verbose and reads the line
# "start-up: first frame after N ms" it prints; "wall" is the whole process, loading the
# libraries and quitting included. A window run uses $DISPLAY, or an Xvfb of its own when
# none is set. Several --game options compare builds side by side: their runs take turns.
# Prints one line per run and the median of each game and mode.
set -euo pipefail

games=()
runs=7
modes=()
while [ $# -gt 0 ]; do
  case $1 in
  --game) games+=("$2"); shift 2 ;;
  --runs) runs=$2; shift 2 ;;
  headless | window) modes+=("$1"); shift ;;
  *) echo "usage: $0 [--game FILE]... [--runs N] [headless] [window]" >&2; exit 2 ;;
  esac
done
[ ${#modes[@]} -gt 0 ] || modes=(headless window)
[ ${#games[@]} -gt 0 ] || games=("$(dirname "$0")/../build/bench/facefall")
for g in "${games[@]}"; do
  [ -x "$g" ] || { echo "startup: no game at $g (build it first)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [[ " ${modes[*]} " == *" window "* ]] && [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "startup: no DISPLAY and no Xvfb" >&2; exit 2; }
  disp=
  for n in $(seq 181 220); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { disp=":$n"; break; }
  done
  [ -n "$disp" ] || { echo "startup: no free X display number" >&2; exit 2; }
  Xvfb "$disp" -screen 0 800x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$disp
  sleep 1
fi

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

for run in $(seq "$runs"); do
  for mode in "${modes[@]}"; do
    for gi in "${!games[@]}"; do
      game=${games[$gi]}
      args=(--seed 1 --frames 1 --verbose --save-dir "$work/save-$gi-$mode-$run")
      [ "$mode" = headless ] && args+=(--headless)
      w0=$(date +%s%N)
      "$game" "${args[@]}" >"$work/game.log" 2>&1 || {
        echo "startup: $game failed: $(tail -3 "$work/game.log")" >&2
        exit 1
      }
      w1=$(date +%s%N)
      first=$(sed -n 's/.*start-up: first frame after \([0-9.]*\) ms.*/\1/p' "$work/game.log" | head -1)
      [ -n "$first" ] || { echo "startup: $game printed no start-up line" >&2; exit 1; }
      wall=$(awk -v a="$w0" -v b="$w1" 'BEGIN {printf "%.1f", (b - a) / 1e6}')
      echo "$game $mode run $run: first frame $first ms, wall $wall ms"
      echo "$first" >>"$work/$gi-$mode.first"
      echo "$wall" >>"$work/$gi-$mode.wall"
    done
  done
done
for mode in "${modes[@]}"; do
  for gi in "${!games[@]}"; do
    echo "${games[$gi]} $mode median: first frame $(median <"$work/$gi-$mode.first") ms," \
      "wall $(median <"$work/$gi-$mode.wall") ms"
  done
done
