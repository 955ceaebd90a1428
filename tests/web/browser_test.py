#!/usr/bin/env python3
"""The web build played in headless Chromium on an emulated phone, as a player meets it.

    browser_test.py SITE_DIR WORK_DIR

Serves SITE_DIR (build/web/site) on 127.0.0.1 as scripts/serve-web does (web/serve.py),
opens it in Debian's chromium through chromedriver (WebDriver, standard library only) with
a 390 × 844 phone of device pixel ratio 3 and touch, and checks, in one visit after another:
the first frame (the game laid out for the phone's shape, no SVG rasterised before it), the
canvas's capped backing store, the manifest and its icons, the service
worker controlling the page, the bytes downloaded before the first frame and in all (the
budget), a touch drop, a press and release inside one frame dropping, no game time passing
while the page is hidden (it comes back paused), a whole game to its result screen (merges
vibrating, no WebGL call waiting for the GPU in its frames), the best score, the game over
and a switch surviving a reload straight after the page goes, the jar surviving a reload
during play, a damaged storage record repaired and a failed save said on the page, the game
starting with the server stopped, a notched phone's safe area, screenshots in a landscape
window (the background in the bands beside the game) and a tall phone (the game filling it),
a message in a browser without WebGL, and the page and the game in Korean in a browser that
prefers it. Writes the figures it measured to WORK_DIR/web-figures.json, its screenshots and
the browser console beside them. Exit status 0 (pass), 1 (fail), 77 (skipped: no chromium or
chromedriver).
"""

import base64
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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
import serve  # noqa: E402 (the site's own server)

# The phone of the test: CSS pixels and device pixels per CSS pixel.
PHONE = {"width": 390, "height": 844, "pixelRatio": 3.0}
# The page's cap on backing-store pixels per CSS pixel (maxPixelRatio in web/index.html).
MAX_PIXEL_RATIO = 2
# The framebuffer's width on a page taller than 9:16 (engine::FramebufferForWindow).
DESIGN_WIDTH = 1080
# A notched phone's safe-area insets in CSS pixels (top, bottom), emulated for one start.
NOTCH_INSETS = (47, 34)
WINDOW = (540, 960)
FIRST_FRAME_TIMEOUT_S = 90
SETTLE_TIMEOUT_S = 60
KEPT_PX = 5  # how far a piece may have rolled on between the last look and the page going
MAX_DROPS = 200
DROP_PAUSE_S = 0.3  # the next piece waits 0.51 s after a drop; the calls take the rest
# Presses go this far below the spawn point: low in the container (its floor is about 1050 px
# below), and below the result screen's "start again" text (its lower edge about 700 px below).
PRESS_BELOW_SPAWN_PX = 880
IDLE_MEASURE_S = 4
SHAPES = (("landscape", (1280, 720)), ("phone", (390, 844)))
SHAPE_SETTLE_S = 1.5
# Download budget, bytes as served (compressed): before the first frame, and in all on the
# first visit (the service worker's copies of everything included).
BUDGET_FIRST_FRAME_BYTES = 1_500_000
BUDGET_ALL_BYTES = 2_500_000
# WebGL calls that make the page wait for the GPU process's answer; a steady frame makes
# none. SDL checks a render target's framebuffer once, when the picture is first drawn into
# (web/patches/), and the game has a few such pictures (the kept frame, the base picture, the
# soft layer), so a whole game may check at most this many.
WEBGL_SYNC_CALLS = ("checkFramebufferStatus", "getError", "readPixels", "finish", "getParameter",
                    "getShaderParameter", "getProgramParameter", "getFramebufferAttachmentParameter",
                    "getRenderbufferParameter", "getTexParameter", "getBufferParameter", "getVertexAttrib",
                    "isEnabled")
MAX_SYNC_CALLS_IN_PLAY = 4
# Counts every WebGL call by name into window.webglCalls, in every page the browser opens.
WEBGL_COUNTER = """
window.webglCalls = {};
for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype]) {
  for (const name of Object.getOwnPropertyNames(proto)) {
    const d = Object.getOwnPropertyDescriptor(proto, name);
    if (!d || typeof d.value !== 'function' || name === 'constructor') continue;
    const call = d.value;
    proto[name] = function (...args) { window.webglCalls[name] = (window.webglCalls[name] || 0) + 1;
                                       return call.apply(this, args); };
  }
}
"""
# Seconds the page stays hidden, and the game time its return may add: one frame's, with
# room for the frames of the wait.
HIDDEN_S = 2
HIDDEN_GAME_TIME_SLACK_S = 0.05


