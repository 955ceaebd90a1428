#!/usr/bin/env python3
"""The web build's figures on an emulated phone, for one build or several side by side.

    bench/web.py [--before SITE] [--after SITE] [--rates 1,4,6] [--dprs 3,1] [--drops N]
                 [--json FILE]

Each SITE is a folder with the page's index.html (build/web/site of this tree by default for
--after; --before names an older build, e.g. its build/web). Every build is served as
scripts/serve-web serves it (web/serve.py; a build without compressed copies is gzipped as
it goes, as a plain web server would), and played in headless Chromium through chromedriver
on a 390 × 844 phone with touch at each device pixel ratio of --dprs, slowed down by DevTools'
CPU throttling (Emulation.setCPUThrottlingRate) at each rate of --rates, a fresh browser
profile for every run; the builds take turns, so both meet the machine's load alike.
A run measures:

  first frame      ms from the navigation to the game's first drawn frame
  bytes first      bytes downloaded before the first frame, as served (the page's timings)
  bytes all        bytes the server sent during the visit (a service worker's included)
  idle fps         animation frames a second on the start screen, over 3 s
  play fps         animation frames a second while --drops pieces are dropped by touch, one
                   every DROP_INTERVAL_S; dropped is the share of frame intervals over 1.5 × 1/60 s
  engine p50/p95   the engine's frame (Engine::RunFrame, window.facefall.frameTimes) in play
  main/frame       the page's main-thread task time (DevTools' Performance.getMetrics
                   TaskDuration) in play, per animation frame: engine, WebGL calls, audio
  sync GL/frame    synchronous WebGL queries in play per frame (checkFramebufferStatus,
                   getError, readPixels and the others of the browser test's WEBGL_SYNC_CALLS)

Prints a table (Markdown) and writes every figure to --json (default
build/web/bench/web-bench.json). Standard library only; needs chromium and chromedriver
(scripts/setup-web).
"""

import argparse
import json
import os
import shutil
import statistics
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "web"))
import browser_test as bt  # noqa: E402 (the browser test's WebDriver client and helpers)
import serve  # noqa: E402

PHONE_CSS = (390, 844)
DROP_INTERVAL_S = 0.6
IDLE_S = 3
SETTLE_TIMEOUT_S = 120
FRAME_S = 1 / 60
# A frame interval over this many frame times is a dropped frame.
DROPPED_FRAME_FACTOR = 1.5

# Before the page runs: counts the synchronous WebGL queries (the browser test's list of them)
# and records animation frames.
PROBE = """
window.benchSyncGl = 0;
for (const proto of [WebGLRenderingContext.prototype, window.WebGL2RenderingContext && WebGL2RenderingContext.prototype]) {
  if (!proto) continue;
  for (const name of SYNC_CALLS) {
    const original = proto[name];
    proto[name] = function () { window.benchSyncGl++; return original.apply(this, arguments); };
  }
}
window.benchFrames = [];
(function frame(t) { window.benchFrames.push(t); requestAnimationFrame(frame); })(performance.now());
""".replace("SYNC_CALLS", json.dumps(list(bt.WEBGL_SYNC_CALLS)))


def task_seconds(wd):
    metrics = wd.cdp("Performance.getMetrics")["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def frame_stats(times):
    """fps and the dropped share of animation frame timestamps (ms)."""
    intervals = [b - a for a, b in zip(times, times[1:])]
    if not intervals:
        return {"fps": 0, "dropped": 0, "frames": 0}
    span = (times[-1] - times[0]) / 1000
    dropped = sum(1 for i in intervals if i > DROPPED_FRAME_FACTOR * FRAME_S * 1000)
    return {"fps": round(len(intervals) / span, 1), "dropped": round(dropped / len(intervals), 3),
            "frames": len(intervals)}


def one_run(driver, chromium, site, rate, dpr, drops, work):
    sent = []
    lock = threading.Lock()

    def count(name, n):
        with lock:
            sent.append(n)

    server = serve.start(site, count_bytes=count, compress_missing=True)
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    wd = bt.WebDriver(driver, chromium, profile,
                      phone={"width": PHONE_CSS[0], "height": PHONE_CSS[1], "pixelRatio": float(dpr)})
    out = {"rate": rate, "dpr": dpr}
    try:
        wd.cdp("Performance.enable")
        wd.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE})
        wd.cdp("Emulation.setCPUThrottlingRate", {"rate": rate})
        wd.s("POST", "/url", {"url": url})
        out["firstFrameMs"] = round(wd.wait_for("return window.facefall && window.facefall.firstFrameMs",
                                                SETTLE_TIMEOUT_S, "the first frame"))
        out["bytesFirst"] = wd.js(
            "const first = window.facefall.firstFrameMs, nav = performance.getEntriesByType('navigation')[0];"
            "let n = nav.encodedBodySize;"
            "for (const e of performance.getEntriesByType('resource')) if (e.responseEnd <= first) n += e.encodedBodySize;"
            "return n;")
        # What comes after the first frame: the bytes stop moving for 2 s.
        last, still_since, deadline = -1, time.time(), time.time() + SETTLE_TIMEOUT_S
        while time.time() < deadline:
            with lock:
                total = sum(sent)
            if total != last:
                last, still_since = total, time.time()
            elif time.time() - still_since > 2:
                break
            time.sleep(0.2)
        out["bytesAll"] = last

        wd.js("window.facefall.frameTimes(true); window.benchFrames = [];")
        time.sleep(IDLE_S)
        out["idle"] = frame_stats(wd.js("return window.benchFrames"))

        state = wd.js("return window.facefall.state()")
        if wd.js("return !!window.facefall.screen"):
            rect = bt.canvas_rect(wd, state)
        else:  # an older page: the design's framebuffer
            rect = wd.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                         "return {left: r.left, top: r.top, width: r.width, height: r.height};")
            rect["framebuffer"] = (1080, 1920)
        wd.js("window.facefall.frameTimes(true); window.benchFrames = []; window.benchSyncGl = 0;")
        tasks0 = task_seconds(wd)
        for _ in range(drops):
            state = wd.js("return window.facefall.state()")
            if state["gameOver"]:
                break
            if any(p["current"] and not p["dropped"] for p in state["pieces"]):
                wd.actions("touch", bt.drop_steps(rect, state, bt.column_to_fill(state)))
            time.sleep(DROP_INTERVAL_S)
        tasks = task_seconds(wd) - tasks0
        frames = wd.js("return window.benchFrames")
        play = frame_stats(frames)
        engine = wd.js("return window.facefall.frameTimes()")
        sync_gl = wd.js("return window.benchSyncGl")
        out["play"] = play
        out["engineP50Ms"] = round(engine.get("p50Ms", 0), 2)
        out["engineP95Ms"] = round(engine.get("p95Ms", 0), 2)
        out["mainPerFrameMs"] = round(1000 * tasks / max(1, play["frames"]), 2)
        out["syncGlPerFrame"] = round(sync_gl / max(1, play["frames"]), 2)
    finally:
        wd.quit()
        server.shutdown()
        server.server_close()
    return out


