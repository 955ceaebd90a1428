#!/usr/bin/env bash
# Usage: launch_test.sh FACEFALL ASSETS WORKDIR
# Launches the game window under Xvfb as a player would, three times:
#  - with SDL's disk audio driver: the background music is heard from launch, fading in
#    over 2 s, and --verbose prints the run's seed and its start-up time (bench/startup.sh
#    reads that line);
#  - again: another launch deals from another seed;
#  - with ALSA failing to open: one warning that the game plays silently, and nothing else
#    on the console (no "ALSA lib" lines, no information lines without --verbose).
# Exit 77: skipped.
game=$1 assets=$2 work=$3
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
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/music.raw" launch music 300 --verbose
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/again.raw" launch again 5 --verbose
python3 - "$work" "$assets" <<'PY' || exit 1
import array, math, re, sys, wave
work, assets = sys.argv[1], sys.argv[2]
RATE = 48000  # the disk driver plays the rate asked for, the mixer's; float stereo

def seed(tag):
    text = open(f"{work}/{tag}.log").read()
    m = re.search(r"^\[info\] seed (\d+)$", text, re.M)
    if not m:
        sys.exit(f"FAIL: --verbose printed no seed: {text!r}")
    return int(m.group(1))

a, b = seed("music"), seed("again")
if not re.search(r"^\[info\] start-up: first frame after [0-9]+\.[0-9] ms$", open(f"{work}/music.log").read(), re.M):
    sys.exit("FAIL: --verbose printed no start-up time")
if a == b:
    sys.exit(f"FAIL: two launches without --seed dealt from the same seed {a}")
print(f"seeds of two launches: {a}, {b}")

# Levels against the music clip's own: from the first sound on, the first quarter second is
# the start of the fade, and two seconds later the music plays at full level. (A loaded
# machine may let the device run dry for a moment, which only adds silence.)
samples = array.array("f", open(f"{work}/music.raw", "rb").read())
# The game plays the Ogg Vorbis copy, mono: its level is that of the synthesised WAV made mono.
clip = wave.open(f"{assets}/../sounds/background_music.wav")
stereo = array.array("h", clip.readframes(clip.getnframes()))
tune = [(stereo[i] + stereo[i + 1]) / 2 for i in range(0, len(stereo) - 1, 2)]
def rms(data, scale=1.0):
    return math.sqrt(sum((x * scale) ** 2 for x in data) / max(1, len(data)))
level = rms(tune, 1 / 32768)
onset = next((i for i, x in enumerate(samples) if abs(x) > 1e-4), None)
if onset is None:
    sys.exit("FAIL: no music after launch with the music switch on")
onset -= onset % 2
window = lambda t0, t1: samples[onset + int(t0 * RATE) * 2:onset + int(t1 * RATE) * 2]
if len(window(0, 3.5)) < int(3.5 * RATE) * 2:
    sys.exit(f"FAIL: the disk audio holds {(len(samples) - onset) / 2 / RATE:.2f} s of music, not 3.5")
start, full = rms(window(0, 0.25)) / level, rms(window(2.0, 3.5)) / level
print(f"music level against the tune's: {start:.2f} in the first quarter second, {full:.2f} after 2 s")
if not full > 0.5:
    sys.exit("FAIL: the music is not at full level 2 s after launch")
if not start < 0.4 * full:
    sys.exit("FAIL: the music did not fade in from silence")
PY

SDL_AUDIODRIVER=alsa AUDIODEV=facefall-no-such-device launch quiet 30
python3 - "$work/quiet.log" <<'PY' || exit 1
import sys
lines = open(sys.argv[1]).read().splitlines()
if len(lines) != 1 or not lines[0].startswith("[warning] audio: no sound device") or "playing silently" not in lines[0]:
    sys.exit("FAIL: the console should hold one line saying the game plays silently, not:\n" + "\n".join(lines))
PY
echo "PASS: music from launch, a new seed each launch, a quiet console without a sound card"
