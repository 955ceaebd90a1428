#!/usr/bin/env bash
# Usage: stats_test.sh FACEFALL ASSETS WORKDIR
# The statistics file through the game: a game played and quit is counted by the next run,
# which goes on with its counts;
# a run killed with SIGKILL keeps what its last write held (opening the pause screen writes);
# a damaged file gives zeros and one message, is kept aside, and the next game writes a good
# one; a run in which nothing was dropped writes none.
set -u
game=$1 assets=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
run() { # SAVE-DIR ARGS...: runs the game headless; status in $status, messages in err.txt
  local dir=$1
  shift
  "$game" --headless --assets "$assets" --save-dir "$dir" "$@" >out.txt 2>err.txt
  status=$?
}
stat() { # PATH: a value of st.json's statistics
  python3 -c "import json; print(json.load(open('st.json'))['stats']$1)"
}
printf 'wait 0.3\npress submit\nrelease submit\nwait 1\npress submit\nrelease submit\nwait 1\n' >play.txt

# Nothing dropped: nothing to write.
run idle --frames 30
[ "$status" -eq 0 ] && [ ! -e idle/stats.json ] || fail "an idle run: status $status, files $(ls idle)"

# Two drops, then the run ends: the next run has one game played, and goes on with that game
# (kept beside the save) and its counts.
run quit --script play.txt
[ "$status" -eq 0 ] || fail "a played run: status $status: $(cat err.txt)"
run quit --frames 2 --state st.json
[ "$(stat "['allGames']['gamesPlayed']")" = 1 ] || fail "after a quit: $(stat "['allGames']")"
[ "$(stat "['game']['drops']")" = 2 ] || fail "a relaunch does not go on with the kept game's counts: $(stat "['game']")"

# A drop, the pause screen, then a run that would last a day, killed: the pause's write holds.
printf 'wait 0.3\npress submit\nrelease submit\nwait 1\npress pause\nrelease pause\nwait 1\nframes 5184000\n' >killed.txt
"$game" --headless --assets "$assets" --save-dir killed --script killed.txt >out.txt 2>err.txt &
pid=$!
for _ in $(seq 1 300); do
  [ -f killed/stats.json ] && break
  sleep 0.05
done
sleep 0.3
kill -9 "$pid"
wait "$pid" 2>/dev/null
run killed --frames 2 --state st.json
[ "$status" -eq 0 ] || fail "after a kill: status $status: $(cat err.txt)"
[ "$(stat "['allGames']['gamesPlayed']")" = 1 ] || fail "after a kill: $(stat "['allGames']")"
[ "$(stat "['allGames']['highestLevel']")" -ge 1 ] || fail "after a kill: $(stat "['allGames']")"
ls killed | grep -q tmp && fail "a killed run's temporary file is left: $(ls killed)"

# A damaged file: zeros, one message naming it, the file kept aside; the next game writes anew.
mkdir damaged
printf '{"gamesPlayed": 4, "totalMerges": ' >damaged/stats.json
run damaged --frames 2 --state st.json
[ "$status" -eq 0 ] || fail "a damaged file: status $status"
[ "$(grep -c 'stats.json' err.txt)" -eq 1 ] || fail "a damaged file is said once: $(cat err.txt)"
[ "$(stat "['allGames']['gamesPlayed']")" = 0 ] || fail "a damaged file gives zeros: $(stat "['allGames']")"
ls damaged | grep -q 'stats.json.corrupt' || fail "the damaged file is not kept aside: $(ls damaged)"
run damaged --script play.txt
python3 -c "import json; assert json.load(open('damaged/stats.json'))['gamesPlayed'] == 1" ||
  fail "no good file after a damaged one: $(cat damaged/stats.json)"

exit $failed
