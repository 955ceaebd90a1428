#!/usr/bin/env bash
# Usage: best_game_test.sh FACEFALL ASSETS WORKDIR
# A game that beats the best score is kept as best-game.txt beside the save: the bot's games
# (the best of them the run's second, so its record holds the first too) replay headless to
# the score and pieces hash the record ends with, leaving every file of the player's byte for
# byte; a record of another build and a damaged one are refused with a message, the files
# left alone; a run of a script that spawns pieces keeps no record.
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
sums() { (cd "$1" && md5sum -- *); }
state() { # KEY: a value of st.json
  python3 -c "import json; print(json.load(open('st.json'))['$1'])"
}

# Two games by the bot from an empty folder; the better one is kept.
"$game" --headless --assets "$assets" --save-dir player --autoplay 2 >bot.txt 2>err.txt ||
  fail "the bot's run: $(cat err.txt)"
record=player/best-game.txt
[ -f "$record" ] || fail "no best-game.txt after the bot's games: $(ls player)"
best=$(python3 -c "import json; print(json.load(open('player/save.json'))['USER_BEST_SCORE'])")
ends=$(tail -n 1 "$record")
[ "$ends" != "${ends#\# ends at score $best with pieces hash }" ] || fail "the record ends with \"$ends\", not the best $best"
hash=${ends##* }
before=$(sums player)

# Replayed headless on the player's own folder: the same score and pieces, nothing written.
"$game" --headless --assets "$assets" --save-dir player --script "$record" --state st.json 2>err.txt ||
  fail "the replay: $(cat err.txt)"
[ "$(state score)" = "$best" ] || fail "the replay ends at $(state score), not $best"
[ "$(state hash)" = "$hash" ] || fail "the replay ends with pieces $(state hash), not $hash"
[ "$(state gameOver)" = True ] || fail "the replay does not end at the game over"
[ "$(sums player)" = "$before" ] || fail "the replay changed the player's files"

# Another build's record, and damaged ones: refused with a message, nothing changed.
sed 's/^version .*/version 0.0.1 x86_64/' "$record" >other.txt
head -c 5000 "$record" >cut.txt
printf 'frame x\n' >>cut.txt
sed 's/^stocks .*/stocks -1 0/' "$record" >stocks.txt
for bad in other.txt cut.txt stocks.txt; do
  "$game" --headless --assets "$assets" --save-dir player --script "$bad" 2>err.txt
  status=$?
  [ "$status" -eq 2 ] || fail "$bad: status $status, not 2"
  [ -s err.txt ] || fail "$bad: refused without a message"
  [ "$(sums player)" = "$before" ] || fail "$bad changed the player's files"
done
grep -q "physics may differ" <(
  "$game" --headless --assets "$assets" --save-dir player --script other.txt 2>&1
) || fail "another build's record is not said to be one"

# A script that spawns pieces cannot be replayed from its input: its new best keeps no record.
# Two level-2 pieces merge (2 points), then the example fills the jar up to the line.
{
  printf 'wait 0.5\nspawn 2 500 1800\nspawn 2 580 1800\nwait 1\n'
  cat "$(dirname "$0")/../../examples/game_over.txt"
} >spawn.txt
"$game" --headless --assets "$assets" --save-dir spawned --script spawn.txt --state st.json 2>err.txt ||
  fail "spawn run: $(cat err.txt)"
[ "$(state gameOver)" = True ] && [ "$(state bestScore)" -gt 0 ] || fail "the spawn run set no new best"
[ ! -e spawned/best-game.txt ] || fail "a run with spawned pieces kept a record"

exit $failed
