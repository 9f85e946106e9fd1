#!/usr/bin/python3
"""The browser version's checks, in headless Chromium against build/web/ served locally.

    tests/web/run_web_tests.py BUILD_WEB_DIR DESKTOP_PROGRAM [--only NAME,...] [--keep DIR]

Each check prints "ok NAME" or "FAIL NAME: why"; the exit code is 1 when any failed. The
desktop program (its --headless --autoplay --shots) is the reference for the screenshots.
--keep DIR keeps the screenshots that were compared (web and desktop) and their differences.
"""

import argparse
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import cdp  # noqa: E402
import png  # noqa: E402

# (seed, fruit, shape, table, candle): every fruit but one, plain shapes and the ones behind
# the video popup (2, 4, 6), tables and candles from both ends.
CAKES = [
    (3, 2, 4, 5, 3),
    (1, 1, 1, 1, 1),
    (7, 3, 6, 10, 10),
    (11, 5, 7, 3, 8),
]
SHOTS_CAKE = CAKES[0]

# A 2-core machine plays a fast cake in 30 to 90 s; the splash and the pack come first.
CAKE_TIMEOUT = 180
START_TIMEOUT = 60
SHOT_RMSE_LIMIT = 0.03


class CheckFailed(Exception):
    pass


def cake_query(seed, fruit, shape, table, candle):
    return f"seed={seed}&fruit={fruit}&shape={shape}&table={table}&candle={candle}"


def wait_done(page, timeout):
    """Waits for the autoplay's final title; fails with the page's own reason."""
    title = page.wait_for("document.title.startsWith('Tortivo:') && document.title", timeout,
                          interval=0.5, what="the autoplay's end")
    if title != "Tortivo: done":
        raise CheckFailed(title)
    return title


def wait_started(page, timeout=START_TIMEOUT):
    page.wait_for("typeof window.tortivo === 'object' && window.tortivo !== null", timeout,
                  what="window.tortivo")


def wait_screen(page, want, timeout):
    return page.wait_for(f"window.tortivo && tortivo.screen() === {want!r}", timeout,
                         what=f"the screen {want}")


