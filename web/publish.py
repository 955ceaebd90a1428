#!/usr/bin/env python3
"""Makes the site of the web build, the folder a web server hosts (build/web/site/).

    publish.py --build DIR --web DIR --icon SVG --svgpng TOOL --node NODE --out SITE

From the linked game in --build (facefall.js, .wasm, .data and the late package
facefall-late.data) and the page's sources in --web, writes SITE with:

  index.html               the page, naming the files below, with its own texts in every
                           language (the rows of --build's translations table whose keys
                           start with "WebPage")
  facefall.<hash>.js, .wasm, .data, facefall-late.<hash>.data
  icons/icon-192.<hash>.png, icon-512, icon-maskable-512, apple-touch-icon (180 px), drawn
                           from --icon by --svgpng (the maskable and Apple ones on a full
                           square, as launchers cut them to their own shapes)
  manifest.webmanifest     the web app manifest
  sw.js                    the service worker (web/make-service-worker.mjs, workbox-build)

and beside each file a .br and a .gz copy where they are smaller (PNGs are not). A hashed
name always means the same bytes, so a server may let browsers keep those files for ever;
index.html, the manifest and sw.js name them and are asked for again. The site is made in a
folder beside SITE and put in its place whole. Exit status 0, 1 when something cannot be
made or written, 2 for a bad command line.
"""

import argparse
import csv
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "fontsubset"))
# The page's own texts (loading, problems, notices): the rows of the game's translations table
# whose keys start with this, which the game's fonts leave out.
from fontsubset import PAGE_KEY_PREFIX  # noqa: E402

# Hex digits of the content hash in a file's name (web/make-service-worker.mjs knows them).
HASH_DIGITS = 12
GZIP_LEVEL = 9
BROTLI_QUALITY = 11
# The icon's own card colour, behind the maskable and Apple icons' full square.
ICON_BACKGROUND = "#ffe3b3"
# Launchers may cut a maskable icon to a circle of 80 % of its width: the picture is shrunk
# into it.
MASKABLE_SCALE = 0.8
ICON_SIZES_PX = {"icons/icon-192.png": 192, "icons/icon-512.png": 512}
FULL_SQUARE_ICON_SIZES_PX = {"icons/icon-maskable-512.png": 512, "icons/apple-touch-icon.png": 180}
GAME_FILES = ("facefall.js", "facefall.wasm", "facefall.data", "facefall-late.data")
TRANSLATIONS = os.path.join("assets", "Localization", "Translations.csv")


class Failure(Exception):
    pass


def hashed_name(logical, body):
    stem, ext = os.path.splitext(logical)
    return "%s.%s%s" % (stem, hashlib.sha256(body).hexdigest()[:HASH_DIGITS], ext)


def write(path, body):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(body)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        raise Failure("cannot read %s (%s)" % (path, e.strerror))


def full_square_svg(svg):
    """The icon shrunk onto a full square of its card colour."""
    m = re.search(r"<svg\b[^>]*>(.*)</svg>", svg, re.S)
    box = re.search(r'viewBox="([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+)"', svg)
    if not m or not box:
        raise Failure("the icon is not an SVG with a viewBox")
    x, y, w, h = (float(v) for v in box.groups())
    cx, cy = x + w / 2, y + h / 2
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="%g %g %g %g">'
            '<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>'
            '<g transform="translate(%g %g) scale(%g) translate(%g %g)">%s</g></svg>'
            % (w, h, x, y, w, h, x, y, w, h, ICON_BACKGROUND, cx, cy, MASKABLE_SCALE, -cx, -cy, m.group(1)))


def draw_icons(args, work):
    """{logical name: PNG bytes} of every icon."""
    square = os.path.join(work, "icon-full-square.svg")
    with open(args.icon, encoding="utf-8") as f:
        svg = f.read()
    with open(square, "w", encoding="utf-8") as f:
        f.write(full_square_svg(svg))
    icons = {}
    for sizes, source in ((ICON_SIZES_PX, args.icon), (FULL_SQUARE_ICON_SIZES_PX, square)):
        for logical, size in sizes.items():
            out = os.path.join(work, os.path.basename(logical))
            run([args.svgpng, source, out, str(size)], "drawing " + logical)
            icons[logical] = read(out)
    return icons


def run(command, what):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        raise Failure("%s failed: %s" % (what, result.stdout.strip()))
    return result.stdout


def compress(folder):
    """Writes the .gz and .br copies that are smaller than their file."""
    for dirpath, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(dirpath, name)
            body = read(path)
            packed = gzip.compress(body, GZIP_LEVEL, mtime=0)
            if len(packed) < len(body):
                write(path + ".gz", packed)
            run(["brotli", "--quality=%d" % BROTLI_QUALITY, "--force", "--output=" + path + ".br", path],
                "compressing " + name)
            if os.path.getsize(path + ".br") >= len(body):
                os.remove(path + ".br")


def page_texts(build):
    """{language: {key: text}} of the page's rows of the translations table."""
    with open(os.path.join(build, TRANSLATIONS), encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    languages = rows[0][1:] if rows else []
    texts = {language: {} for language in languages}
    for row in rows[1:]:
        if not row or not row[0].startswith(PAGE_KEY_PREFIX):
            continue
        for language, text in zip(languages, row[1:]):
            if text:
                texts[language][row[0]] = text
    return texts


def publish(args):
    out = os.path.abspath(args.out)
    tmp, old = out + ".tmp", out + ".old"
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    work = os.path.join(os.path.dirname(out), "site-work")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if not shutil.which("brotli"):
        raise Failure("brotli is not installed (scripts/setup-web installs it)")

    files = {}
    bodies = {name: read(os.path.join(args.build, name)) for name in GAME_FILES}
    bodies.update(draw_icons(args, work))
    for logical, body in bodies.items():
        files[logical] = hashed_name(logical, body)
        write(os.path.join(tmp, files[logical]), body)

    with open(os.path.join(args.web, "manifest.webmanifest"), encoding="utf-8") as f:
        manifest = json.load(f)
    for icon in manifest["icons"]:
        icon["src"] = files[icon["src"]]
    write(os.path.join(tmp, "manifest.webmanifest"), (json.dumps(manifest, indent=2) + "\n").encode())

    with open(os.path.join(args.web, "index.html"), encoding="utf-8") as f:
        page = f.read()
    page = page.replace("/*{{files}}*/{}", json.dumps(files, sort_keys=True))
    # Inside a script element: no "<" may close it.
    texts = json.dumps(page_texts(args.build), ensure_ascii=False, sort_keys=True).replace("<", "\\u003c")
    page = page.replace("/*{{texts}}*/{}", texts)

    def named(m):
        if m.group(1) not in files:
            raise Failure("index.html names %s, which the build does not make" % m.group(1))
        return files[m.group(1)]

    page = re.sub(r"\{\{file:([^}]+)\}\}", named, page)
    write(os.path.join(tmp, "index.html"), page.encode())

    worker = os.path.join(args.web, "make-service-worker.mjs")
    if not os.path.isdir(os.path.join(os.path.dirname(args.web), "node_modules", "workbox-build")):
        raise Failure("workbox-build is not installed (scripts/setup runs npm ci)")
    print(run([args.node, worker, tmp], "making the service worker").strip())
    compress(tmp)

    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(out):
        os.rename(out, old)
    os.rename(tmp, out)
    shutil.rmtree(old, ignore_errors=True)
    shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    for name in ("build", "web", "icon", "svgpng", "node", "out"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    try:
        publish(args)
    except (Failure, OSError) as e:
        print("publish: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
