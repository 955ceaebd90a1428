#!/usr/bin/env python3
"""The web build played in headless Chromium, as a player meets it.

    browser_test.py WEB_DIR WORK_DIR

Serves WEB_DIR (build/web: index.html, facefall.js, .wasm, .data) on 127.0.0.1, opens it in
Debian's chromium through chromedriver (WebDriver, standard library only), waits for the
first frame, drops pieces with mouse and touch pointer events until the game is over, reads
the game's state through the page's facefall.state(), reloads the page and checks that the
best score survived in the browser's storage, damages the storage's record of the save folder
and checks that the next start repairs it and keeps the save, and that a save that fails says
so on the page, takes screenshots (in a landscape window and a
tall phone's too, letterboxed), and checks that a browser
without WebGL gets a message instead of a blank page. Writes the figures it measured
(download sizes, time to the first frame, frame times) to WORK_DIR/web-figures.json.
Exit status 0 (pass), 1 (fail), 77 (skipped: no chromium or chromedriver).
"""

import base64
import gzip
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request
import zlib

SERVED = {
    "index.html": "text/html; charset=utf-8",
    "facefall.js": "text/javascript",
    "facefall.wasm": "application/wasm",
    "facefall.data": "application/octet-stream",
}
FRAMEBUFFER = (1080, 1920)
WINDOW = (540, 960)
FIRST_FRAME_TIMEOUT_S = 90
MAX_DROPS = 200
DROP_PAUSE_S = 0.3  # the next piece waits 0.51 s after a drop; the calls take the rest
# Presses go this far below the spawn point: low in the container (its floor is about 1050 px
# below), and below the result screen's "start again" text (its lower edge about 700 px below).
PRESS_BELOW_SPAWN_PX = 880
IDLE_MEASURE_S = 4
SHAPES = (("landscape", (1280, 720)), ("phone", (390, 844)))
SHAPE_SETTLE_S = 1.5