class Run:
    def __init__(self, build_web, desktop, keep):
        self.build_web = os.path.abspath(build_web)
        self.desktop = desktop
        self.keep = keep
        self.server = cdp.StaticServer(self.build_web)
        self.results = []
        self.web_shots = None  # {name: png bytes} of the shots cake, from the cakes check
        self.shots_error = None

    def page(self, browser, query):
        return browser.new_page(self.server.url + "index.html?" + query)

    # ------------------------------------------------------------------ a. whole cakes
    def check_cakes(self):
        failures = []
        with cdp.Browser() as b:
            for cake in CAKES:
                shots = cake == SHOTS_CAKE
                # The shots cake names the host's network, as the desktop's run does: whether
                # an ad is due (and shot) must not hang on the two programs' defaults.
                q = "autoplay&fast&mute&" + cake_query(*cake) + ("&shots&online" if shots else "")
                t0 = time.monotonic()
                page = self.page(b, q)
                try:
                    wait_done(page, CAKE_TIMEOUT)
                    if shots:
                        try:
                            self.web_shots = self.fetch_shots(page)
                        except (CheckFailed, cdp.CdpError) as e:  # the shots check's to report
                            self.shots_error = str(e)
                    print(f"  cake {cake_query(*cake)}: done in {time.monotonic() - t0:.0f} s", flush=True)
                except (CheckFailed, cdp.CdpError) as e:
                    failures.append(f"{cake_query(*cake)}: {e}")
                finally:
                    b.send("Target.closeTarget", {"targetId": page.target})
        if failures:
            raise CheckFailed("; ".join(failures))

    def fetch_shots(self, page):
        names = page.eval("tortivo.shots()")
        if not isinstance(names, list) or not names:
            raise CheckFailed(f"tortivo.shots() gave {names!r} after a cake with shots")
        out = {}
        for n in names:
            data = page.eval(f"tortivo.shot({n!r})")
            if not isinstance(data, str) or not data:
                raise CheckFailed(f"tortivo.shot({n!r}) gave no picture")
            out[n] = base64.b64decode(data)
        return out

    # ------------------------------------------------------------------ b. screenshots
    def check_shots(self):
        if self.shots_error:
            raise CheckFailed(self.shots_error)
        if self.web_shots is None:
            raise CheckFailed("the shots cake did not finish in the browser: nothing to compare")
        ref = tempfile.mkdtemp(prefix="tortivo-desktop-shots-")
        data = tempfile.mkdtemp(prefix="tortivo-desktop-data-")
        try:
            seed, fruit, shape, table, candle = SHOTS_CAKE
            cmd = [self.desktop, "--headless", "--autoplay", "--mute", "--seed", str(seed), "--fruit", str(fruit),
                   "--shape", str(shape), "--table", str(table), "--candle", str(candle),
                   "--online", "--shots", ref, "--data-dir", data, "--pictures-dir", data]
            r = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
            if r.returncode != 0:
                last = (r.stderr or r.stdout).strip().splitlines()[-1:] or ["no output"]
                raise CheckFailed(f"the desktop autoplay exited {r.returncode}: {last[0]}")
            desk = sorted(f for f in os.listdir(ref) if f.endswith(".png"))
            web = sorted(self.web_shots)
            problems = []
            if desk != web:
                problems.append(f"the shots are not the desktop's: web {web}, desktop {desk}")
            # Paired by what they show, so that one shot too many or too few costs one line,
            # not every shot after it.
            web_by_sight = {shows(n): n for n in web}
            for name in desk:
                if shows(name) not in web_by_sight:
                    continue
                web_name = web_by_sight[shows(name)]
                with open(os.path.join(ref, name), "rb") as f:
                    d_png = f.read()
                try:
                    w_img, d_img = png.decode(self.web_shots[web_name]), png.decode(d_png)
                    e = png.rmse(w_img, d_img)
                except png.PngError as err:
                    problems.append(f"{name}: {err}")
                    print(f"  {name}: {err}")
                    continue
                verdict = "" if e <= SHOT_RMSE_LIMIT else f"  over {SHOT_RMSE_LIMIT}"
                print(f"  {name}: RMSE {e:.4f}{verdict}", flush=True)
                if e > SHOT_RMSE_LIMIT:
                    problems.append(f"{name} RMSE {e:.4f}")
                if self.keep:
                    self.keep_pair(name, self.web_shots[web_name], d_png)
            if problems:
                raise CheckFailed("; ".join(problems))
        finally:
            shutil.rmtree(ref, ignore_errors=True)
            shutil.rmtree(data, ignore_errors=True)

    def keep_pair(self, name, web_png, desk_png):
        os.makedirs(self.keep, exist_ok=True)
        stem = name[:-4]
        with open(os.path.join(self.keep, stem + "-web.png"), "wb") as f:
            f.write(web_png)
        with open(os.path.join(self.keep, stem + "-desktop.png"), "wb") as f:
            f.write(desk_png)

    # ------------------------------------------------------------------ c. a stage by touch
    def check_touch(self):
        """The tasting stage by the finger alone: bites leave holes in the cake and blow the
        candle out, then the menu's Home button leads back to the home screen."""
        with cdp.Browser() as b:
            page = self.page(b, "stage=7&seed=1&mute")
            page.enable_touch()
            wait_started(page)
            wait_screen(page, "Tortivo/7", 60)
            # The cake answers once its entrance is over; the candle is lit by then.
            # (Its box is there from the start, of no size until it bounces in.)
            page.wait_for("(b => b && b.w > 20 && b.h > 20)(tortivo.nodeBox('finalCake'))", 40,
                          what="the cake (finalCake) at its size")
            candle = page.wait_for("tortivo.nodeBox('candle')", 15, what="the candle")
            time.sleep(1.5)
            box = page.eval("tortivo.nodeBox('finalCake')")
            if not box or box["w"] < 20 or box["h"] < 20:
                raise CheckFailed(f"the cake's box is {box}")
            cx, cy = box["x"] + box["w"] / 2, box["y"] + box["h"] / 2
            # Bites around the middle, a finger apart, as a child eats on from the last one.
            spots = [(cx, cy), (cx - box["w"] * 0.15, cy), (cx + box["w"] * 0.15, cy + box["h"] * 0.1)]
            before = png.decode(page.screenshot())
            for x, y in spots:
                page.tap(x, y)
                time.sleep(0.8)
            time.sleep(1.5)  # the crumbs settle, the candle's puff is over
            after = png.decode(page.screenshot())
            changed = [changed_near(before, after, x, y, radius=max(6, box["w"] * 0.02)) for x, y in spots]
            if not all(changed):
                raise CheckFailed(f"bites left no mark on the cake at {[s for s, c in zip(spots, changed) if not c]}")
            # The first bite blows the candle out: gone from the scene, or at least from the
            # picture where its flame was (a hidden node may still have a box).
            if page.eval("tortivo.nodeBox('candle')") is not None and not changed_near(
                    before, after, candle["x"] + candle["w"] / 2, candle["y"] + candle["h"] * 0.25,
                    radius=max(3, candle["w"] / 3)):
                raise CheckFailed("the candle still burns after the first bite")
            # Home through the menu, by the finger too.
            menu = page.wait_for("tortivo.nodeBox('menuButton')", 10, what="the menu button")
            page.tap(menu["x"] + menu["w"] / 2, menu["y"] + menu["h"] / 2)
            home = page.wait_for("tortivo.nodeBox('homeButton')", 10, what="the Home button after the menu")
            time.sleep(1.0)  # it unfolds; a tap lands on it where it stops
            home = page.eval("tortivo.nodeBox('homeButton')") or home
            page.tap(home["x"] + home["w"] / 2, home["y"] + home["h"] / 2)
            wait_screen(page, "MainScreen", 60)

    # ------------------------------------------------------------------ d. reload
    def check_reload(self):
        """A kept cake and the settings outlive a reload (the page's storage is synced)."""
        with cdp.Browser() as b:
            page = self.page(b, "mute")
            wait_started(page)
            wait_screen(page, "MainScreen", 60)
            first = page.eval("tortivo.cakes()")
            if first != 0:
                raise CheckFailed(f"a fresh profile has {first!r} kept cakes")
            # The tasting stage keeps the cake as its entrance ends.
            page.goto(self.server.url + "index.html?stage=7&seed=2&mute")
            wait_started(page)
            wait_screen(page, "Tortivo/7", 60)
            problems = []
            try:
                kept = page.wait_for("tortivo.cakes() >= 1 && tortivo.cakes()", 30, what="a kept cake")
            except cdp.WaitTimeout as e:
                kept = 0
                problems.append(f"no cake was kept at the tasting ({e})")
            stored = {k: page.eval(f"tortivo.stored({k!r})") for k in ("isGameLaunchFirstTime1", "AdScale")}
            if all(v is None for v in stored.values()):
                problems.append(f"none of the settings {list(stored)} was stored while a cake was played")
            time.sleep(2.5)  # the storage reaches IndexedDB a moment later
            page.goto(self.server.url + "index.html?mute")
            wait_started(page)
            wait_screen(page, "MainScreen", 60)
            again = page.eval("tortivo.cakes()")
            if kept and again != kept:
                problems.append(f"{kept} kept cake(s) before the reload, {again!r} after")
            for k, v in stored.items():
                now = page.eval(f"tortivo.stored({k!r})")
                if v is not None and now != v:
                    problems.append(f"the stored {k} was {v!r}, after the reload {now!r}")
            if problems:
                raise CheckFailed("; ".join(problems))

    # ------------------------------------------------------------------ e. offline
    def check_offline(self):
        """Once opened, the page starts with no network: the service worker's cache answers."""
        server = cdp.StaticServer(self.build_web)  # its own, to be stopped
        try:
            with cdp.Browser() as b:
                page = b.new_page(server.url + "index.html?mute")
                wait_started(page)
                wait_screen(page, "MainScreen", 60)
                if not page.eval("'serviceWorker' in navigator"):
                    raise CheckFailed("no service worker support in this browser")
                # ready never settles without a registration: each look gives up after a second.
                page.wait_for("Promise.race([navigator.serviceWorker.ready.then(r => !!r.active),"
                              " new Promise(done => setTimeout(() => done(false), 1000))])", 60,
                              what="an active service worker")
                page.wait_for("!!navigator.serviceWorker.controller", 30,
                              what="the service worker controlling the page")
                server.stop()
                page.set_offline(True)
                # Nothing answers any more but the cache: another address of the same page too.
                page.goto(server.url + "index.html?mute&lang=en", timeout=60)
                wait_started(page)
                wait_screen(page, "MainScreen", 60)
                if page.eval("fetch('index.html?probe=' + Date.now()).then(r => r.ok, () => false)") is not True:
                    raise CheckFailed("the page's own address is not answered from the cache offline")
                gone = page.eval("fetch('not-cached-' + Date.now() + '.txt').then(r => 'answered ' + r.status, () => 'offline')")
                if gone != "offline":
                    raise CheckFailed(f"the network was still there ({gone}): the check proved nothing")
        finally:
            server.stop()

    # ------------------------------------------------------------ h. the photo
    def check_photo(self):
        """The camera button keeps the cake in My cakes and offers the photo as a download."""
        downloads = tempfile.mkdtemp(prefix="tortivo-downloads-")
        try:
            with cdp.Browser() as b:
                b.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
                page = b.new_page(self.server.url + "index.html?stage=7&mute&no-parental-gate")
                wait_started(page)
                wait_screen(page, "Tortivo/7", 60)
                # The panel slides in with the stage: its camera is where it is drawn once it has come.
                page.wait_for("(function(){const b = tortivo.nodeBox('cameraButton');"
                              " return !!b && b.w > 0 && b.y >= 0;})()", 30, what="the camera button in place")
                time.sleep(2)
                before = page.eval("tortivo.cakes()")
                box = page.eval("tortivo.nodeBox('cameraButton')")
                page.tap(box["x"] + box["w"] / 2, box["y"] + box["h"] / 2)
                page.wait_for(f"tortivo.cakes() > {before}", 30, what="the photo kept in My cakes")
                deadline = time.time() + 30
                while time.time() < deadline and not any(f.endswith(".png") for f in os.listdir(downloads)):
                    time.sleep(0.25)
                got = [f for f in os.listdir(downloads) if f.endswith(".png")]
                if not got:
                    raise CheckFailed("no photo was offered as a download")
                with open(os.path.join(downloads, got[0]), "rb") as f:
                    png.decode(f.read())  # a whole picture, not an empty file
        finally:
            shutil.rmtree(downloads, ignore_errors=True)

    # ------------------------------------------------------------ g. a second tab
    def check_second_tab(self):
        """A second tab of the game waits for the first, says why, and starts once it closes."""
        with cdp.Browser() as b:
            first = b.new_page(self.server.url + "index.html?mute")
            wait_started(first)
            wait_screen(first, "MainScreen", 60)
            second = b.new_page(self.server.url + "index.html?mute")
            second.wait_for("!document.getElementById('problem').hidden", 30, what="the second tab's notice")
            if second.eval("!!window.tortivo && tortivo.screen() !== ''"):
                raise CheckFailed("the second tab started a game beside the first")
            first.close()
            wait_started(second)
            wait_screen(second, "MainScreen", 60)
            if not second.eval("document.getElementById('problem').hidden"):
                raise CheckFailed("the notice stayed up once the game started")

    # ------------------------------------------------------------------ f. a new build
    def check_update(self):
        """A new build (a new stamp in sw.js) replaces the cached files and drops the old cache,
        and the new files are what answers offline."""
        copy = tempfile.mkdtemp(prefix="tortivo-web-copy-")
        server = None
        try:
            shutil.copytree(self.build_web, copy, dirs_exist_ok=True)
            sw_path = os.path.join(copy, "sw.js")
            if not os.path.isfile(sw_path):
                raise CheckFailed("no sw.js in the page folder")
            with open(sw_path) as f:
                sw = f.read()
            m = re.search(r'const STAMP = "([^"]*)";', sw)
            if not m:
                raise CheckFailed('sw.js has no line const STAMP = "...";')
            if "@TORTIVO_WEB_STAMP@" in sw:
                raise CheckFailed("the build left the stamp token in sw.js")
            server = cdp.StaticServer(copy)
            with cdp.Browser() as b:
                page = b.new_page(server.url + "index.html?mute")
                wait_started(page)
                wait_screen(page, "MainScreen", 60)
                page.wait_for("!!navigator.serviceWorker.controller", 60, what="the service worker controlling the page")
                old = page.wait_for("caches.keys().then(k => k.length === 1 && k)", 30, what="one cache")
                # The next build: another stamp, another page.
                with open(sw_path, "w") as f:
                    f.write(sw.replace(m.group(0), f'const STAMP = "{m.group(1)}-next";'))
                with open(os.path.join(copy, "index.html"), "a") as f:
                    f.write("\n<!-- the next build -->\n")
                page.eval("navigator.serviceWorker.getRegistration().then(r => r.update()).then(() => true)")
                try:
                    new = page.wait_for(f"caches.keys().then(k => k.length === 1 && k[0] !== {old[0]!r} && k)", 60,
                                        what="the next build's cache alone")
                except cdp.WaitTimeout:
                    raise CheckFailed(f"after the next build the caches are {page.eval('caches.keys()')}, "
                                      f"not the next build's alone (it was {old})")
                if not new[0].endswith("-next"):
                    raise CheckFailed(f"the caches are {new} after the update, from {old}")
                server.stop()
                page.set_offline(True)
                page.goto(server.url + "index.html?mute", timeout=60)
                wait_screen(page, "MainScreen", 60)
                text = page.eval("fetch('index.html').then(r => r.text(), e => 'offline: ' + e)")
                if "the next build" not in text:
                    raise CheckFailed(f"offline, index.html is still the old build's ({text[:60]!r})")
        finally:
            if server:
                server.stop()
            shutil.rmtree(copy, ignore_errors=True)

    # ------------------------------------------------------------------ the run
    def run(self, only):
        checks = [("cakes", self.check_cakes), ("shots", self.check_shots), ("touch", self.check_touch),
                  ("reload", self.check_reload), ("offline", self.check_offline), ("update", self.check_update),
                  ("second-tab", self.check_second_tab), ("photo", self.check_photo)]
        failed = 0
        t_all = time.monotonic()
        for name, fn in checks:
            if only and name not in only:
                continue
            t0 = time.monotonic()
            try:
                fn()
                print(f"ok {name} ({time.monotonic() - t0:.0f} s)", flush=True)
            except (CheckFailed, cdp.CdpError, png.PngError, subprocess.TimeoutExpired, OSError) as e:
                failed += 1
                print(f"FAIL {name}: {one_line(e)}", flush=True)
            except Exception as e:  # a fault of the harness itself still names its check
                failed += 1
                print(f"FAIL {name}: {type(e).__name__}: {one_line(e)}", flush=True)
                traceback.print_exc()
        print(f"{failed} failed, {time.monotonic() - t_all:.0f} s in all", flush=True)
        return 1 if failed else 0

    def close(self):
        self.server.stop()


