#!/usr/bin/python3
"""How the browser version runs: frame times, memory, download size and time to the home screen.

    bench/web_bench.py BUILD_WEB_DIR [--seed N] [--loads 3] [--max-seconds 480] [--strict]

In headless Chromium on the software renderer (SwiftShader), from a local server:
- frame times: the game's own per-frame work (tortivo.frameTimes()) while the autoplay plays a
  cake in real time, each frame counted once, as p50/p90/p99;
- memory: the wasm heap (tortivo.memoryBytes()) and the JavaScript heap, the largest seen;
- size: every file of the page folder, and the sum;
- first load: from navigation to the game's first screen (the splash: page, program and pack
  in), and tortivo.homeMs (to the home screen's first frame, which includes the splash's own
  seconds); medians of cold loads, each with a fresh profile (nothing cached, no service worker).
The goals are printed beside the numbers; --strict exits 1 when one is missed.
"""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
import cdp  # noqa: E402

GOAL_P90_MS = 8.0
GOAL_MEMORY_MB = 150.0
GOAL_FIRST_LOAD_S = 3.0

# Counts the page's animation frames, so that each sample of the game's recent frame times
# takes only the frames that came since the one before.
FRAME_COUNTER = """(() => {
  if (window.__benchFrames !== undefined) return true;
  window.__benchFrames = 0;
  const tick = () => { window.__benchFrames++; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  return true;
})()"""

SAMPLE = """({frames: window.__benchFrames, times: tortivo.frameTimes(), wasm: tortivo.memoryBytes(),
  js: performance.memory ? performance.memory.usedJSHeapSize : null, title: document.title,
  screen: tortivo.screen()})"""


def percentile(values, p):
    if not values:
        return float("nan")
    s = sorted(values)
    k = (len(s) - 1) * p / 100
    lo, hi = int(k), min(int(k) + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (k - lo)


def sizes(build_web):
    rows = []
    for root, _, files in os.walk(build_web):
        for f in files:
            path = os.path.join(root, f)
            rows.append((os.path.relpath(path, build_web), os.path.getsize(path)))
    return sorted(rows, key=lambda r: -r[1])


# When the game's first screen (the splash) is up: the page, the program and the pack are in.
FIRST_SCREEN = """(() => {
  const look = () => {
    let s = "";
    try { s = window.tortivo ? window.tortivo.screen() : ""; } catch (e) { /* not yet */ }
    if (s) window.__benchFirstScreenMs = performance.now(); else requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
})();"""


def first_loads(server, loads):
    """[(ms to the first screen, ms to the home screen)] of cold loads."""
    out = []
    for _ in range(loads):
        with cdp.Browser() as b:  # a fresh profile each time: a cold load
            page = b.new_page()
            page.add_init_script(FIRST_SCREEN)
            page.goto(server.url + "index.html?mute", timeout=120)
            home = page.wait_for("window.tortivo && tortivo.homeMs", 120, interval=0.1, what="tortivo.homeMs")
            first = page.eval("window.__benchFirstScreenMs || null")
            out.append((float(first) if first else float("nan"), float(home)))
    return out


def frames(server, seed, max_seconds):
    times, wasm, js, screens = [], 0, 0, []
    with cdp.Browser(extra_flags=["--enable-precise-memory-info"]) as b:
        page = b.new_page(server.url + f"index.html?autoplay&mute&seed={seed}")
        page.wait_for("typeof window.tortivo === 'object' && window.tortivo !== null", 120, what="window.tortivo")
        page.eval(FRAME_COUNTER)
        seen = page.eval("window.__benchFrames")
        t0 = time.monotonic()
        title = ""
        while time.monotonic() - t0 < max_seconds:
            time.sleep(1.0)
            s = page.eval(SAMPLE)
            new = s["frames"] - seen
            seen = s["frames"]
            if new > 0 and s["times"]:
                times.extend(s["times"][-new:])
            wasm = max(wasm, s["wasm"] or 0)
            js = max(js, s["js"] or 0)
            if not screens or screens[-1] != s["screen"]:
                screens.append(s["screen"])
            title = s["title"]
            if title.startswith("Tortivo:"):
                break
        played = time.monotonic() - t0
    return times, wasm, js, screens, title, played


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build_web")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--loads", type=int, default=3)
    ap.add_argument("--max-seconds", type=float, default=480, help="the longest the cake is watched")
    ap.add_argument("--strict", action="store_true", help="exit 1 when a goal is missed")
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.build_web, "index.html")):
        print(f"web_bench: no index.html in {a.build_web}", file=sys.stderr)
        return 2

    rows = sizes(a.build_web)
    print("download size")
    for name, n in rows:
        print(f"  {name:<32} {n / 1024:>10.1f} KiB")
    total = sum(n for _, n in rows)
    print(f"  {'all':<32} {total / 1024:>10.1f} KiB ({total / 1e6:.2f} MB)")

    with cdp.StaticServer(a.build_web) as server:
        loads = first_loads(server, a.loads)
        times, wasm, js, screens, title, played = frames(server, a.seed, a.max_seconds)

    first_s = statistics.median(f for f, _ in loads) / 1000
    home_s = statistics.median(h for _, h in loads) / 1000
    p50, p90, p99 = (percentile(times, p) for p in (50, 90, 99))
    memory_mb = wasm / 2**20
    print()
    print(f"cake (seed {a.seed}, real time): {len(times)} frames in {played:.0f} s, "
          f"ended with {title!r}; screens {' > '.join(x or '-' for x in screens)}")
    if not title.startswith("Tortivo:"):
        print(f"  (watched for the first {a.max_seconds:.0f} s only)")
    goals = [
        ("frame p50", f"{p50:.2f} ms", None),
        ("frame p90", f"{p90:.2f} ms", p90 <= GOAL_P90_MS, f"<= {GOAL_P90_MS:g} ms"),
        ("frame p99", f"{p99:.2f} ms", None),
        ("wasm heap", f"{memory_mb:.1f} MiB", memory_mb <= GOAL_MEMORY_MB, f"<= {GOAL_MEMORY_MB:g} MiB"),
        ("JS heap", f"{js / 2**20:.1f} MiB" if js else "n/a", None),
        ("first load", f"{first_s:.2f} s to the first screen (median of {', '.join(f'{f / 1000:.2f}' for f, _ in loads)})",
         first_s <= GOAL_FIRST_LOAD_S, f"<= {GOAL_FIRST_LOAD_S:g} s"),
        # The splash stands its own seconds before the home screen, whatever the load.
        ("home", f"{home_s:.2f} s to the home screen (median of {', '.join(f'{h / 1000:.2f}' for _, h in loads)})", None),
        ("download", f"{total / 1e6:.2f} MB", None),
    ]
    missed = 0
    print()
    print(f"{'':<12} {'measured':<58} goal")
    for g in goals:
        name, value, ok = g[0], g[1], g[2]
        if ok is None:
            print(f"{name:<12} {value:<58}")
        else:
            missed += not ok
            print(f"{name:<12} {value:<58} {g[3]} {'met' if ok else 'MISSED'}")
    if not times:
        print("no frame times were sampled", file=sys.stderr)
        return 1
    return 1 if a.strict and missed else 0


if __name__ == "__main__":
    sys.exit(main())
