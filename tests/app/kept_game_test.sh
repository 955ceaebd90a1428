#!/usr/bin/env bash
# Usage: kept_game_test.sh FACEFALL ASSETS WORKDIR
# The game in progress as a player leaves it and comes back, through the built game: a game
# quit at the end of its script, or killed while its pile rests, comes back on the next
# launch (with another seed) with the same pieces, score, waiting and next piece, and deals
# on as the uninterrupted game does; a kill while pieces fall comes back as the last kept
# moment; a game over and a restart leave nothing kept; a damaged kept game starts a new
# game with one message and leaves save.json as it was.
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
run() { # SAVE-DIR ARGS...: the game headless; status in $status, messages in err.txt
  local dir=$1
  shift
  "$game" --headless --assets "$assets" --save-dir "$dir" "$@" >out.txt 2>err.txt
  status=$?
}
drops() { # X...: a drop at each x, then the next piece is back
  for x in "$@"; do printf 'tap %s 600\nwait 0.7\n' "$x"; done
}
states() { # PREFIX X...: a drop at each x, each followed by a state dump PREFIX-<n>.json
  local prefix=$1 n=0
  shift
  for x in "$@"; do
    printf 'tap %s 600\nwait 0.7\nstate %s-%d.json\n' "$x" "$prefix" "$n"
    n=$((n + 1))
  done
}
# Compares two state dumps as a player sees them: the pieces (levels, places within 2 px,
# the waiting one), the score on its label and the next piece; the second came back.
same_game() { # WAS IS
  python3 - "$1" "$2" <<'PY'
import json, sys
was, now = (json.load(open(p)) for p in sys.argv[1:])
problems = []
if not now["resumed"]:
    problems.append("the game was not resumed")
for key in ("score", "next", "gameOver"):
    if was[key] != now[key]:
        problems.append(f"{key} {was[key]} became {now[key]}")
if was["labels"]["ScoreText"] != now["labels"]["ScoreText"]:
    problems.append(f"the score label {was['labels']['ScoreText']} became {now['labels']['ScoreText']}")
a, b = was["pieces"], now["pieces"]
if [p["level"] for p in a] != [p["level"] for p in b] or [p["current"] for p in a] != [p["current"] for p in b]:
    problems.append(f"the pieces {[p['level'] for p in a]} became {[p['level'] for p in b]}")
else:
    for p, q in zip(a, b):
        if abs(p["x"] - q["x"]) > 2 or abs(p["y"] - q["y"]) > 2:
            problems.append(f"a level {p['level']} at ({p['x']:.1f}, {p['y']:.1f}) came back at ({q['x']:.1f}, {q['y']:.1f})")
if problems:
    sys.exit("; ".join(problems))
PY
}
# Waits until a state dump is whole (a run still going writes it).
wait_state() { # FILE
  for _ in $(seq 600); do
    python3 -c "import json,sys; json.load(open(sys.argv[1]))" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

drops 200 880 540 300 760 420 650 250 >opening.txt
states later 500 800 300 600 450 >later-whole.txt
states later 500 800 300 600 450 >later.txt

# Quit at the end of the script: the next launch, with another seed, has the same game.
{ cat opening.txt; echo 'wait 4'; } >quit.txt
run quit --seed 3 --script quit.txt --state quit-was.json
[ "$status" -eq 0 ] || fail "the first run: status $status: $(cat err.txt)"
[ -s quit/game.json ] || fail "a quit keeps no game: $(ls quit)"
run quit --seed 77 --frames 1 --state quit-is.json --screenshot quit-is.png
[ "$status" -eq 0 ] && [ ! -s err.txt ] || fail "the return: status $status: $(cat err.txt)"
same_game quit-was.json quit-is.json || fail "a game quit at the end of its script came back otherwise"

# A kept game that cannot be written is said once and the run exits 1.
: >not-a-folder
run not-a-folder --script quit.txt
[ "$status" -eq 1 ] && [ "$(grep -c '^\[error\] kept game: cannot write' err.txt)" -eq 1 ] ||
  fail "a kept game that cannot be written: status $status: $(cat err.txt)"

# The pieces dealt after the return are those the uninterrupted game deals.
cat quit.txt later-whole.txt >whole.txt
mkdir -p whole-states
(cd whole-states && run ../whole --seed 3 --script ../whole.txt)
mkdir -p back-states
(cd back-states && run ../quit --seed 5 --script ../later.txt)
python3 - <<'PY' || fail "the pieces dealt after the return differ from the uninterrupted game's"
import json, sys
def dealt(folder):
    out = []
    for n in range(5):
        s = json.load(open(f"{folder}/later-{n}.json"))
        out.append(([p["level"] for p in s["pieces"] if p["current"]], s["next"]))
    return out
whole, back = dealt("whole-states"), dealt("back-states")
if whole != back:
    sys.exit(f"dealt {back}, the uninterrupted game {whole}")
PY

# Killed while the pile rests (these drops come to rest, the bodies asleep, within 30 s): the
# last kept moment is the resting pile, however long the run went on after it.
{ drops 300 780 300 780 540 540; echo 'wait 30'; echo 'state rest-was.json'; echo 'wait 86400'; } >rest.txt
"$game" --headless --assets "$assets" --save-dir rest --seed 3 --script rest.txt >/dev/null 2>rest-err.txt &
pid=$!
wait_state rest-was.json || fail "the resting run wrote no state"
kill -KILL "$pid"
wait "$pid" 2>/dev/null
run rest --seed 8 --frames 1 --state rest-is.json
[ "$status" -eq 0 ] && [ ! -s err.txt ] || fail "the return after a kill: status $status: $(cat err.txt)"
same_game rest-was.json rest-is.json || fail "a game killed while its pile rests came back otherwise"

# Killed while pieces fall, at moments of all kinds: the kept file is always whole, and the
# next launch comes back as it holds.
for x in $(seq 120); do
  printf 'spawn %d %d 700\nwait 0.25\n' $((x % 4 + 1)) $((150 + (x * 137) % 780))
done >falling.txt
echo 'wait 86400' >>falling.txt
for delay in 0.05 0.1 0.15 0.2 0.3 0.4; do
  rm -rf falling
  "$game" --headless --assets "$assets" --save-dir falling --seed 3 --script falling.txt >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  [ -e falling/game.json ] || continue
  cp falling/game.json falling-kept.json
  run falling --frames 1 --state falling-is.json
  [ "$status" -eq 0 ] && [ ! -s err.txt ] || fail "after a kill at ${delay} s: status $status: $(cat err.txt)"
  python3 - falling-kept.json falling-is.json <<'PY' || fail "after a kill at ${delay} s the game came back otherwise"
import json, sys
kept, now = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
if kept["format"] != 1 or not now["resumed"]:
    sys.exit(f"format {kept['format']}, resumed {now['resumed']}")
levels = [p["level"] for p in kept["pieces"]] + ([kept["waiting"]["level"]] if kept["waiting"] else [])
if [p["level"] for p in now["pieces"]] != levels or now["score"] != kept["score"]:
    sys.exit(f"kept {levels} with {kept['score']}, came back {[p['level'] for p in now['pieces']]} with {now['score']}")
PY
  ls falling | grep -q tmp && fail "a temporary file stays after the return: $(ls falling)"
done

# A game over comes back on the result screen; giving up there leaves nothing kept, and the
# next launch deals anew.
mkdir -p over
python3 - quit/game.json over/game.json <<'PY'
import json, sys
kept = json.load(open(sys.argv[1]))
kept["gameOver"] = True
json.dump(kept, open(sys.argv[2], "w"))
PY
printf 'wait 1\nstate over-was.json\nclick RefuseText\nwait 1\n' >refuse.txt
run over --script refuse.txt
[ "$status" -eq 0 ] || fail "giving up: status $status: $(cat err.txt)"
python3 -c "import json,sys; s=json.load(open('over-was.json')); sys.exit(0 if 'GameFinishView/GameFinishView' in s['screens'] and s['resumed'] else 1)" ||
  fail "a kept game over did not come back on the result screen"
[ -e over/game.json ] && fail "a restart leaves a kept game"
run over --seed 9 --frames 2 --state over-is.json
python3 -c "
import json,sys; s=json.load(open('over-is.json'))
sys.exit(0 if not s['resumed'] and [p['level'] for p in s['pieces']] == [1] and s['next'] == 1 and s['score'] == 0 else 1)" ||
  fail "after a game over and a restart the next launch does not deal anew: $(cat over-is.json)"

# Damaged kept games: each starts a new game with one message and leaves the save as it was.
python3 - quit/game.json <<'PY'
import json, sys
text = open(sys.argv[1]).read()
good = json.loads(text)
def variant(name, change):
    kept = json.loads(text)
    change(kept)
    open(f"damaged-{name}.json", "w").write(json.dumps(kept))
open("damaged-truncated.json", "w").write(text[: len(text) // 2])
variant("version", lambda k: k.update(format=2))
variant("level0", lambda k: k["pieces"][0].update(level=0))
variant("level22", lambda k: k["pieces"][0].update(level=22))
variant("outside", lambda k: k["pieces"][0].update(x=5000))
open("damaged-nan.json", "w").write(text.replace('"score": ', '"score": NaN, "was": ', 1))
with open("damaged-50MB.json", "w") as f:
    f.write(text[:-2] + " " * (50 << 20) + "}\n")
PY
printf '{"USER_BEST_SCORE": 42, "BOOM_BUTTON_COUNT": 3}' >save-before.json
for name in truncated version level0 level22 nan outside 50MB; do
  rm -rf damaged && mkdir damaged
  cp save-before.json damaged/save.json
  cp "damaged-$name.json" damaged/game.json
  run damaged --frames 2 --state damaged.json
  [ "$status" -eq 0 ] || fail "$name: status $status"
  [ "$(grep -c . err.txt)" -eq 1 ] && grep -q '^\[error\] kept game .*; kept as .*; a new game starts$' err.txt ||
    fail "$name: not one message: $(head -c 600 err.txt)"
  python3 -c "
import json,sys; s=json.load(open('damaged.json'))
sys.exit(0 if not s['resumed'] and [p['level'] for p in s['pieces']] == [1] and s['next'] == 1 and s['bestScore'] == 42 else 1)" ||
    fail "$name: no new game: $(head -c 300 damaged.json)"
  cmp -s save-before.json damaged/save.json || fail "$name: save.json changed"
  cmp -s "damaged-$name.json" damaged/game.json.corrupt-* || fail "$name: the damaged file is not kept aside as it was"
done
exit $failed