class Fail(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Fail(what)


# --- the web server: only the build's four files, only on the loopback address -------------

def serve(web_dir):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            name = self.path.split("?", 1)[0].lstrip("/") or "index.html"
            if name not in SERVED:
                self.send_error(404)
                return
            with open(os.path.join(web_dir, name), "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", SERVED[name])
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# --- a small WebDriver client --------------------------------------------------------------

class WebDriver:
    def __init__(self, driver, chromium, user_data_dir, extra_args=()):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        self.base = "http://127.0.0.1:%d" % port
        self.log = open(os.path.join(user_data_dir, "chromedriver.log"), "w")
        self.proc = subprocess.Popen([driver, "--port=%d" % port], stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.time() + 20
        while True:
            try:
                if self.call("GET", "/status").get("ready"):
                    break
            except (urllib.error.URLError, ConnectionError):
                pass
            check(time.time() < deadline and self.proc.poll() is None, "chromedriver did not start")
            time.sleep(0.1)
        args = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + user_data_dir, "--window-size=%d,%d" % WINDOW,
                # WebGL through the software rasteriser, the only one a machine without a GPU has.
                "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--autoplay-policy=user-gesture-required"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to start as root otherwise
        caps = {"browserName": "chrome",
                "goog:chromeOptions": {"binary": chromium, "args": args + list(extra_args)},
                "goog:loggingPrefs": {"browser": "ALL"}}
        self.session = self.call("POST", "/session", {"capabilities": {"alwaysMatch": caps}})["sessionId"]

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=120) as r:
                return json.loads(r.read() or b"{}").get("value")
        except urllib.error.HTTPError as e:
            raise Fail("WebDriver %s %s: %s" % (method, path, e.read().decode(errors="replace")[:500]))

    def s(self, method, path, body=None):
        return self.call(method, "/session/" + self.session + path, body)

    def js(self, script, *args):
        return self.s("POST", "/execute/sync", {"script": script, "args": list(args)})

    def wait_for(self, script, timeout_s, what):
        deadline = time.time() + timeout_s
        while time.time() < deadline:
            value = self.js(script)
            if value:
                return value
            time.sleep(0.2)
        raise Fail("timed out waiting for " + what)

    def actions(self, pointer_type, steps):
        self.s("POST", "/actions", {"actions": [{"type": "pointer", "id": pointer_type,
                                                  "parameters": {"pointerType": pointer_type},
                                                  "actions": steps}]})
        self.s("DELETE", "/actions")

    def console(self):
        return self.s("POST", "/se/log", {"type": "browser"}) or []

    def quit(self):
        try:
            self.s("DELETE", "")
        except Exception:
            pass
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.log.close()


# --- the page ------------------------------------------------------------------------------

def framebuffer_to_page(rect, x, y):
    """Framebuffer pixels (top-left origin) → page pixels of the letterboxed canvas."""
    scale = min(rect["width"] / FRAMEBUFFER[0], rect["height"] / FRAMEBUFFER[1])
    left = rect["left"] + (rect["width"] - FRAMEBUFFER[0] * scale) / 2
    top = rect["top"] + (rect["height"] - FRAMEBUFFER[1] * scale) / 2
    return int(round(left + x * scale)), int(round(top + y * scale))


def drop_steps(rect, state, x):
    """Pointer steps that press in the play field, drag the waiting piece to framebuffer column
    x and let go. They press low in the field, below the result screen's buttons, so that a
    drop sent as the game ends changes nothing."""
    spawn = state["container"]["spawn"]
    sx, sy = framebuffer_to_page(rect, spawn["x"], spawn["y"] + PRESS_BELOW_SPAWN_PX)
    tx, ty = framebuffer_to_page(rect, x, spawn["y"] + PRESS_BELOW_SPAWN_PX)
    return [
        {"type": "pointerMove", "x": sx, "y": sy, "duration": 0},
        {"type": "pointerDown", "button": 0},
        {"type": "pointerMove", "x": tx, "y": ty, "duration": 0},
        {"type": "pointerUp", "button": 0},
    ]


def column_to_fill(state):
    """The column where the waiting piece is least likely to merge: the one farthest from the
    nearest landed piece of its level (the game ends sooner when few pieces merge)."""
    current = next(p for p in state["pieces"] if p["current"])
    same = [p["x"] for p in state["pieces"] if not p["current"] and p["level"] == current["level"]]
    left, right = state["container"]["left"] + 120, state["container"]["right"] - 120
    columns = [left + (right - left) * i / 12 for i in range(13)]
    return max(columns, key=lambda x: min((abs(x - o) for o in same), default=1e9) + 0.01 * x)


def tap(wd, rect, point):
    check(point, "no such button on the screen")
    x, y = framebuffer_to_page(rect, point["x"], point["y"])
    wd.actions("mouse", [{"type": "pointerMove", "x": x, "y": y, "duration": 0}, {"type": "pointerDown", "button": 0},
                         {"type": "pause", "duration": 50}, {"type": "pointerUp", "button": 0}])


def start_page(wd, url):
    wd.s("POST", "/url", {"url": url})
    first = wd.wait_for("return window.facefall && window.facefall.firstFrameMs", FIRST_FRAME_TIMEOUT_S,
                        "the game's first frame")
    return first, wd.js("return window.facefall.state()")


def png_pixel(png, x, y):
    """RGB of one pixel of an 8-bit RGB or RGBA PNG (what Chromium's screenshots are)."""
    check(png[:8] == b"\x89PNG\r\n\x1a\n", "the screenshot is not a PNG")
    pos, idat, width, channels = 8, b"", 0, 0
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        chunk = png[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, _, depth, color = struct.unpack(">IIBB", chunk[:10])
            check(depth == 8 and color in (2, 6), "unexpected PNG format")
            channels = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw, stride = zlib.decompress(idat), width * channels
    prev = bytearray(stride)
    for row in range(y + 1):
        kind, line = raw[row * (stride + 1)], bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
    return tuple(prev[x * channels:x * channels + 3])


def compressed_sizes(web_dir):
    sizes = {}
    for name in SERVED:
        with open(os.path.join(web_dir, name), "rb") as f:
            body = f.read()
        sizes[name] = {"bytes": len(body), "gzip": len(gzip.compress(body, 9))}
    return sizes


def play(wd, url, work, figures):
    first_ms, state = start_page(wd, url)
    figures["firstFrameMs"] = round(first_ms)
    check("GameView/GameView" in state["screens"], "no game screen: %s" % state["screens"])
    check(any(p["current"] for p in state["pieces"]), "no waiting piece: %s" % state["pieces"])
    check(state["bestScore"] == 0, "a fresh browser profile has a best score: %s" % state["bestScore"])
    # The start screen's frames, without the first ones (which load and lay out the screen).
    time.sleep(1)
    wd.js("window.facefall.frameTimes(true)")
    time.sleep(IDLE_MEASURE_S)
    figures["idleFrameTimes"] = wd.js("return window.facefall.frameTimes(true)")
    # How often the browser asks for a frame (its animation frames), over 2 s.
    figures["idleFramesPerSecond"] = wd.s("POST", "/execute/async", {"args": [], "script": (
        "const done = arguments[0]; let n = 0; const t0 = performance.now();"
        "function f() { n++; if (performance.now() - t0 < 2000) requestAnimationFrame(f);"
        " else done(1000 * n / (performance.now() - t0)); } requestAnimationFrame(f);")})

    rect = wd.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                 "return {left: r.left, top: r.top, width: r.width, height: r.height};")
    # Mouse events that the browser would make up from touches are counted: there must be none.
    wd.js("window.madeUpMouse = 0; for (const t of ['mousedown', 'mouseup'])"
          " document.getElementById('canvas').addEventListener(t, () => window.madeUpMouse++);")
    # Headless Chromium has no motor: a stand-in for navigator.vibrate counts what the game asks.
    wd.js("window.vibrations = []; navigator.vibrate = ms => { window.vibrations.push(ms); return true; };")
    audio_before = wd.js("return window.facefall.audioState()")
    wd.js("window.facefall.frameTimes(true)")  # the play's frame times start with the first drop

    # A touch drop to the left: one piece leaves the spawn point and follows the finger.
    wd.actions("touch", drop_steps(rect, state, 300))
    time.sleep(DROP_PAUSE_S)
    state = wd.js("return window.facefall.state()")
    dropped = [p for p in state["pieces"] if p["dropped"]]
    check(len(dropped) == 1 and dropped[0]["x"] < 540 - 100, "the touch did not drop one piece to the left: %s"
          % state["pieces"])
    check(wd.js("return window.madeUpMouse") == 0, "a touch also sent mouse events to the page")
    audio_after = wd.js("return window.facefall.audioState()")
    check(audio_after == "running", "audio is %s after the first touch (it was %s)" % (audio_after, audio_before))
    figures["audio"] = {"beforeFirstTouch": audio_before, "afterFirstTouch": audio_after}

    # Mouse drops, back and forth across the container, until the pile reaches the danger
    # line and the result screen opens.
    drops = 1
    while not state["gameOver"]:
        check(drops < MAX_DROPS, "no game over after %d drops: score %s" % (drops, state["score"]))
        # A best score is recorded only as a game ends: one now means a game over came and went.
        check(state["bestScore"] == 0, "the game started again after a game over the test missed: best %s, score %s"
              % (state["bestScore"], state["score"]))
        if any(p["current"] and not p["dropped"] for p in state["pieces"]):
            wd.actions("mouse", drop_steps(rect, state, column_to_fill(state)))
            drops += 1
        time.sleep(DROP_PAUSE_S)
        state = wd.js("return window.facefall.state()")
        if drops == 12 and "playFrameTimes" not in figures:
            figures["playFrameTimes"] = wd.js("return window.facefall.frameTimes()")
        if "MergeNewEmojiView/MergeNewEmojiView" in state["screens"]:
            # A merge to level 9 or more celebrates the new face; its button closes it.
            time.sleep(1)
            tap(wd, rect, wd.js("return window.facefall.find('ConfirmButton')"))
            wd.wait_for("return !window.facefall.state().screens.includes('MergeNewEmojiView/MergeNewEmojiView')",
                        10, "the new face's screen to close")
            state = wd.js("return window.facefall.state()")
            figures["newFaceScreens"] = figures.get("newFaceScreens", 0) + 1
    wd.wait_for("return window.facefall.state().screens.includes('GameFinishView/GameFinishView')", 10,
                "the result screen")
    state = wd.js("return window.facefall.state()")
    best = state["bestScore"]
    # The result screen records the best score as it opens; merges accepted just before the
    # game ended still land after it and add to the score, so the score may have moved on.
    check(0 < best <= state["score"], "the result's best score is %s for a score of %s" % (best, state["score"]))
    figures["drops"] = drops
    # Merges vibrate shorter, by their level, and the game over once, longest.
    vibrations = wd.js("return window.vibrations")
    check(len(vibrations) > 1 and vibrations.count(max(vibrations)) == 1,
          "the merges and the game over did not vibrate through navigator.vibrate: %s" % vibrations)
    figures["vibrations"] = len(vibrations)
    shot = base64.b64decode(wd.s("GET", "/screenshot"))
    with open(os.path.join(work, "web-result.png"), "wb") as f:
        f.write(shot)

    # The best score lives in the browser's storage: a reload starts a new game with it.
    time.sleep(1)  # the storage write finishes after the save
    _, state = start_page(wd, url)
    check(state["bestScore"] == best, "the best score after a reload is %s, not %s" % (state["bestScore"], best))
    check(not state["gameOver"] and state["score"] == 0, "the reloaded page did not start a new game")
    time.sleep(1)
    shot = base64.b64decode(wd.s("GET", "/screenshot"))
    with open(os.path.join(work, "web-start.png"), "wb") as f:
        f.write(shot)
    # The warm background of the play screen between the score and the container.
    r, g, b = png_pixel(shot, WINDOW[0] // 2, WINDOW[1] * 27 // 100)
    check(r > b + 40, "the screenshot shows rgb(%d, %d, %d) where the game's warm background should be" % (r, g, b))
    window_shapes(wd, work)
    print("played %d drops to a game over with %d points; the best score survived a reload" % (drops, best))


def window_shapes(wd, work):
    """A landscape desktop window and a tall phone: the canvas fills the page, and the game's
    portrait screen is letterboxed in the middle of it."""
    for name, (width, height) in SHAPES:
        wd.s("POST", "/window/rect", {"width": width, "height": height})
        time.sleep(SHAPE_SETTLE_S)
        page = wd.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                     "return {w: innerWidth, h: innerHeight, cw: r.width, ch: r.height};")
        check(abs(page["cw"] - page["w"]) <= 1 and abs(page["ch"] - page["h"]) <= 1,
              "in the %s window the canvas is %sx%s of a %sx%s page" % (name, page["cw"], page["ch"], page["w"], page["h"]))
        shot = base64.b64decode(wd.s("GET", "/screenshot"))
        with open(os.path.join(work, "web-%s.png" % name), "wb") as f:
            f.write(shot)
        width_px = struct.unpack(">I", shot[16:20])[0]
        scale = width_px / page["w"]
        # The warm background above the jar, in the middle of the page.
        r, g, b = png_pixel(shot, int(page["w"] * scale / 2), int(page["h"] * scale * 27 / 100))
        check(r > b + 40, "the %s window shows rgb(%d, %d, %d) where the game should be" % (name, r, g, b))
        if page["w"] * FRAMEBUFFER[1] > page["h"] * FRAMEBUFFER[0] * 1.1:
            # Wider than the game: dark bars at the sides.
            r, g, b = png_pixel(shot, 2, int(page["h"] * scale / 2))
            check(r + g + b < 90, "the %s window's left edge is rgb(%d, %d, %d), not a dark bar" % (name, r, g, b))


SAVE_FOLDER = "/libsdl/Facefall/Facefall"  # SDL's per-user folder, kept in IndexedDB "/libsdl"
SYNC_PAUSE_S = 1.5  # the storage takes a save a moment after it is written


def canvas_rect(wd):
    return wd.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                 "return {left: r.left, top: r.top, width: r.width, height: r.height};")


