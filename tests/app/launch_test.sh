#!/usr/bin/env bash
# Usage: launch_test.sh FACEFALL ASSETS WORKDIR
# Launches the game window under Xvfb as a player would, three times:
#  - with SDL's disk audio driver: the background music is heard from launch, fading in
#    over 2 s, and --verbose prints the run's seed;
#  - again: another launch deals from another seed;
#  - with ALSA failing to open: one warning that the game plays silently, and nothing else
#    on the console (no "ALSA lib" lines, no information lines without --verbose).
# Exit 77: skipped.
set -u
game=$1 assets=$2 work=$3
mkdir -p "$work"
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/xvfb.sh"

# Runs the game window for $1 frames with the remaining arguments; console in $work/$tag.log.
launch() {
  local tag=$1 frames=$2
  shift 2
  rm -rf "$work/save-$tag"
  mkdir -p "$work/save-$tag"
  timeout 60 "$game" --assets "$assets" --save-dir "$work/save-$tag" --frames "$frames" "$@" \
    >"$work/$tag.out" 2>"$work/$tag.log"
  local status=$?
  [ "$status" -eq 0 ] || { cat "$work/$tag.log"; fail "$tag: the game exited with $status"; }
}

rm -f "$work/music.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/music.raw" launch music 200 --verbose
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/again.raw" launch again 5 --verbose
python3 - "$work" "$assets" <<'PY' || exit 1
import array, math, re, sys, wave
work, assets = sys.argv[1], sys.argv[2]
RATE = 48000  # the mixer's rate; the device takes float stereo

def seed(tag):
    text = open(f"{work}/{tag}.log").read()
    m = re.search(r"^\[info\] seed (\d+)$", text, re.M)
    if not m:
        sys.exit(f"FAIL: --verbose printed no seed: {text!r}")
    return int(m.group(1))

a, b = seed("music"), seed("again")
if a == b:
    sys.exit(f"FAIL: two launches without --seed dealt from the same seed {a}")
print(f"seeds of two launches: {a}, {b}")

# The output against the music clip, a quarter second at a time: their level ratio is the
# fade, whatever the tune does meanwhile.
samples = array.array("f", open(f"{work}/music.raw", "rb").read())
clip = wave.open(f"{assets}/Sounds/background_music.wav")
tune = array.array("h", clip.readframes(clip.getframerate() * 4))
def rms(data, rate, q, scale=1.0):
    part = data[int(q / 4 * rate) * 2:int((q + 1) / 4 * rate) * 2]
    return math.sqrt(sum((x * scale) ** 2 for x in part) / max(1, len(part)))
if len(samples) < 3 * RATE * 2:
    sys.exit(f"FAIL: the disk audio holds {len(samples) / 2 / RATE:.2f} s, not 3")
fade = [rms(samples, RATE, q) / rms(tune, clip.getframerate(), q, 1 / 32768) for q in range(12)]
print("music fade by quarter second:", " ".join(f"{g:.2f}" for g in fade))
start, middle, full = fade[0], sum(fade[3:5]) / 2, sum(fade[8:12]) / 4
if not 0.75 < full < 1.35:
    sys.exit("FAIL: the music is not at full level 2 s after launch")
if not (start < 0.15 and 0.25 < middle < 0.75):
    sys.exit("FAIL: the music did not fade in from silence over 2 s")
PY

SDL_AUDIODRIVER=alsa AUDIODEV=facefall-no-such-device launch quiet 30
python3 - "$work/quiet.log" <<'PY' || exit 1
import sys
lines = open(sys.argv[1]).read().splitlines()
if len(lines) != 1 or not lines[0].startswith("[warning] audio: no sound device") or "playing silently" not in lines[0]:
    sys.exit("FAIL: the console should hold one line saying the game plays silently, not:\n" + "\n".join(lines))
PY
echo "PASS: music from launch, a new seed each launch, a quiet console without a sound card"
