#!/usr/bin/env bash
# Usage: install_test.sh BUILD WORKDIR
# Installs the build into WORKDIR/prefix and checks the installed game as a player's desktop
# sees it, then builds the Debian package and checks what it holds. Exit 77: skipped.
set -euo pipefail
build=$1 work=$2
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for tool in desktop-file-validate appstreamcli dpkg-deb dpkg-shlibdeps lintian python3; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup installs it)"
done

rm -rf "$work"
mkdir -p "$work/elsewhere" "$work/xdg" "$work/home"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install: $(tail -3 "$work/install.log")"

id=org.facefall.Facefall
for f in bin/facefall share/facefall/assets/Scenes share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
  share/man/man6/facefall.6.gz share/doc/facefall/copyright share/doc/facefall/changelog.gz; do
  [ -e "$prefix/$f" ] || fail "the install has no $f"
done
python3 - "$prefix/share/icons/hicolor" "$id" <<'PY' || exit 1
import struct, sys
root, app = sys.argv[1], sys.argv[2]
for size in (48, 128, 256):
    with open(f"{root}/{size}x{size}/apps/{app}.png", "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", head[16:24]) != (size, size):
        sys.exit(f"FAIL: the {size} px icon is not a {size}x{size} PNG")
PY

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Game;LogicGame;' "$prefix/share/applications/$id.desktop" || fail "the desktop entry's categories"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
# The game's own code and art under the MIT licence, beside the emoji art's and the font's.
grep -q '<project_license>MIT' "$prefix/share/metainfo/$id.metainfo.xml" || fail "the metainfo names no MIT licence"
python3 - "$prefix/share/doc/facefall/copyright" "$(dirname "$0")/../../LICENSE" <<'PY' || exit 1
import sys
copyright, licence = open(sys.argv[1]).read(), open(sys.argv[2]).read()
stanzas = [s for s in copyright.split("\n\n") if s.strip()]
fields = [dict(l.split(": ", 1) for l in s.splitlines() if ": " in l and not l.startswith(" ")) for s in stanzas]
own = next((f for f in fields if f.get("Files") == "*"), {})
if own.get("License") != "Expat" or "The Facefall developers" not in own.get("Copyright", ""):
    sys.exit(f"FAIL: the copyright file does not put the game's own files under the MIT (Expat) licence: {own}")
texts = [s for s in stanzas if s.startswith("License: ") and "\n" in s]
names = [s.splitlines()[0] for s in texts]
for name in ("License: Expat", "License: CC-BY-4.0", "License: OFL-1.1"):
    if names.count(name) != 1:
        sys.exit(f"FAIL: the copyright file has {names.count(name)} stanzas of {name}")
if "Copyright (c) 2027 The Facefall developers" not in licence or "MIT License" not in licence:
    sys.exit("FAIL: LICENSE is not the MIT licence of the Facefall developers")
expat = next(s for s in texts if s.startswith("License: Expat"))
if "Permission is hereby granted, free of charge" not in expat:
    sys.exit("FAIL: the copyright file's Expat stanza lacks the licence's text")
PY

# The manual page is made from --help: every option there has its paragraph.
game=$prefix/bin/facefall
man=$(gzip -dc "$prefix/share/man/man6/facefall.6.gz")
for flag in $("$game" --help | sed -n 's/^  \(-[^ ]*\).*/\1/p'); do
  grep -qF -- ".B ${flag//-/\\-}" <<<"$man" || grep -qF -- ".BI \"${flag//-/\\-} " <<<"$man" ||
    fail "the manual page has no paragraph for $flag"
done

# The installed game, started from a folder without assets, with the per-user folders moved
# here: it finds its assets and keeps its save under XDG_DATA_HOME. The reward screen's video
# button grants a bomb, which saves.
cat >"$work/grant.txt" <<'SCRIPT'
wait 0.5
click BoomButton
wait 0.6
click VideoButton
wait 0.5
SCRIPT
(cd "$work/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_DATA_HOME="$work/xdg" \
  "$game" --headless --script "$work/grant.txt" --state "$work/state.json" --screenshot "$work/installed.png" \
  >"$work/game.out" 2>"$work/game.log") || fail "the installed game exited with $?: $(tail -5 "$work/game.log")"
save=$(find "$work/xdg" -name save.json)
[ -n "$save" ] || fail "no save.json under XDG_DATA_HOME: $(find "$work/xdg" "$work/home")"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into its working folder: $(ls -A "$work/elsewhere")"
python3 - "$work/state.json" "$save" <<'PY' || exit 1
import json, sys
state, save = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
if not state["pieces"] or "GameView/GameView" not in state["screens"]:
    sys.exit(f"FAIL: the installed game did not load its assets: {state['screens']} {state['pieces']}")
if save.get("BOOM_BUTTON_COUNT") != 1:
    sys.exit(f"FAIL: the save does not hold the granted bomb: {save}")
PY
echo "installed game: $work/installed.png, save: $save"

# The Debian package.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -5 "$work/cpack.log")"
deb=$(ls "$work"/deb/facefall_*.deb)
dpkg-deb -c "$deb" >"$work/deb-contents.txt"
for f in usr/bin/facefall usr/share/facefall/assets/Scenes/ usr/share/applications/$id.desktop \
  usr/share/metainfo/$id.metainfo.xml usr/share/icons/hicolor/48x48/apps/$id.png \
  usr/share/man/man6/facefall.6.gz usr/share/doc/facefall/copyright usr/share/doc/facefall/changelog.gz; do
  grep -q " \./$f\$" "$work/deb-contents.txt" || fail "the package has no /$f"
done
if grep -v ' \./usr/' "$work/deb-contents.txt" | grep -v ' \./$'; then fail "the package installs outside /usr"; fi
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libbox2d2; do
  grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done
lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || fail "lintian: $(cat "$work/lintian.txt")"
echo "PASS: installed, run from another folder, validated; $(basename "$deb") built and linted"