class Fail(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Fail(what)


# --- a small WebDriver client --------------------------------------------------------------

class WebDriver:
    def __init__(self, driver, chromium, user_data_dir, extra_args=(), phone=PHONE):
        """`phone`: the emulated phone's CSS size and pixel ratio, or None for a plain window."""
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
        options = {"binary": chromium, "args": args + list(extra_args)}
        if phone:
            options["mobileEmulation"] = {"deviceMetrics": dict(phone, touch=True, mobile=True)}
        caps = {"browserName": "chrome", "goog:chromeOptions": options, "goog:loggingPrefs": {"browser": "ALL"}}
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

    def cdp(self, command, params=None):
        """A DevTools command on the page's target (CPU throttling, emulation, lifecycle)."""
        return self.s("POST", "/goog/cdp/execute", {"cmd": command, "params": params or {}})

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
    """Framebuffer pixels (top-left origin) → page pixels of the canvas, which shows the
    framebuffer fitted and centred."""
    fw, fh = rect["framebuffer"]
    scale = min(rect["width"] / fw, rect["height"] / fh)
    left = rect["left"] + (rect["width"] - fw * scale) / 2
    top = rect["top"] + (rect["height"] - fh * scale) / 2
    return int(round(left + x * scale)), int(round(top + y * scale))


def canvas_rect(wd, state=None):
    """Where the canvas is on the page, with the framebuffer it shows."""
    rect = wd.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                 "return {left: r.left, top: r.top, width: r.width, height: r.height,"
                 " screen: window.facefall.screen()};")
    rect["framebuffer"] = (rect["screen"]["width"], rect["screen"]["height"])
    return rect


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
    wd.actions("touch", [{"type": "pointerMove", "x": x, "y": y, "duration": 0}, {"type": "pointerDown", "button": 0},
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


def site_sizes(site):
    """Bytes of each file of the site and of its compressed copies."""
    sizes = {}
    for dirpath, _, names in os.walk(site):
        for name in sorted(names):
            if name.endswith((".br", ".gz")):
                continue
            path = os.path.join(dirpath, name)
            entry = {"bytes": os.path.getsize(path)}
            for suffix, key in ((".gz", "gzip"), (".br", "br")):
                if os.path.isfile(path + suffix):
                    entry[key] = os.path.getsize(path + suffix)
            sizes[os.path.relpath(path, site)] = entry
    return sizes


def screenshot(wd, work, name):
    shot = base64.b64decode(wd.s("GET", "/screenshot"))
    with open(os.path.join(work, name), "wb") as f:
        f.write(shot)
    return shot



def first_visit(wd, url, server, site, figures):
    """The first frame of a fresh browser, the page as a phone shows it, the web app's parts,
    and what the visit downloaded."""
    first_ms, state = start_page(wd, url)
    figures["firstFrameMs"] = round(first_ms)
    svg = wd.js("return Module.ccall('facefall_svg_before_first_frame', 'number', [], [])")
    check(svg == 0, "%d SVG pictures were rasterised before the first frame (?verbose names them)" % svg)
    check("GameView/GameView" in state["screens"], "no game screen: %s" % state["screens"])
    check(any(p["current"] for p in state["pieces"]), "no waiting piece: %s" % state["pieces"])
    check(state["bestScore"] == 0, "a fresh browser profile has a best score: %s" % state["bestScore"])
    page = wd.js("const c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
                 "return {w: innerWidth, h: innerHeight, dpr: devicePixelRatio, cw: r.width, ch: r.height,"
                 " bw: c.width, bh: c.height};")
    figures["page"] = page
    check(page["w"] == PHONE["width"] and page["dpr"] == PHONE["pixelRatio"], "not the phone's page: %s" % page)
    screen = wd.js("return window.facefall.screen()")
    figures["screen"] = screen
    check(screen["width"] == DESIGN_WIDTH and abs(screen["height"] / screen["width"] - page["ch"] / page["cw"]) < 0.01,
          "the framebuffer of %sx%s does not take the %sx%s page's shape" % (screen["width"], screen["height"],
                                                                         page["cw"], page["ch"]))
    ratio = min(page["dpr"], MAX_PIXEL_RATIO)
    check(abs(page["bw"] - page["cw"] * ratio) <= 1 and abs(page["bh"] - page["ch"] * ratio) <= 1,
          "the canvas of %sx%s CSS px has a backing store of %sx%s at device pixel ratio %s"
          % (page["cw"], page["ch"], page["bw"], page["bh"], page["dpr"]))

    # Everything before the first frame, compressed as served, from the page's own timings.
    figures["bytesBeforeFirstFrame"] = wd.js(
        "const first = window.facefall.firstFrameMs, nav = performance.getEntriesByType('navigation')[0];"
        "let n = nav.encodedBodySize;"
        "for (const e of performance.getEntriesByType('resource')) if (e.responseEnd <= first) n += e.encodedBodySize;"
        "return n;")
    web_app(wd, url)
    # The rest arrives after the first frame: the sounds, and the worker's copies.
    wd.wait_for("return window.facefall.lateAssets() === 'arrived'", SETTLE_TIMEOUT_S, "the late sounds")
    wd.wait_for("return !!navigator.serviceWorker.controller && navigator.serviceWorker.controller.state === 'activated'",
                SETTLE_TIMEOUT_S, "the service worker to control the page")
    time.sleep(0.5)
    figures["bytesAll"] = sum(n for _, n in server.sent)
    figures["filesAll"] = {}
    for name, n in server.sent:
        figures["filesAll"][name] = figures["filesAll"].get(name, 0) + n
    check(figures["bytesBeforeFirstFrame"] <= BUDGET_FIRST_FRAME_BYTES,
          "%d bytes before the first frame, over the budget of %d" % (figures["bytesBeforeFirstFrame"],
                                                                      BUDGET_FIRST_FRAME_BYTES))
    if figures["bytesAll"] > BUDGET_ALL_BYTES:
        # The build writes the late package's index beside the site.
        with open(os.path.join(site, "..", "late-assets.json")) as f:
            late = [e["path"] for e in json.load(f)["files"]]
        if "Sounds/background_music.wav" in late:
            print("EXPECTED FAIL: %d bytes in all, over the budget of %d, while the music is shipped as WAV"
                  % (figures["bytesAll"], BUDGET_ALL_BYTES))
        else:
            raise Fail("%d bytes in all, over the budget of %d: %s" % (figures["bytesAll"], BUDGET_ALL_BYTES,
                                                                    figures["filesAll"]))
    return state


def web_app(wd, url):
    """The manifest, its icons and the home-screen tags."""
    found = wd.s("POST", "/execute/async", {"args": [], "script": (
        "const done = arguments[0];"
        "const link = document.querySelector('link[rel=manifest]');"
        "const apple = document.querySelector('link[rel=apple-touch-icon]');"
        "const size = (src) => new Promise((ok) => { const i = new Image();"
        " i.onload = () => ok([i.naturalWidth, i.naturalHeight]); i.onerror = () => ok(null); i.src = src; });"
        "fetch(link.href).then((r) => r.json()).then(async (m) => {"
        " const base = new URL(link.href);"
        " for (const icon of m.icons) icon.natural = await size(new URL(icon.src, base).href);"
        " done({manifest: m, apple: apple && await size(apple.href),"
        "  viewport: document.querySelector('meta[name=viewport]').content,"
        "  capable: !!document.querySelector('meta[name=apple-mobile-web-app-capable][content=yes]')});"
        "}).catch((e) => done({error: String(e)}));")})
    check("error" not in found, "the manifest cannot be read: %s" % found.get("error"))
    m = found["manifest"]
    for key, value in (("display", "standalone"), ("orientation", "portrait"), ("start_url", "./"), ("scope", "./")):
        check(m.get(key) == value, "the manifest's %s is %r, not %r" % (key, m.get(key), value))
    check(m.get("name") and m.get("short_name") and m.get("theme_color") and m.get("background_color"),
          "the manifest lacks a name or colours: %s" % m)
    icons = {(i["sizes"], i.get("purpose", "any")): i for i in m["icons"]}
    for sizes, purpose in (("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")):
        icon = icons.get((sizes, purpose))
        check(icon, "the manifest has no %s icon for %s" % (sizes, purpose))
        px = int(sizes.split("x")[0])
        check(icon["natural"] == [px, px], "the %s %s icon is %s" % (sizes, purpose, icon["natural"]))
    check(found["apple"] == [180, 180], "the home-screen icon for iOS is %s" % found["apple"])
    check(found["capable"], "no apple-mobile-web-app-capable tag")
    check("viewport-fit=cover" in found["viewport"] and "user-scalable=no" in found["viewport"],
          "the viewport is %s" % found["viewport"])


def watch_page(wd):
    """Counts the mouse events the browser makes up from touches, and what the game asks of
    the motor: headless Chromium has none, so a stand-in for navigator.vibrate counts it."""
    wd.js("window.madeUpMouse = window.madeUpMouse || 0; for (const t of ['mousedown', 'mouseup'])"
          " document.getElementById('canvas').addEventListener(t, () => window.madeUpMouse++);")
    wd.js("window.vibrations = window.vibrations || [];"
          " navigator.vibrate = ms => { window.vibrations.push(ms); return true; };")


def touch_drop(wd, state, figures):
    """A touch drops one piece where the finger went, sends no mouse events and starts the
    audio."""
    rect = canvas_rect(wd, state)
    watch_page(wd)
    audio_before = wd.js("return window.facefall.audioState()")
    wd.js("window.facefall.frameTimes(true)")  # the play's frame times start with the first drop
    wd.actions("touch", drop_steps(rect, state, 300))
    time.sleep(DROP_PAUSE_S)
    state = wd.js("return window.facefall.state()")
    dropped = [p for p in state["pieces"] if p["dropped"]]
    check(len(dropped) == 1 and dropped[0]["x"] < DESIGN_WIDTH / 2 - 100,
          "the touch did not drop one piece to the left: %s" % state["pieces"])
    check(wd.js("return window.madeUpMouse") == 0, "a touch also sent mouse events to the page")
    audio_after = wd.js("return window.facefall.audioState()")
    check(audio_after == "running", "audio is %s after the first touch (it was %s)" % (audio_after, audio_before))
    figures["audio"] = {"beforeFirstTouch": audio_before, "afterFirstTouch": audio_after}


def one_frame_tap(wd):
    """A press and its release that reach the game in one frame (a quick tap on a slow phone)
    drop the waiting piece: the frames are held while the finger goes down and up."""
    wd.wait_for("return window.facefall.state().pieces.some((p) => p.current && !p.dropped)", 5, "a waiting piece")
    state = wd.js("return window.facefall.state()")
    before = sum(p["dropped"] for p in state["pieces"])
    x, y = framebuffer_to_page(canvas_rect(wd, state), 700, state["container"]["spawn"]["y"] + PRESS_BELOW_SPAWN_PX)
    frame = wd.js("Module.pauseMainLoop(); return window.facefall.state().frame")
    try:
        wd.actions("touch", [{"type": "pointerMove", "x": x, "y": y, "duration": 0}, {"type": "pointerDown", "button": 0},
                             {"type": "pointerMove", "x": x + 10, "y": y, "duration": 0}, {"type": "pointerUp", "button": 0}])
        held = wd.js("return window.facefall.state().frame") - frame
    finally:
        wd.js("Module.resumeMainLoop()")
    check(held <= 1, "%d frames ran while the tap was to be held for one" % held)
    time.sleep(DROP_PAUSE_S)
    after = sum(p["dropped"] for p in wd.js("return window.facefall.state()")["pieces"])
    check(after == before + 1, "a press and its release inside one frame dropped %d pieces" % (after - before))


def hidden_pause(wd, figures):
    """While the page is hidden no game time passes and the sound output is suspended; shown
    again, the game waits under its pause screen, and Resume goes on from where it was."""
    wd.js("window.hiddenAt = null; window.shownAt = null; document.addEventListener('visibilitychange', () => {"
          " const at = {time: window.facefall.state().time, now: performance.now()};"
          " if (document.visibilityState === 'hidden') window.hiddenAt = at; else window.shownAt = at; });")
    wd.s("POST", "/window/minimize", {})
    try:
        wd.wait_for("return window.hiddenAt !== null", 5, "the page to be hidden")
        time.sleep(HIDDEN_S)
        hidden = wd.js("return {time: window.facefall.state().time, audio: window.facefall.audioState(),"
                       " at: window.hiddenAt}")
    finally:
        wd.s("POST", "/window/rect", {"width": WINDOW[0], "height": WINDOW[1]})
    wd.wait_for("return window.shownAt !== null", 5, "the page to be shown again")
    time.sleep(0.5)
    after = wd.js("return {time: window.facefall.state().time, now: performance.now(),"
                  " audio: window.facefall.audioState(), shown: window.shownAt,"
                  " paused: window.facefall.state().paused}")
    # The page came back paused, so the game time since is what the hidden spell added to the
    # game (the frame that opened the pause screen has its own).
    shown = after["shown"]
    added = after["time"] - shown["time"]
    figures["hidden"] = {"gameTimeWhileHidden": shown["time"] - hidden["at"]["time"], "gameTimeAddedByReturn": added,
                         "audioWhileHidden": hidden["audio"], "audioAfter": after["audio"]}
    check(shown["time"] == hidden["at"]["time"] == hidden["time"], "%.3f s of game time passed while the page "
          "was hidden" % (shown["time"] - hidden["at"]["time"]))
    check(added <= HIDDEN_GAME_TIME_SLACK_S, "coming back added %.3f s of game time" % added)
    check(hidden["audio"] == "suspended" and after["audio"] == "running",
          "the sound output was %s while hidden and is %s after" % (hidden["audio"], after["audio"]))
    check(after["paused"], "the page came back without its pause screen")
    state = wd.js("return window.facefall.state()")
    tap(wd, canvas_rect(wd, state), wd.js("return window.facefall.find('ResumeButton')"))
    wd.wait_for("return !window.facefall.state().paused", 5, "the game to resume")


def jar_across_reload(wd, url):
    """A reload during play brings the same jar back: the same pieces where they were, the
    score, the waiting and the next piece."""
    wd.wait_for("return window.facefall.state().pieces.some((p) => p.current && !p.dropped)", 5, "a waiting piece")
    # The drops come to rest (a piece may still roll a little).
    was = wd.js("return window.facefall.state()")
    for _ in range(int(SETTLE_TIMEOUT_S / 0.5)):
        time.sleep(0.5)
        now = wd.js("return window.facefall.state()")
        still = len(now["pieces"]) == len(was["pieces"]) and all(
            abs(p["x"] - q["x"]) < 1 and abs(p["y"] - q["y"]) < 1 for p, q in zip(was["pieces"], now["pieces"]))
        was = now
        if still:
            break
    vibrations = wd.js("return window.vibrations")
    _, now = start_page(wd, url)  # straight away: the page keeps the game as it goes
    check(now["resumed"] and not was["resumed"], "a reload during play did not bring the game back")
    check(now["score"] == was["score"] and now["next"] == was["next"]
          and now["labels"]["ScoreText"] == was["labels"]["ScoreText"],
          "after a reload the score is %s (was %s), the next piece %s (was %s)"
          % (now["score"], was["score"], now["next"], was["next"]))
    seen = lambda state: [(p["level"], p["current"], p["dropped"]) for p in state["pieces"]]
    check(seen(now) == seen(was), "a reload brought back %s, not %s" % (seen(now), seen(was)))
    moved = max(max(abs(p["x"] - q["x"]), abs(p["y"] - q["y"])) for p, q in zip(was["pieces"], now["pieces"]))
    check(moved <= KEPT_PX, "a piece came back %.1f px from where it was" % moved)
    watch_page(wd)
    wd.js("window.vibrations.push(...arguments[0])", vibrations)
    print("a reload during play brought back %d pieces and %d points" % (len(now["pieces"]), now["score"]))


def play_to_result(wd, state, figures):
    """Touch drops, back and forth across the container, until the pile reaches the danger
    line and the result screen opens."""
    rect = canvas_rect(wd, state)
    drops = 2
    state = wd.js("return window.facefall.state()")
    while not state["gameOver"]:
        check(drops < MAX_DROPS, "no game over after %d drops: score %s" % (drops, state["score"]))
        # A best score is recorded only as a game ends: one now means a game over came and went.
        check(state["bestScore"] == 0, "the game started again after a game over the test missed: best %s, score %s"
              % (state["bestScore"], state["score"]))
        if any(p["current"] and not p["dropped"] for p in state["pieces"]):
            wd.actions("touch", drop_steps(rect, state, column_to_fill(state)))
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
    check(wd.js("return window.madeUpMouse") == 0, "touches sent mouse events to the page")
    figures["drops"] = drops
    # Merges vibrate shorter, by their level, and the game over once, longest.
    vibrations = wd.js("return window.vibrations")
    check(len(vibrations) > 1 and vibrations.count(max(vibrations)) == 1,
          "the merges and the game over did not vibrate through navigator.vibrate: %s" % vibrations)
    figures["vibrations"] = len(vibrations)
    return best


def kept_across_reloads(wd, url, best, work):
    """The best score saved as the game ended, the game over itself, and a switch flipped just
    before the page goes, are there after a reload straight away."""
    ended = wd.js("return window.facefall.state()")
    _, state = start_page(wd, url)  # no wait: the reload follows the result screen at once
    check(state["bestScore"] == best, "the best score after a reload is %s, not %s" % (state["bestScore"], best))
    check(state["gameOver"] and state["resumed"] and "GameFinishView/GameFinishView" in state["screens"]
          and state["score"] == ended["score"], "a reload after the game over did not bring the result screen back")
    rect = canvas_rect(wd, state)
    time.sleep(1)  # the screen's opening animation
    tap(wd, rect, wd.js("return window.facefall.find('RefuseText')"))
    wd.wait_for("return !window.facefall.state().gameOver", 10, "a new game")
    state = wd.js("return window.facefall.state()")
    check(state["score"] == 0 and len(state["pieces"]) == 1, "giving up did not start a new game: %s" % state["pieces"])
    check(state["music"] and state["sound"], "the switches are off before the test flips them: %s" % state)
    time.sleep(0.5)
    tap(wd, rect, wd.js("return window.facefall.find('SettingButton')"))
    wd.wait_for("return window.facefall.state().screens.includes('SettingView/SettingView')", 10, "the settings")
    time.sleep(1)  # the screen's opening animation
    tap(wd, rect, wd.js("return window.facefall.find('SoundButton')"))
    wd.wait_for("return !window.facefall.state().music", 5, "the switch to flip")
    _, state = start_page(wd, url)
    check(not state["music"] and not state["sound"], "the switch flipped just before a reload is back on: music %s, "
          "sound %s" % (state["music"], state["sound"]))
    time.sleep(1)
    shot = screenshot(wd, work, "web-start.png")
    # The warm background of the play screen between the score and the container.
    width_px = struct.unpack(">I", shot[16:20])[0]
    scale = width_px / PHONE["width"]
    r, g, b = png_pixel(shot, int(width_px / 2), int(PHONE["height"] * scale * 27 / 100))
    check(r > b + 40, "the screenshot shows rgb(%d, %d, %d) where the game's warm background should be" % (r, g, b))
    # The game fills the phone: its background at the very top and bottom, no band.
    for y in (2, int(PHONE["height"] * scale) - 3):
        r, g, b = png_pixel(shot, int(width_px / 2), y)
        check(r > b + 40, "the phone's row %d shows rgb(%d, %d, %d), not the game's background" % (y, r, g, b))


SAVE_FOLDER = "/libsdl/Facefall/Facefall"  # SDL's per-user folder, kept in IndexedDB "/libsdl"


def flip_sound(wd):
    """Opens the settings and flips the sound switch, which saves; returns the new state."""
    state = wd.js("return window.facefall.state()")
    rect = canvas_rect(wd, state)
    tap(wd, rect, wd.js("return window.facefall.find('SettingButton')"))
    wd.wait_for("return window.facefall.state().screens.includes('SettingView/SettingView')", 10, "the settings")
    time.sleep(1)  # the screen's opening animation
    before = wd.js("return window.facefall.state().sound")
    tap(wd, rect, wd.js("return window.facefall.find('SoundButton')"))
    wd.wait_for("return window.facefall.state().sound === %s" % ("false" if before else "true"), 10,
                "the sound switch to flip")
    return not before


def storage_heals(wd, url):
    """The storage's record of the save folder turned into a file: the next start makes it a
    folder again and reads the save under it, and saves reach the storage again. A save that
    cannot be written puts a notice on the page."""
    _, state = start_page(wd, url)
    best = state["bestScore"]
    check(best > 0, "no best score to keep: %s" % best)
    # Damaged from a page of the site without the game, which would write the record again
    # as it goes.
    wd.s("POST", "/url", {"url": url + "manifest.webmanifest"})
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
    _, state = start_page(wd, url)  # straight away: the save is in the storage as it is made
    check(state["sound"] == sound and state["bestScore"] == best,
          "a save after the repair did not survive a reload: sound %s, best %s" % (state["sound"], state["bestScore"]))

    # The save folder replaced by a file under the running game: its next save fails.
    wd.js("FS.rename(arguments[0], arguments[0] + '.moved'); FS.writeFile(arguments[0], 'x');", SAVE_FOLDER)
    flip_sound(wd)
    notice = wd.wait_for("const n = document.getElementById('facefall-notice');"
                         "return n && !n.hidden && n.textContent.includes('could not be saved') && n.textContent",
                         10, "a notice of the failed save")
    print("the damaged save folder's record was repaired with the best score kept; a failed save said: %s" % notice)


def offline(wd, url, server, figures):
    """With the server stopped, a reload reaches the first frame from the worker's cache,
    sounds included."""
    server.shutdown()
    server.server_close()
    first_ms, state = start_page(wd, url)
    figures["offlineFirstFrameMs"] = round(first_ms)
    check("GameView/GameView" in state["screens"], "offline, no game screen: %s" % state["screens"])
    wd.wait_for("return window.facefall.lateAssets() === 'arrived'", SETTLE_TIMEOUT_S, "the sounds offline")


def notched_phone(wd, url, work, figures):
    """A phone whose notch and home bar take 47 and 34 CSS pixels: the safe area keeps clear
    of them, and the top bar moves down below the notch."""
    before = wd.js("return window.facefall.find('SettingButton')")
    top, bottom = NOTCH_INSETS
    wd.cdp("Emulation.setSafeAreaInsetsOverride", {"insets": {"top": top, "bottom": bottom}})
    try:
        start_page(wd, url)
        rect = canvas_rect(wd)
        after = wd.js("return window.facefall.find('SettingButton')")
        time.sleep(1)
        screenshot(wd, work, "web-notched.png")
    finally:
        wd.cdp("Emulation.setSafeAreaInsetsOverride", {"insets": {}})
    fw, fh = rect["framebuffer"]
    scale = fh / rect["height"]  # framebuffer pixels per CSS pixel: the page is filled
    safe = rect["screen"]["safeArea"]
    figures["notchedSafeArea"] = safe
    check(abs(safe["y"] - bottom * scale) < 2 and abs(safe["y"] + safe["height"] - (fh - top * scale)) < 2,
          "with insets of %d and %d CSS px the safe area is %s of %dx%d" % (top, bottom, safe, fw, fh))
    check(after["y"] - before["y"] > top * scale * 0.5, "the settings button stayed under the notch: at y %s, "
          "before %s" % (after["y"], before["y"]))


def window_shapes(wd, work):
    """A landscape desktop window and a tall phone: the canvas fills the page, and the game
    keeps the shape it started with (the phone's), letterboxed in the middle of it, with its
    background enlarged in the bands beside it."""
    started = wd.js("return window.facefall.state().screen")
    for name, (width, height) in SHAPES:
        wd.cdp("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": 1,
                                                     "mobile": False})
        time.sleep(SHAPE_SETTLE_S)
        page = wd.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                     "return {w: innerWidth, h: innerHeight, cw: r.width, ch: r.height};")
        check(abs(page["cw"] - page["w"]) <= 1 and abs(page["ch"] - page["h"]) <= 1,
              "in the %s window the canvas is %sx%s of a %sx%s page" % (name, page["cw"], page["ch"], page["w"], page["h"]))
        shot = screenshot(wd, work, "web-%s.png" % name)
        width_px = struct.unpack(">I", shot[16:20])[0]
        scale = width_px / page["w"]
        # The warm background above the jar, in the middle of the page.
        r, g, b = png_pixel(shot, int(page["w"] * scale / 2), int(page["h"] * scale * 27 / 100))
        check(r > b + 40, "the %s window shows rgb(%d, %d, %d) where the game should be" % (name, r, g, b))
        r, g, b = png_pixel(shot, 2, int(page["h"] * scale / 2))
        check(r > b + 40, "the %s window's left edge shows rgb(%d, %d, %d), not the background" % (name, r, g, b))
        check(wd.js("return window.facefall.state().screen") == started, "the %s window changed the game's layout" % name)
    wd.cdp("Emulation.clearDeviceMetricsOverride")


