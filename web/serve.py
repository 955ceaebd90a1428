#!/usr/bin/env python3
"""Serves the web build's site (build/web/site/) for playing and testing, standard library only.

    serve.py [--bind ADDRESS] [--port PORT] [SITE_DIR]

Answers GET and HEAD for the site's files only (no listings, nothing outside the folder, no
links followed out of it), "/" with index.html. A file goes out as its .br or .gz copy when
the browser takes that encoding, with Content-Encoding and Vary; every file with its
Content-Type (application/wasm for the game's code, which the browser compiles while it
downloads) and Content-Length. Files whose names carry their content's hash may be kept by
the browser for a year; the page, the manifest and the service worker are asked for again
each time, so a new version is found. Binds 127.0.0.1:8000 by default: a service worker runs
only on localhost or over HTTPS.
"""

import argparse
import gzip
import http.server
import os
import re
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
}
# Names with a content hash (web/publish.py): the same name is always the same bytes.
HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")
KEEP_HASHED = "public, max-age=31536000, immutable"
ASK_AGAIN = "no-cache"
# Encodings in the order they are preferred, with the suffix of their copies.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The encodings an Accept-Encoding header takes (those with q=0 left out)."""
    out = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = params.strip()
        if q.startswith("q="):
            try:
                if float(q[2:]) == 0:
                    continue
            except ValueError:
                continue
        out.add(name.strip().lower())
    return out


class SiteHandler(http.server.BaseHTTPRequestHandler):
    """Serves self.server.site; self.server.count_bytes(n), when set, hears each body's size."""

    server_version = "facefall-serve"
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def resolve(self):
        """The file asked for, inside the site; None when there is none."""
        path = urllib.parse.unquote(self.path.split("?", 1)[0].split("#", 1)[0])
        if path.endswith("/"):
            path += "index.html"
        parts = [p for p in path.split("/") if p]
        if not parts or any(p in (".", "..") or p.startswith(".") or "\\" in p or "\0" in p for p in parts):
            return None
        site = os.path.realpath(self.server.site)
        full = os.path.realpath(os.path.join(site, *parts))
        if os.path.commonpath([site, full]) != site or not os.path.isfile(full):
            return None
        return full

    def answer(self, body):
        full = self.resolve()
        ext = os.path.splitext(full)[1] if full else ""
        if not full or ext in (".br", ".gz") or ext not in TYPES:
            self.send_error(404)
            return
        sent, encoding = full, None
        takes = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in takes and os.path.isfile(full + suffix):
                sent, encoding = full + suffix, name
                break
        with open(sent, "rb") as f:
            data = f.read()
        if not encoding and self.server.compress_missing and "gzip" in takes:
            # A build without compressed copies (benchmarks of older builds), gzipped as it goes.
            data, encoding = gzip.compress(data, 9, mtime=0), "gzip"
        self.send_response(200)
        self.send_header("Content-Type", TYPES[ext])
        self.send_header("Content-Length", str(len(data)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", KEEP_HASHED if HASHED.search(full) else ASK_AGAIN)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if body:
            self.wfile.write(data)
            if self.server.count_bytes:
                self.server.count_bytes(os.path.relpath(full, self.server.site), len(data))

    def log_message(self, *args):
        if self.server.verbose:
            super().log_message(*args)


class SiteServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, site, address, count_bytes=None, verbose=False, compress_missing=False):
        self.site = site
        self.count_bytes = count_bytes
        self.verbose = verbose
        self.compress_missing = compress_missing
        super().__init__(address, SiteHandler)


def start(site, address=("127.0.0.1", 0), count_bytes=None, compress_missing=False):
    """A server of `site` answering on its own thread (tests and benchmarks): stop it with
    shutdown() and server_close(). `count_bytes(name, n)` hears the size of each body sent;
    with `compress_missing`, files without a .gz copy go out gzipped all the same."""
    server = SiteServer(site, address, count_bytes, compress_missing=compress_missing)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("site", nargs="?", default=os.path.join(here, "..", "build", "web", "site"))
    parser.add_argument("--bind", default="127.0.0.1", help="address to answer on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8000)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        print("serve-web: %s has no index.html (run scripts/build-web)" % args.site, file=sys.stderr)
        return 2
    try:
        server = SiteServer(os.path.abspath(args.site), (args.bind, args.port), verbose=True)
    except OSError as e:
        print("serve-web: cannot answer on %s:%d (%s)" % (args.bind, args.port, e.strerror), file=sys.stderr)
        return 1
    host = "127.0.0.1" if args.bind in ("0.0.0.0", "") else args.bind
    print("serve-web: serving %s at http://%s:%d/ (Ctrl-C stops)" % (os.path.abspath(args.site), host, args.port))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
