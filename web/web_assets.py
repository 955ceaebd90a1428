#!/usr/bin/env python3
"""Makes the web build's asset folders from a built (native) one.

    web_assets.py SRC DST LATE_DATA LATE_INDEX TEXT_ROOT...

Copies SRC to DST, the folder packed into the data the page loads before the game starts,
except for the files of the LATE folders (the sounds: nothing on the first screen plays
one), which go into LATE_DATA, one package the page fetches after the first frame.
LATE_INDEX, packed with DST, lists them: {"package": name, "size": bytes, "files": [{"path",
"offset", "size"}]}, paths relative to the asset folder. Every font is cut down to the
glyphs the game can show:
printable ASCII and every other character of the text files under SRC and the TEXT_ROOTs
(translations, templates, tables and the code's own strings). A CJK font of 20 MB becomes a
few hundred kB, which is what a page can download. Subsetting uses fontTools' pyftsubset;
a cut font without every character of every language of the translations table fails.
A font that no text label opens (neither the labels' default, engine/render/Font.h's
DEFAULT_PATH, nor one a template names) is left out: the regular weight is only for the
native contact sheet, and would add a fifth to what comes before the first frame.
The PNGs the asset build drew from SVG pictures stay behind, but for the pictures decoded
before the first frame and just after it (FIRST_SCREEN_TEMPLATES and the lines beside it):
the rest would add half a megabyte to the download, while nanosvg rasterising the first
screen's SVGs took a third of the first frame. So do the asset bundles (StreamingAssets,
0.3 MB compressed): the game loads none of them (the library's bundle manager is never
started), and what they pack is there as loose files.
"""

import csv
import json
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "fontsubset"))
from fontsubset import PAGE_KEY_PREFIX, characters  # noqa: E402 (the asset build's own choice of characters)

FONT_EXTENSIONS = (".ttf", ".otf", ".ttc")
# Folders of the asset folder the page does not carry.
LEFT_OUT_FOLDERS = ("StreamingAssets",)
# Folders of the asset folder that arrive after the first frame.
LATE_FOLDERS = ("Sounds",)
TRANSLATIONS = os.path.join("Localization", "Translations.csv")
# What app/Preload.cpp decodes before and just after the first frame: the pictures the first
# screen's templates name, those of Images/Game, and the faces of levels 1 to
# PRELOADED_FACE_LEVELS (app/Preload.h).
FIRST_SCREEN_TEMPLATES = ("Prefabs/View/GameView/GameView.json", "Prefabs/View/GameView/Emoji.json")
FIRST_SCREEN_FOLDERS = ("Images/Game",)
PRELOADED_FACE_LEVELS = 10
# Where the labels' default font is named, under one of the TEXT_ROOTs (the engine's).
DEFAULT_FONT_HEADER = os.path.join("render", "Font.h")
DEFAULT_FONT_LINE = re.compile(r'DEFAULT_PATH = "([^"]+)"')


