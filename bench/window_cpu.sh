#!/usr/bin/env bash
# The game's CPU share and peak memory in a real window, idle and busy.
#
#   bench/window_cpu.sh [--game FILE]... [--seconds S] [--warmup S] [--runs N] [idle] [busy]
#
# Each run starts the game in a window (on $DISPLAY, or on an Xvfb of its own when none is
# set), lets it settle for the warm-up, then reads the process's user + system time over
# the measured seconds from /proc: 100 % is one core busy all the time, every thread
# counted (the renderer's own threads too). "idle" touches nothing; "busy" lets the bot
# play (--autoplay 0). The peak is the process's resident high-water mark at the end.
# Several --game options compare builds side by side: their runs take turns. Prints one
# line per run and the median of each game and mode.
#
# Mesa's software OpenGL draws on as many threads as there are cores; LP_NUM_THREADS=1
# in the environment limits it to one. Pin with taskset for steadier figures.
set -euo pipefail

games=()
seconds=10
warmup=3
runs=3
modes=()
while [ $# -gt 0 ]; do
  case $1 in
  --game) games+=("$2"); shift 2 ;;
  --seconds) seconds=$2; shift 2 ;;
  --warmup) warmup=$2; shift 2 ;;
  --runs) runs=$2; shift 2 ;;
  idle | busy) modes+=("$1"); shift ;;
  *) echo "usage: $0 [--game FILE]... [--seconds S] [--warmup S] [--runs N] [idle] [busy]" >&2; exit 2 ;;
  esac
done
[ ${#modes[@]} -gt 0 ] || modes=(idle busy)
[ ${#games[@]} -gt 0 ] || games=("$(dirname "$0")/../build/bench/facefall")
for g in "${games[@]}"; do
  [ -x "$g" ] || { echo "window_cpu: no game at $g (build it first)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid= game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "window_cpu: no DISPLAY and no Xvfb" >&2; exit 2; }
  disp=
  for n in $(seq 140 180); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { disp=":$n"; break; }
  done
  [ -n "$disp" ] || { echo "window_cpu: no free X display number" >&2; exit 2; }
  Xvfb "$disp" -screen 0 800x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$disp
  sleep 1
fi

ticks=$(getconf CLK_TCK)
# utime + stime of a process (fields 14 and 15 of /proc/PID/stat; the name may hold spaces).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }
median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

for run in $(seq "$runs"); do
  for mode in "${modes[@]}"; do
    for gi in "${!games[@]}"; do
      game=${games[$gi]}
      args=(--seed 1 --save-dir "$work/save-$gi-$mode-$run")
      [ "$mode" = busy ] && args+=(--autoplay 0)
      "$game" "${args[@]}" >"$work/game.log" 2>&1 &
      game_pid=$!
      sleep "$warmup"
      kill -0 "$game_pid" 2>/dev/null || { echo "window_cpu: $game stopped: $(tail -3 "$work/game.log")" >&2; exit 1; }
      t0=$(cpu_ticks "$game_pid")
      w0=$(date +%s.%N)
      sleep "$seconds"
      t1=$(cpu_ticks "$game_pid")
      w1=$(date +%s.%N)
      peak=$(peak_kb "$game_pid")
      kill "$game_pid"
      wait "$game_pid" 2>/dev/null || true
      game_pid=
      share=$(awk -v a="$t0" -v b="$t1" -v t="$ticks" -v w0="$w0" -v w1="$w1" \
        'BEGIN {printf "%.1f", (b - a) / t / (w1 - w0) * 100}')
      echo "$game $mode run $run: cpu $share % of one core, peak $((peak / 1024)) MB"
      echo "$share" >>"$work/$gi-$mode.cpu"
      echo "$((peak / 1024))" >>"$work/$gi-$mode.peak"
    done
  done
done
for mode in "${modes[@]}"; do
  for gi in "${!games[@]}"; do
    echo "${games[$gi]} $mode median: cpu $(median <"$work/$gi-$mode.cpu") % of one core," \
      "peak $(median <"$work/$gi-$mode.peak") MB"
  done
done