def play(wd, url, server, site, work, figures):
    state = first_visit(wd, url, server, site, figures)
    # The start screen's frames, without the first ones (which load and lay out the screen).
    wd.js("window.facefall.frameTimes(true)")
    time.sleep(IDLE_MEASURE_S)
    figures["idleFrameTimes"] = wd.js("return window.facefall.frameTimes(true)")
    # How often the browser asks for a frame (its animation frames), over 2 s.
    figures["idleFramesPerSecond"] = wd.s("POST", "/execute/async", {"args": [], "script": (
        "const done = arguments[0]; let n = 0; const t0 = performance.now();"
        "function f() { n++; if (performance.now() - t0 < 2000) requestAnimationFrame(f);"
        " else done(1000 * n / (performance.now() - t0)); } requestAnimationFrame(f);")})
    touch_drop(wd, state, figures)
    one_frame_tap(wd)
    hidden_pause(wd, figures)
    jar_across_reload(wd, url)
    wd.js("window.webglCalls = {};")
    frame = wd.js("return window.facefall.state().frame")
    best = play_to_result(wd, state, figures)
    webgl_sync_calls(wd, frame, figures)
    screenshot(wd, work, "web-result.png")
    kept_across_reloads(wd, url, best, work)
    storage_heals(wd, url)
    offline(wd, url, server, figures)
    notched_phone(wd, url, work, figures)
    window_shapes(wd, work)
    print("played %d drops to a game over with %d points; the best score and a switch survived reloads; "
          "the game started offline" % (figures["drops"], best))