def translated_characters(folder):
    """Every character of every language of the translations table that the game draws (line
    breaks aside; the page's own rows are drawn by the browser)."""
    with open(os.path.join(folder, TRANSLATIONS), encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    return {c for row in rows[1:] if row and not row[0].startswith(PAGE_KEY_PREFIX)
            for cell in row[1:] for c in cell if c != "\n"}


def check_covers(font_file, wanted):
    """Fails the build when the cut font lacks a character a language of the table shows. The
    font's character map is read with fontTools' ttx, which comes with pyftsubset."""
    dump = subprocess.run(["ttx", "-q", "-t", "cmap", "-o", "-", font_file], check=True, capture_output=True,
                          text=True).stdout
    cmap = {int(code, 16) for code in re.findall(r'<map code="(0x[0-9a-fA-F]+)"', dump)}
    missing = sorted(c for c in wanted if ord(c) not in cmap)
    if missing:
        sys.exit("web_assets: %s has no glyph for %s" % (font_file, " ".join("U+%04X" % ord(c) for c in missing)))


def named_pictures(value, out):
    """Adds every "Images/..." string in a template's JSON to `out`."""
    if isinstance(value, str):
        if value.startswith("Images/"):
            out.add(value)
    elif isinstance(value, dict):
        for v in value.values():
            named_pictures(v, out)
    elif isinstance(value, list):
        for v in value:
            named_pictures(v, out)


def first_pictures(src):
    """Resources paths (no extension) of the pictures whose PNGs the page keeps."""
    pictures = {"Images/Emojis/emoji_%d" % level for level in range(1, PRELOADED_FACE_LEVELS + 1)}
    for template in FIRST_SCREEN_TEMPLATES:
        with open(os.path.join(src, template), encoding="utf-8") as f:
            named_pictures(json.load(f), pictures)
    for folder in FIRST_SCREEN_FOLDERS:
        for name in os.listdir(os.path.join(src, folder)):
            if name.endswith(".svg"):
                pictures.add(folder + "/" + name[:-4])
    return pictures


def default_font(roots):
    """The resources path of the font text labels use unless told otherwise."""
    for root in roots:
        header = os.path.join(root, DEFAULT_FONT_HEADER)
        if os.path.isfile(header):
            with open(header, encoding="utf-8") as f:
                found = DEFAULT_FONT_LINE.search(f.read())
            if found:
                return found.group(1)
    sys.exit("web_assets: no DEFAULT_PATH in %s under %s" % (DEFAULT_FONT_HEADER, " ".join(roots)))


def named_fonts(node, fonts):
    """Adds every font a template's label names (its "font" field)."""
    if isinstance(node, dict):
        for key, value in node.items():
            if key == "font" and isinstance(value, str) and value:
                fonts.add(value)
            else:
                named_fonts(value, fonts)
    elif isinstance(node, list):
        for item in node:
            named_fonts(item, fonts)


def used_fonts(src, roots):
    """Resources paths (no extension) of the fonts a label can open."""
    fonts = {default_font(roots)}
    for folder, _, names in os.walk(os.path.join(src, "Prefabs")):
        for name in names:
            if name.endswith(".json") and not name.endswith(".meta.json"):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    named_fonts(json.load(f), fonts)
    return fonts


def left_behind_in(src):
    """copytree's ignore: fonts (cut down below), the left-out folders, and the PNGs drawn
    from an SVG with a sidecar beside them but for the first pictures."""
    first = first_pictures(src)

    def ignore(folder, names):
        rel = os.path.relpath(folder, src).replace(os.sep, "/")
        rel = "" if rel == "." else rel + "/"
        present = set(names)
        out = {n for n in names if n.endswith(FONT_EXTENSIONS) or rel + n in LEFT_OUT_FOLDERS}
        for n in names:
            if n.endswith(".png") and rel + n[:-4] not in first:
                svg = n[:-4] + ".svg"
                if svg in present and svg + ".meta.json" in present:
                    out.add(n)
        return out

    return ignore


def pack_late(folder, data_file, index_file):
    """Moves the LATE_FOLDERS out of `folder` into one package and its index."""
    files, offset = [], 0
    with open(data_file + ".tmp", "wb") as out:
        for late in LATE_FOLDERS:
            top = os.path.join(folder, late)
            for dirpath, dirnames, names in os.walk(top):
                dirnames.sort()
                for name in sorted(names):
                    path = os.path.join(dirpath, name)
                    with open(path, "rb") as f:
                        body = f.read()
                    out.write(body)
                    files.append({"path": os.path.relpath(path, folder).replace(os.sep, "/"),
                                  "offset": offset, "size": len(body)})
                    offset += len(body)
            shutil.rmtree(top, ignore_errors=True)
    index = {"package": os.path.basename(data_file), "size": offset, "files": files}
    with open(index_file + ".tmp", "w", encoding="utf-8") as f:
        json.dump(index, f, indent=1)
    os.replace(data_file + ".tmp", data_file)
    os.replace(index_file + ".tmp", index_file)


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    src, dst, late_data, late_index, roots = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
    text = characters([src] + roots)
    wanted = translated_characters(src)
    tmp = dst + ".tmp"
    shutil.rmtree(tmp, ignore_errors=True)
    shutil.copytree(src, tmp, ignore=left_behind_in(src))
    pack_late(tmp, late_data, late_index)
    chars_file = os.path.join(tmp, ".glyphs.txt")
    with open(chars_file, "w", encoding="utf-8") as f:
        f.write(text)
    fonts = used_fonts(src, roots)
    for folder, _, files in os.walk(src):
        for name in files:
            if not name.endswith(FONT_EXTENSIONS):
                continue
            rel = os.path.relpath(os.path.join(folder, name), src)
            if os.path.splitext(rel)[0].replace(os.sep, "/") not in fonts:
                continue
            # A collection's first font is the one SDL_ttf opens; the cut keeps it as one font.
            out = os.path.join(tmp, os.path.splitext(rel)[0] + ".otf")
            subprocess.run(["pyftsubset", os.path.join(src, rel), "--font-number=0",
                            "--text-file=" + chars_file, "--output-file=" + out], check=True)
            check_covers(out, wanted)
    os.remove(chars_file)
    shutil.rmtree(dst, ignore_errors=True)
    os.rename(tmp, dst)


if __name__ == "__main__":
    main()
