#!/usr/bin/env python3
"""Cuts a font down to the characters the game can show.

    fontsubset.py SRC OUT TEXT_ROOT...

Writes the first font of SRC (a collection's first font is the one the game's text opens)
to OUT as one OpenType font holding only printable ASCII and every other printable
character (and space) of the text files under the TEXT_ROOTs (translations, templates,
tables and the code's own strings), less the translations of the web page's own texts,
which the browser draws. Outlines, hinting and metrics are kept as they are, so text draws
to the same pixels; a 20 MB CJK font becomes a few hundred kB, which FreeType opens in a
fraction of the time and memory. Uses fontTools' pyftsubset. Exit status 0, or 1 on any failure
(OUT is then left as it was).
"""

import csv
import io
import os
import subprocess
import sys
import tempfile
import unicodedata

TEXT_EXTENSIONS = (".json", ".csv", ".txt", ".cpp", ".h")
# The translations table, and the prefix of the keys of its rows that the web build's page
# shows in the browser's own fonts (web/publish.py): the game never draws them.
TRANSLATIONS = "Translations.csv"
PAGE_KEY_PREFIX = "WebPage"


def shown(c):
    """Printable, or a space of another width: French keeps "!" on its word's line with a
    no-break space, which Python does not count as printable."""
    return c.isprintable() or unicodedata.category(c) == "Zs"


def game_text(name, text):
    """The text of a file that the game may draw: all of it, but for the page's rows of the
    translations table."""
    if name != TRANSLATIONS:
        return text
    rows = csv.reader(io.StringIO(text, newline=""))
    return "\n".join(",".join(row) for row in rows if not (row and row[0].startswith(PAGE_KEY_PREFIX)))


def characters(roots):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in files:
                if name.endswith(TEXT_EXTENSIONS):
                    with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                        chars.update(c for c in game_text(name, f.read()) if shown(c))
    return "".join(sorted(chars))


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    src, out, roots = sys.argv[1], sys.argv[2], sys.argv[3:]
    part = out + ".part"
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as chars:
        chars.write(characters(roots))
    try:
        subprocess.run(["pyftsubset", src, "--font-number=0", "--text-file=" + chars.name,
                        "--output-file=" + part], check=True)
        os.replace(part, out)
    except (OSError, subprocess.CalledProcessError) as e:
        print("fontsubset: cannot cut %s down: %s" % (src, e), file=sys.stderr)
        if os.path.exists(part):
            os.remove(part)
        return 1
    finally:
        os.remove(chars.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