def table(results, names):
    """The figures of each build side by side: the bytes once (they depend on neither the
    throttling nor the pixel ratio), the rest for each pixel ratio and rate."""
    def run_of(name, rate, dpr):
        return next((r for r in results[name] if r["rate"] == rate and r["dpr"] == dpr and "play" in r), None)

    head = ["| figure | " + " | ".join(names) + " |", "|---|" + "---|" * len(names)]
    rows = list(head)
    for label, key in (("bytes before the first frame", "bytesFirst"), ("bytes in all", "bytesAll")):
        cells = []
        for name in names:
            run = next((r for r in results[name] if "play" in r), None)
            cells.append("{:,}".format(run[key]) if run else "–")
        rows.append("| %s | %s |" % (label, " | ".join(cells)))
    rows.append("")
    rows += ["| figure | CPU | DPR | " + " | ".join(names) + " |", "|---|---|---|" + "---|" * len(names)]
    keys = sorted({(r["rate"], r["dpr"]) for runs in results.values() for r in runs}, key=lambda k: (-k[1], k[0]))
    figures = (("first frame, ms", lambda r: r["firstFrameMs"]),
               ("idle fps", lambda r: r["idle"]["fps"]),
               ("play fps (frames dropped)", lambda r: "%s (%.0f %%)" % (r["play"]["fps"], 100 * r["play"]["dropped"])),
               ("engine frame p50 / p95, ms", lambda r: "%s / %s" % (r["engineP50Ms"], r["engineP95Ms"])),
               ("main thread per frame (mean), ms", lambda r: r["mainPerFrameMs"]),
               ("sync WebGL calls per frame", lambda r: r["syncGlPerFrame"]))
    for label, get in figures:
        for rate, dpr in keys:
            cells = [str(get(run)) if run else "–" for run in (run_of(n, rate, dpr) for n in names)]
            rows.append("| %s | ×%g | %g | %s |" % (label, rate, dpr, " | ".join(cells)))
    return "\n".join(rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--before", help="an older build's site folder (with index.html)")
    parser.add_argument("--after", default=os.path.join(HERE, "..", "build", "web", "site"))
    parser.add_argument("--rates", default="1,4,6")
    parser.add_argument("--dprs", default="3,1")
    parser.add_argument("--drops", type=int, default=15)
    parser.add_argument("--json", default=os.path.join(HERE, "..", "build", "web", "bench", "web-bench.json"))
    args = parser.parse_args()
    chromium, driver = shutil.which("chromium"), shutil.which("chromedriver")
    if not chromium or not driver:
        print("web bench: chromium and chromedriver are needed (scripts/setup-web)", file=sys.stderr)
        return 2
    builds = [("before", args.before)] if args.before else []
    builds.append(("after", args.after))
    for name, site in builds:
        if not os.path.isfile(os.path.join(site, "index.html")):
            print("web bench: %s has no index.html (%s)" % (site, name), file=sys.stderr)
            return 2
    rates = [float(r) for r in args.rates.split(",")]
    dprs = [float(d) for d in args.dprs.split(",")]
    work = tempfile.mkdtemp(prefix="facefall-web-bench-")
    results = {name: [] for name, _ in builds}
    try:
        for dpr in dprs:
            for rate in rates:
                for name, site in builds:  # the builds take turns
                    try:
                        run = one_run(driver, chromium, os.path.abspath(site), rate, dpr, args.drops, work)
                    except bt.Fail as e:
                        run = {"rate": rate, "dpr": dpr, "failed": str(e)}
                    results[name].append(run)
                    print("%s ×%g DPR %g: %s" % (name, rate, dpr, json.dumps(run)), flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.dirname(os.path.abspath(args.json)), exist_ok=True)
    with open(args.json, "w") as f:
        json.dump({"builds": dict(builds), "runs": results}, f, indent=2)
    print()
    print(table(results, [name for name, _ in builds]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