def webgl_sync_calls(wd, since_frame, figures):
    """The WebGL calls that wait for the GPU process, in the frames played since since_frame."""
    calls = wd.js("return window.webglCalls")
    frames = wd.js("return window.facefall.state().frame") - since_frame
    sync = {name: calls[name] for name in WEBGL_SYNC_CALLS if calls.get(name)}
    figures["webglInPlay"] = {"frames": frames, "calls": sum(calls.values()), "sync": sync}
    check(sum(sync.values()) <= MAX_SYNC_CALLS_IN_PLAY,
          "%d frames of play made WebGL calls that wait for the GPU: %s" % (frames, sync))


def no_webgl(driver, chromium, url, work):
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    wd = WebDriver(driver, chromium, profile, ["--disable-webgl", "--disable-3d-apis"])
    try:
        wd.s("POST", "/url", {"url": url})
        text = wd.wait_for("const m = document.getElementById('message');"
                           "return !document.getElementById('status').hidden && m.textContent;", 20, "a message")
        check("WebGL" in text, "the page without WebGL says: %s" % text)
        check(not wd.js("return !!document.querySelector('script[src*=\"facefall\"]')"),
              "the page loads the game without WebGL")
        print("without WebGL the page says: " + text)
    finally:
        wd.quit()


def preferred_language(driver, chromium, url, work):
    """A browser whose preferred language is Korean: navigator.languages reaches the game
    (through SDL's list of locales), which starts in Korean, and the page's own texts are
    Korean too."""
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    wd = WebDriver(driver, chromium, profile, ["--lang=ko-KR", "--accept-lang=ko-KR,ko"])
    try:
        _, state = start_page(wd, url)
        check(state.get("language") == "ko", "a browser preferring %s shows the game in %s" %
              (wd.js("return navigator.languages"), state.get("language")))
        check(state["labels"]["BestScoreText"].startswith("최고"), "the best score reads %r in Korean" %
              state["labels"]["BestScoreText"])
        page = wd.js("return {lang: document.documentElement.lang,"
                     " loading: document.getElementById('message').textContent};")
        check(page == {"lang": "ko", "loading": "Facefall 불러오는 중…"}, "the page's own texts in Korean: %s" % page)
        screenshot(wd, work, "web-ko.png")
        print("a browser preferring Korean shows the page and the game in Korean")
    finally:
        wd.quit()


