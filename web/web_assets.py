#!/usr/bin/env python3
"""Makes the web build's asset folder from a built (native) one.

    web_assets.py SRC DST TEXT_ROOT...

Copies SRC to DST, except that every font is cut down to the glyphs the game can show:
printable ASCII and every other character of the text files under SRC and the TEXT_ROOTs
(translations, templates, tables and the code's own strings). A CJK font of 20 MB becomes a
few hundred kB, which is what a page can download. Subsetting uses fontTools' pyftsubset.
"""

import os
import shutil
import subprocess
import sys

FONT_EXTENSIONS = (".ttf", ".otf", ".ttc")
TEXT_EXTENSIONS = (".json", ".csv", ".txt", ".cpp", ".h")


def characters(roots):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in files:
                if name.endswith(TEXT_EXTENSIONS):
                    with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                        chars.update(c for c in f.read() if c.isprintable())
    return "".join(sorted(chars))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    src, dst, roots = sys.argv[1], sys.argv[2], sys.argv[3:]
    text = characters([src] + roots)
    tmp = dst + ".tmp"
    shutil.rmtree(tmp, ignore_errors=True)
    shutil.copytree(src, tmp, ignore=shutil.ignore_patterns(*("*" + e for e in FONT_EXTENSIONS)))
    chars_file = os.path.join(tmp, ".glyphs.txt")
    with open(chars_file, "w", encoding="utf-8") as f:
        f.write(text)
    for folder, _, files in os.walk(src):
        for name in files:
            if not name.endswith(FONT_EXTENSIONS):
                continue
            rel = os.path.relpath(os.path.join(folder, name), src)
            # A collection's first font is the one SDL_ttf opens; the cut keeps it as one font.
            out = os.path.join(tmp, os.path.splitext(rel)[0] + ".otf")
            subprocess.run(["pyftsubset", os.path.join(src, rel), "--font-number=0",
                            "--text-file=" + chars_file, "--output-file=" + out], check=True)
    os.remove(chars_file)
    shutil.rmtree(dst, ignore_errors=True)
    os.rename(tmp, dst)


if __name__ == "__main__":
    main()