def shows(shot_name):
    """What a shot shows: "05-fruit-cut.png" -> "fruit-cut"."""
    stem = shot_name[:-4] if shot_name.endswith(".png") else shot_name
    head, _, rest = stem.partition("-")
    return rest if head.isdigit() and rest else stem


def one_line(e):
    return " ".join(str(e).split()) or type(e).__name__


def changed_near(a, b, x, y, radius):
    """Whether the pixels around (x, y) differ clearly between two page screenshots."""
    (w, h, pa), (_, _, pb) = a, b
    x0, x1 = max(0, int(x - radius)), min(w, int(x + radius) + 1)
    y0, y1 = max(0, int(y - radius)), min(h, int(y + radius) + 1)
    diff = n = 0
    for yy in range(y0, y1):
        row = yy * w * 4
        for xx in range(x0, x1):
            i = row + xx * 4
            diff += abs(pa[i] - pb[i]) + abs(pa[i + 1] - pb[i + 1]) + abs(pa[i + 2] - pb[i + 2])
            n += 3
    return n > 0 and diff / n / 255 > 0.05


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build_web")
    ap.add_argument("desktop")
    ap.add_argument("--only", default="", help="comma-separated checks: cakes,shots,touch,reload,offline,update")
    ap.add_argument("--keep", help="a folder for the compared screenshots")
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.build_web, "index.html")):
        print(f"FAIL setup: no index.html in {a.build_web}")
        return 1
    if not (os.path.isfile(a.desktop) and os.access(a.desktop, os.X_OK)):
        print(f"FAIL setup: {a.desktop} is not a program")
        return 1
    only = set(filter(None, a.only.split(",")))
    if "shots" in only:
        only.add("cakes")  # the shots come from the cakes' run
    run = Run(a.build_web, a.desktop, a.keep)
    try:
        return run.run(only)
    finally:
        run.close()
        cdp._close_all()


if __name__ == "__main__":
    sys.exit(main())