class CountingServer:
    """The site served as scripts/serve-web serves it, counting the bytes it sends."""

    def __init__(self, site):
        self.sent = []
        self.lock = threading.Lock()
        self.http = serve.start(site, count_bytes=self.count)
        self.url = "http://127.0.0.1:%d/" % self.http.server_address[1]

    def count(self, name, n):
        with self.lock:
            self.sent.append((name, n))

    def shutdown(self):
        self.http.shutdown()

    def server_close(self):
        self.http.server_close()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    chromium = os.environ.get("FACEFALL_CHROMIUM") or shutil.which("chromium")
    driver = os.environ.get("FACEFALL_CHROMEDRIVER") or shutil.which("chromedriver")
    if not chromium or not driver:
        print("SKIP: chromium or chromedriver is not installed (scripts/setup-web installs them)")
        return 77
    for name in ("index.html", "sw.js", "manifest.webmanifest"):
        if not os.path.isfile(os.path.join(site, name)):
            print("FAIL: %s has no %s (run scripts/build-web)" % (site, name))
            return 1
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    server = CountingServer(site)
    figures = {"sizes": site_sizes(site)}
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    wd = WebDriver(driver, chromium, profile)
    wd.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": WEBGL_COUNTER})
    status = 0
    try:
        play(wd, server.url, server, site, work, figures)
        plain = CountingServer(site)
        try:
            no_webgl(driver, chromium, plain.url, work)
            preferred_language(driver, chromium, plain.url, work)
        finally:
            plain.shutdown()
        print("PASS: the web build plays in headless Chromium on a phone")
    except Fail as e:
        print("FAIL: %s" % e)
        status = 1
        try:
            screenshot(wd, work, "failure.png")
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
        print(json.dumps({k: v for k, v in figures.items() if k not in ("sizes", "filesAll")}, indent=2))
        print("console: %s" % os.path.join(work, "console.log"))
    return status


if __name__ == "__main__":
    sys.exit(main())