def flip_sound(wd):
    """Opens the settings and flips the sound switch, which saves; returns the new state."""
    rect = canvas_rect(wd)
    tap(wd, rect, wd.js("return window.facefall.find('SettingButton')"))
    wd.wait_for("return window.facefall.state().screens.includes('SettingView/SettingView')", 10, "the settings")
    time.sleep(0.5)
    before = wd.js("return window.facefall.state().sound")
    tap(wd, rect, wd.js("return window.facefall.find('SoundButton')"))
    wd.wait_for("return window.facefall.state().sound === %s" % ("false" if before else "true"), 10,
                "the sound switch to flip")
    return not before


def storage_heals(wd, url):
    """The storage's record of the save folder turned into a file: the next start makes it a
    folder again and reads the save under it, and saves reach the storage again. A save that
    cannot be written puts a notice on the page."""
    wd.s("POST", "/window/rect", {"width": WINDOW[0], "height": WINDOW[1]})
    _, state = start_page(wd, url)
    best = state["bestScore"]
    check(best > 0, "no best score to keep: %s" % best)
    stored = wd.s("POST", "/execute/async", {"args": [SAVE_FOLDER], "script": (
        "const [folder, done] = arguments; const r = indexedDB.open('/libsdl');"
        "r.onerror = () => done('open: ' + r.error);"
        "r.onsuccess = () => { const db = r.result; const t = db.transaction(['FILE_DATA'], 'readwrite');"
        " t.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33188, contents: new Uint8Array([123, 125])},"
        " folder); t.oncomplete = () => { db.close(); done('stored'); }; t.onerror = () => done('put: ' + t.error); };")})
    check(stored == "stored", "the folder's record could not be damaged: %s" % stored)
    _, state = start_page(wd, url)
    check(state["bestScore"] == best, "after the folder's record was damaged the best score is %s, not %s"
          % (state["bestScore"], best))
    notice = wd.js("const n = document.getElementById('facefall-notice'); return n && !n.hidden && n.textContent")
    check(notice and "repaired" in notice, "no notice of the repair on the page: %s" % notice)
    sound = flip_sound(wd)
    time.sleep(SYNC_PAUSE_S)
    _, state = start_page(wd, url)
    check(state["sound"] == sound and state["bestScore"] == best,
          "a save after the repair did not survive a reload: sound %s, best %s" % (state["sound"], state["bestScore"]))

    # The save folder replaced by a file under the running game: its next save fails.
    wd.js("FS.rename(arguments[0], arguments[0] + '.moved'); FS.writeFile(arguments[0], 'x');", SAVE_FOLDER)
    flip_sound(wd)
    notice = wd.wait_for("const n = document.getElementById('facefall-notice');"
                         "return n && !n.hidden && n.textContent.includes('could not be saved') && n.textContent",
                         10, "a notice of the failed save")
    print("the damaged save folder's record was repaired with the best score kept; a failed save said: %s" % notice)


