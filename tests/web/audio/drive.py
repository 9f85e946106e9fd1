"""Plays the sound test page in headless Chromium over the DevTools protocol, in real time.

Usage: drive.py BUILD_DIR (the folder run.sh built). Prints one line per failing check and
exits 1 when there is any; 0 and a summary otherwise.
"""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket

SOUNDING = 0.003   # RMS of a bus that carries a sound
SILENT = 0.0005    # RMS of a bus that carries nothing

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Page:
    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=20, suppress_origin=True)
        self.next = 0

    def call(self, method, **params):
        self.next += 1
        self.ws.send(json.dumps({"id": self.next, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == self.next:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg["result"]

    def js(self, expr):
        """Value of a JavaScript expression (awaited when it is a promise)."""
        r = self.call("Runtime.evaluate", expression=expr, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expr}: {r['exceptionDetails'].get('exception', {}).get('description')}")
        return r["result"].get("value")

    # The engine, through the game's facade.
    def play(self, name, loop=False, pitch=1.0, pan=0.0, gain=1.0):
        return self.js(f"Module.ccall('t_play','number',['string','number','number','number','number'],"
                       f"[{json.dumps(name)},{int(loop)},{pitch},{pan},{gain}])")

    def c(self, fn, *args):
        return self.js(f"Module._{fn}({','.join(str(a) for a in args)})")

    def cs(self, fn, *args):
        types = ",".join("'string'" if isinstance(a, str) else "'number'" for a in args)
        return self.js(f"Module.ccall('{fn}','number',[{types}],{json.dumps(list(args))})")

    def stats(self):
        return self.js("Module.webAudio.stats()")

    def has(self, effect_id):
        return self.js(f"Module.webAudio.fx.has({effect_id})")

    def peak(self, ms=300):
        return self.js(f"peak({ms})")

    def errors(self):
        return self.c("t_errors")

    def log(self):
        return self.js("Module.ccall('t_log','string',[],[])")

    def wait(self, expr, seconds=3.0):
        end = time.time() + seconds
        while time.time() < end:
            if self.js(expr):
                return True
            time.sleep(0.03)
        return False


def run(page):
    check(page.c("t_open") == 1, "the engine did not open an AudioContext")
    if not page.wait("Module.webAudio.ctx.state === 'running'", 3):
        page.c("t_unlock")
    if not check(page.wait("Module.webAudio.ctx.state === 'running'", 3),
                 f"the AudioContext never ran: {page.js('Module.webAudio.ctx.state')}"):
        return

    # -- Preloading decodes once and plays nothing.
    page.cs("t_preload", "tap.mp3")
    page.cs("t_preload", "tap.mp3")
    check(page.wait("Module.webAudio.stats().decoded === 1"), "a preloaded effect was not decoded")
    st = page.stats()
    check(st["decoding"] == 0 and st["started"] == 0 and st["effects"] == 0,
          f"preloading twice decoded twice or played something: {st}")

    # -- A one-shot sounds, then is forgotten when it ends.
    tap = page.play("tap.mp3")
    check(tap > 0, f"a decoded effect got no id: {tap}")
    pk = page.peak(250)
    check(pk["fxL"] > SOUNDING and pk["fxR"] > SOUNDING, f"a one-shot effect was not heard: {pk}")
    check(page.wait(f"!Module.webAudio.fx.has({tap})", 1.5), "a finished one-shot effect was not forgotten")
    check(page.stats()["ended"] == 1, f"the one-shot did not end by itself: {page.stats()}")

    # -- A play asked before its buffer is decoded gets its id at once and starts on decoding;
    #    pan -1 is heard on the left only; stopEffect silences it.
    got = page.js("[Module.ccall('t_play','number',['string','number','number','number','number'],"
                  "['long.mp3',0,1,-1,1]), Module.webAudio.stats()]")
    left, st = got
    check(left > 0 and st["pending"] == 1 and st["live"] == 0,
          f"an effect asked before decoding did not wait with an id: id {left}, {st}")
    check(page.wait(f"Module.webAudio.stats().live === 1"), "an effect waiting for its buffer never started")
    pk = page.peak(250)
    check(pk["fxL"] > SOUNDING and pk["fxR"] < pk["fxL"] / 10, f"pan -1 was not on the left alone: {pk}")
    page.c("t_stop", left)
    check(not page.has(left) and page.stats()["effects"] == 0, "stopEffect left the effect alive")
    time.sleep(0.05)
    pk = page.peak(200)
    check(pk["fxL"] < SILENT and pk["fxR"] < SILENT, f"a stopped effect was still heard: {pk}")

    # -- An effect stopped before its buffer arrives never sounds.
    before = page.stats()["started"]
    page.js("Module._t_stop(Module.ccall('t_play','number',['string','number','number','number','number'],"
            "['music.mp3',0,1,0,1]))")
    check(page.wait("Module.webAudio.stats().decoding === 0"), "music.mp3 never finished decoding")
    time.sleep(0.05)
    check(page.stats()["started"] == before, "an effect stopped while decoding started all the same")

    # -- Pitch is the playback rate: at pitch 2 the 2 s sound ends in half the time.
    dur = page.js("Module.webAudio.slots.find(function(s){return s.buffer && s.buffer.duration > 1.5}).buffer.duration")
    fast = page.play("long.mp3", pitch=2.0)
    slow = page.play("long.mp3", pitch=1.0)
    time.sleep(dur / 2 + 0.3)
    check(not page.has(fast) and page.has(slow),
          f"pitch 2 did not halve a {dur:.2f} s effect: fast alive {page.has(fast)}, slow alive {page.has(slow)}")
    page.c("t_stop", slow)

    # -- A loop keeps sounding well past its length, and the effects volume acts on it live.
    ended = page.stats()["ended"]
    loop = page.play("tap.mp3", loop=True)
    time.sleep(1.0)
    check(page.has(loop) and page.stats()["ended"] == ended, "a looping effect ended")
    check(page.peak(300)["fxL"] > SOUNDING, "a looping effect was not heard after a second")
    page.cs("t_effects_volume", 0)
    time.sleep(0.05)
    check(page.peak(300)["fxL"] < SILENT, "effects volume 0 did not silence a playing loop")
    page.cs("t_effects_volume", 1)
    check(page.peak(300)["fxL"] > SOUNDING, "effects volume 1 did not bring the loop back")

    # -- Music plays on its own bus; pausing effects leaves it alone; a paused music resumes
    #    where it was; its volume acts live.
    page.cs("t_music", "music.mp3", 1)
    check(page.c("t_music_playing") == 1, "music asked is not playing")
    check(page.wait("Module.webAudio.stats().music === 'playing'"), "music never started")
    pk = page.peak(300)
    check(pk["mus"] > SOUNDING and pk["fxL"] > SOUNDING, f"music and a loop together were not both heard: {pk}")
    page.c("t_pause_all")
    time.sleep(0.05)
    pk = page.peak(300)
    check(pk["fxL"] < SILENT and pk["mus"] > SOUNDING, f"pausing effects did not pause them alone: {pk}")
    page.c("t_resume_all")
    pk = page.peak(300)
    check(page.has(loop) and pk["fxL"] > SOUNDING, f"a paused loop did not resume: {pk}")
    time.sleep(0.3)
    page.c("t_music_pause")
    at_pause = page.stats()["musicPosition"]
    check(page.c("t_music_playing") == 0, "paused music still says it plays")
    time.sleep(0.05)
    pk = page.peak(400)
    check(pk["mus"] < SILENT and pk["fxL"] > SOUNDING, f"pausing music did not pause it alone: {pk}")
    page.c("t_music_resume")
    at_resume = page.stats()["musicPosition"]
    check(at_pause > 0.5 and abs(at_resume - at_pause) < 0.15,
          f"music did not resume where it was paused: paused at {at_pause:.2f} s, went on at {at_resume:.2f} s")
    check(page.c("t_music_playing") == 1 and page.peak(300)["mus"] > SOUNDING, "resumed music was not heard")
    page.cs("t_music_volume", 0)
    time.sleep(0.05)
    check(page.peak(300)["mus"] < SILENT, "music volume 0 did not silence the music")
    page.cs("t_music_volume", 1)
    page.c("t_music_stop")
    page.c("t_stop_all")
    time.sleep(0.05)
    pk = page.peak(200)
    check(page.c("t_music_playing") == 0 and page.stats()["effects"] == 0 and pk["mus"] < SILENT and pk["fxL"] < SILENT,
          f"stopping music and all effects left something: {page.stats()} {pk}")

    # -- A one-shot effect and a track that does not loop end by themselves, and a pause holds
    #    their place: paused 1.2 s into the 2 s sound, each ends what was left of it after
    #    resuming, not the whole length again.
    page.cs("t_music", "long.mp3", 0)
    once = page.play("long.mp3")
    check(page.wait("Module.webAudio.stats().music === 'playing' && Module.webAudio.stats().live === 1"),
          "a one-time track or effect never started")
    time.sleep(1.2)
    page.c("t_music_pause")
    page.c("t_pause_all")
    time.sleep(0.5)
    page.c("t_music_resume")
    page.c("t_resume_all")
    resumed = time.time()
    ends = {}
    while time.time() - resumed < dur + 0.5 and len(ends) < 2:
        if "music" not in ends and not page.c("t_music_playing"):
            ends["music"] = time.time() - resumed
        if "effect" not in ends and not page.has(once):
            ends["effect"] = time.time() - resumed
        time.sleep(0.03)
    for what, name in (("music", "the music"), ("effect", "an effect")):
        took = ends.get(what)
        check(took is not None and dur - 1.2 - 0.35 < took < dur - 1.2 + 0.35,
              f"{name} paused 1.2 s into a {dur:.2f} s sound ended {took} s after resuming (none: not at all)")
    check(page.stats()["music"] == "none", "an ended track is still held")

    # -- A missing file: id 0 and one error line, however often it is asked.
    e0 = page.errors()
    ids = [page.play("nope.mp3"), page.play("nope.mp3")]
    page.cs("t_music", "nope.mp3", 1)
    check(ids == [0, 0], f"a missing file got ids {ids}")
    check(page.errors() == e0 + 1 and "nope.mp3" in page.log(),
          f"a missing file asked three times gave {page.errors() - e0} error lines")
    check(page.c("t_music_playing") == 0, "missing music says it plays")

    # -- A file that is not a sound: the play waiting for it is dropped, one error line, later
    #    plays get 0 quietly and music of it does not play.
    e0 = page.errors()
    bad = page.play("bad.mp3")
    check(bad > 0, "a play asked while decoding got no id")
    check(page.wait("Module.webAudio.stats().failed === 1"), "a corrupt file never finished decoding")
    time.sleep(0.05)
    check(not page.has(bad), "an effect waiting on a corrupt file was kept")
    again = [page.play("bad.mp3")]
    page.cs("t_music", "bad.mp3", 1)
    check(again == [0] and page.c("t_music_playing") == 0, f"a corrupt file played later: {again}")
    lines = [l for l in page.log().splitlines() if "bad.mp3" in l]
    check(page.errors() == e0 + 1 and len(lines) == 1 and "decode" in lines[0],
          f"a corrupt file gave {page.errors() - e0} error lines: {lines}")

    # -- Locked audio (as before a first tap): what is asked waits; a tap unlocks it; a one-shot
    #    older than a second is dropped, a newer one, a loop and the music start.
    page.js("Module.webAudio.ctx.suspend()")
    check(page.wait("Module.webAudio.ctx.state === 'suspended'"), "the test could not lock audio")
    st0 = page.stats()
    stale = page.play("tap.mp3")
    looped = page.play("long.mp3", loop=True)
    page.cs("t_music", "music.mp3", 1)
    st = page.stats()
    check(st["live"] == 0 and st["pending"] == 2 and st["music"] == "pending" and page.c("t_music_playing") == 1,
          f"sounds asked while locked did not wait: {st}")
    time.sleep(1.2)
    fresh = page.play("tap.mp3")
    check(fresh > 0 and page.stats()["pending"] == 3, "a sound asked while locked got no id")
    page.call("Input.dispatchMouseEvent", type="mousePressed", x=5, y=5, button="left", clickCount=1)
    page.call("Input.dispatchMouseEvent", type="mouseReleased", x=5, y=5, button="left", clickCount=1)
    check(page.wait("Module.webAudio.ctx.state === 'running'", 2), "a click did not unlock audio")
    st = page.stats()
    check(st["dropped"] == st0["dropped"] + 1 and not page.has(stale), f"a stale one-shot was not dropped: {st}")
    check(st["started"] == st0["started"] + 2 and page.has(looped) and st["music"] == "playing",
          f"the loop, the fresh one-shot and the music did not start on unlock: {st}")
    check(not page.js("Module.webAudio.armed"), "the unlock listeners stayed after audio ran")
    check(page.peak(300)["mus"] > SOUNDING, "music asked while locked was not heard after the click")
    page.c("t_stop_all")
    page.c("t_music_stop")

    # -- The game's own unlock call does it too.
    page.js("Module.webAudio.ctx.suspend()")
    check(page.wait("Module.webAudio.ctx.state === 'suspended'"), "the test could not lock audio again")
    page.c("t_unlock")
    check(page.wait("Module.webAudio.ctx.state === 'running'", 2), "unlock() did not resume audio")

    # Nothing else complained.
    check(page.c("t_warnings") == 0, f"unexpected warnings: {page.log()}")

    # -- Closing the engine closes its context and leaves no listener behind.
    page.js("window.closedState = Module.webAudio; true")
    page.js("Module.webAudio.ctx.suspend()")
    check(page.wait("window.closedState.armed"), "a locked context did not arm the unlock listeners")
    page.c("t_close")
    check(page.wait("window.closedState.ctx.state === 'closed'") and not page.js("window.closedState.armed")
          and page.js("Module.webAudio === undefined"), "closing the engine left its context or listeners")


def without_web_audio(page, url):
    """A browser without Web Audio: no engine, one warning line."""
    page.call("Page.navigate", url=url)
    if not check(page.wait("document.title === 'no-audio' || document.title === 'ready'", 15),
                 "the page without Web Audio did not load"):
        return
    lines = page.log().splitlines()
    check(page.c("t_open") == 0 and page.c("t_warnings") == 1 and page.c("t_errors") == 0 and len(lines) == 1
          and "no sound" in lines[0], f"a browser without Web Audio did not give one warning line: {lines}")


def main():
    build = sys.argv[1]
    http_port, dbg_port = free_port(), free_port()
    profile = tempfile.mkdtemp(prefix="webaudio-test-")
    procs = []
    try:
        procs.append(subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", str(http_port),
                                       "--directory", build], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        procs.append(subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu-sandbox", "--use-angle=swiftshader",
             "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required", "--no-first-run",
             f"--user-data-dir={profile}", f"--remote-debugging-port={dbg_port}", "--remote-allow-origins=*",
             "about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        ws_url = None
        end = time.time() + 15
        while time.time() < end and not ws_url:
            try:
                targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{dbg_port}/json", timeout=1))
                ws_url = next((t["webSocketDebuggerUrl"] for t in targets if t.get("type") == "page"), None)
            except OSError:
                time.sleep(0.2)
        if not ws_url:
            print("chromium gave no page to drive")
            return 1
        page = Page(ws_url)
        page.call("Page.navigate", url=f"http://127.0.0.1:{http_port}/index.html")
        if not page.wait("document.title === 'ready' || document.title === 'no-audio'", 15):
            print(f"the test page did not load: title {page.js('document.title')!r}")
            return 1
        if page.js("document.title") != "ready":
            print(f"the page has no sound engine: {page.log()}")
            return 1
        start = time.time()
        try:
            run(page)
        except Exception as e:  # a broken page must still say what broke
            failures.append(f"the test stopped: {e}")
        log = page.log()
        try:
            without_web_audio(page, f"http://127.0.0.1:{http_port}/index.html?noaudio")
        except Exception as e:
            failures.append(f"the test without Web Audio stopped: {e}")
        for f in failures:
            print(f)
        if failures or os.environ.get("SHOW_LOG"):
            print(f"engine log:\n{log}", end="")
        if failures:
            return 1
        print(f"web audio: every check held ({time.time() - start:.1f} s in the browser)")
        return 0
    finally:
        for p in reversed(procs):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