def no_webgl(driver, chromium, url, work):
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    wd = WebDriver(driver, chromium, profile, ["--disable-webgl", "--disable-3d-apis"])
    try:
        wd.s("POST", "/url", {"url": url})
        text = wd.wait_for("const m = document.getElementById('message');"
                           "return !document.getElementById('status').hidden && m.textContent;", 20, "a message")
        check("WebGL" in text, "the page without WebGL says: %s" % text)
        check(not wd.js("return !!document.querySelector('script[src=\"facefall.js\"]')"),
              "the page loads the game without WebGL")
        print("without WebGL the page says: " + text)
    finally:
        wd.quit()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    web_dir, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    chromium = os.environ.get("FACEFALL_CHROMIUM") or shutil.which("chromium")
    driver = os.environ.get("FACEFALL_CHROMEDRIVER") or shutil.which("chromedriver")
    if not chromium or not driver:
        print("SKIP: chromium or chromedriver is not installed (scripts/setup-web installs them)")
        return 77
    for name in SERVED:
        if not os.path.isfile(os.path.join(web_dir, name)):
            print("FAIL: %s has no %s (run scripts/build-web)" % (web_dir, name))
            return 1
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    server = serve(web_dir)
    url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
    figures = {"sizes": compressed_sizes(web_dir)}
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    wd = WebDriver(driver, chromium, profile)
    status = 0
    try:
        play(wd, url, work, figures)
        storage_heals(wd, url)
        no_webgl(driver, chromium, url, work)
        print("PASS: the web build plays in headless Chromium")
    except Fail as e:
        print("FAIL: %s" % e)
        status = 1
        try:
            with open(os.path.join(work, "failure.png"), "wb") as f:
                f.write(base64.b64decode(wd.s("GET", "/screenshot")))
            print("screen at the failure: %s" % os.path.join(work, "failure.png"))
        except Fail:
            pass
    finally:
        try:
            with open(os.path.join(work, "console.log"), "w") as f:
                for entry in wd.console():
                    f.write("%s %s\n" % (entry.get("level"), entry.get("message")))
        except Fail:
            pass
        wd.quit()
        server.shutdown()
        with open(os.path.join(work, "web-figures.json"), "w") as f:
            json.dump(figures, f, indent=2)
        print(json.dumps(figures, indent=2))
        print("console: %s" % os.path.join(work, "console.log"))
    return status


if __name__ == "__main__":
    sys.exit(main())
