"""Drives headless Chromium over its DevTools protocol, and serves build/web/ over HTTP.

Run with /usr/bin/python3 (Debian's python3-websocket). A headless browser cannot be waited
out with its own flags (requestAnimationFrame does not run on virtual time), so the game is
watched in real time: evaluate, poll, capture, touch.

Every Chromium started here lives in its own process group and its own fresh profile folder;
close() (also on exceptions, at exit and on SIGTERM) kills the group and removes the folder,
so no browser outlives the script.
"""

import atexit
import base64
import functools
import http.server
import itertools
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time

import websocket

CHROMIUM = os.environ.get("TORTIVO_CHROMIUM", "chromium")

BASE_FLAGS = [
    "--headless=new",
    "--no-sandbox",
    "--disable-gpu-sandbox",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--autoplay-policy=no-user-gesture-required",
    "--remote-debugging-port=0",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    # A hidden or unfocused page must not have its frames throttled while it is measured.
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
]


class CdpError(RuntimeError):
    pass


class WaitTimeout(CdpError):
    pass


_live = set()


def _close_all():
    for b in list(_live):
        b.close()


atexit.register(_close_all)


def _on_sigterm(signum, frame):
    # Turned into an exit so that every finally and atexit runs and the browsers go.
    raise SystemExit(128 + signum)


if threading.current_thread() is threading.main_thread():
    signal.signal(signal.SIGTERM, _on_sigterm)


class Browser:
    """One headless Chromium with a fresh profile; pages are tabs attached over one socket."""

    def __init__(self, width=768, height=1024, extra_flags=(), start_timeout=60):
        self.profile = tempfile.mkdtemp(prefix="tortivo-chromium-")
        self.proc = None
        self.ws = None
        self._ids = itertools.count(1)
        self._events = []
        self._replies = {}
        self.width, self.height = width, height
        _live.add(self)
        try:
            self._start(extra_flags, start_timeout)
        except BaseException:
            self.close()
            raise

    def _start(self, extra_flags, start_timeout):
        args = [CHROMIUM, *BASE_FLAGS, f"--user-data-dir={self.profile}",
                f"--window-size={self.width},{self.height}", *extra_flags, "about:blank"]
        self.log_path = os.path.join(self.profile, "chromium.log")
        log = open(self.log_path, "wb")
        self.proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                     start_new_session=True)
        log.close()
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + start_timeout
        while True:
            if self.proc.poll() is not None:
                raise CdpError(f"chromium exited with {self.proc.returncode} before it listened: "
                               + self._log_tail())
            try:
                with open(port_file) as f:
                    lines = f.read().split("\n")
                if len(lines) >= 2 and lines[0].strip() and lines[1].strip():
                    port, path = int(lines[0]), lines[1].strip()
                    break
            except (OSError, ValueError):
                pass
            if time.monotonic() > deadline:
                raise CdpError(f"chromium did not listen within {start_timeout} s: " + self._log_tail())
            time.sleep(0.05)
        self.ws = websocket.create_connection(f"ws://127.0.0.1:{port}{path}", timeout=30,
                                              suppress_origin=True)

    def _log_tail(self):
        try:
            with open(self.log_path, "rb") as f:
                return f.read()[-600:].decode("utf-8", "replace").strip().replace("\n", " | ")
        except OSError:
            return "(no log)"

    # ---------------------------------------------------------------- protocol
    def send(self, method, params=None, session=None, timeout=60):
        if self.ws is None:
            raise CdpError("the browser is closed")
        msg_id = next(self._ids)
        msg = {"id": msg_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        self.ws.send(json.dumps(msg))
        deadline = time.monotonic() + timeout
        while msg_id not in self._replies:
            left = deadline - time.monotonic()
            if left <= 0:
                raise WaitTimeout(f"{method}: no answer within {timeout} s")
            self._pump(min(left, 1.0))
        reply = self._replies.pop(msg_id)
        if "error" in reply:
            raise CdpError(f"{method}: {reply['error'].get('message')} {reply['error'].get('data', '')}".strip())
        return reply.get("result", {})

    def _pump(self, timeout):
        self.ws.settimeout(timeout)
        try:
            raw = self.ws.recv()
        except websocket.WebSocketTimeoutException:
            return
        except (websocket.WebSocketConnectionClosedException, OSError) as e:
            raise CdpError(f"the browser went away: {e}; " + self._log_tail())
        msg = json.loads(raw)
        if "id" in msg:
            self._replies[msg["id"]] = msg
        else:
            self._events.append(msg)
            del self._events[:-2000]  # only recent events are ever looked at

    def take_events(self, method, session=None):
        found = [e for e in self._events if e.get("method") == method
                 and (session is None or e.get("sessionId") == session)]
        self._events = [e for e in self._events if e not in found]
        return found

    def new_page(self, url="about:blank"):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, target, session)
        page.set_size(self.width, self.height)
        if url != "about:blank":
            page.goto(url)
        return page

    def close(self):
        _live.discard(self)
        if self.ws is not None:
            try:
                self.ws.settimeout(5)
                self.ws.send(json.dumps({"id": next(self._ids), "method": "Browser.close"}))
            except Exception:
                pass
            try:
                self.ws.close()
            except Exception:
                pass
            self.ws = None
        if self.proc is not None:
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
            # Renderers and the GPU process are the browser's children: the whole group goes.
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
            self.proc = None
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)
            self.profile = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    def __init__(self, browser, target, session):
        self.browser, self.target, self.session = browser, target, session
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Network.enable")

    def send(self, method, params=None, timeout=60):
        return self.browser.send(method, params, session=self.session, timeout=timeout)

    # ---------------------------------------------------------------- navigation
    def close(self):
        """Closes the tab (its page unloads, as when a person closes it)."""
        self.browser.send("Target.closeTarget", {"targetId": self.target})

    def goto(self, url, timeout=60):
        self.browser.take_events("Page.loadEventFired", self.session)
        result = self.send("Page.navigate", {"url": url}, timeout=timeout)
        if result.get("errorText"):
            raise CdpError(f"cannot open {url}: {result['errorText']}")
        self._wait_load(timeout)

    def reload(self, timeout=60, ignore_cache=False):
        self.browser.take_events("Page.loadEventFired", self.session)
        self.send("Page.reload", {"ignoreCache": ignore_cache}, timeout=timeout)
        self._wait_load(timeout)

    def _wait_load(self, timeout):
        deadline = time.monotonic() + timeout
        while not self.browser.take_events("Page.loadEventFired", self.session):
            if time.monotonic() > deadline:
                raise WaitTimeout(f"the page did not load within {timeout} s")
            self.browser._pump(0.2)

    # ---------------------------------------------------------------- script
    def eval(self, expression, await_promise=True, timeout=60):
        """The value of a JavaScript expression (awaited if it is a promise); raises on a throw."""
        r = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": await_promise, "userGesture": True},
                      timeout=timeout)
        if "exceptionDetails" in r:
            d = r["exceptionDetails"]
            text = d.get("exception", {}).get("description") or d.get("text", "exception")
            raise CdpError(f"{expression[:80]!r} threw: {text.splitlines()[0]}")
        return r.get("result", {}).get("value")

    def wait_for(self, expression, timeout, interval=0.25, what=None):
        """Polls until the expression is truthy; returns its value. A throw counts as not yet
        (the game's object may not exist yet); the last value or error is in the timeout's text."""
        deadline = time.monotonic() + timeout
        last = None
        while True:
            try:
                value = self.eval(expression, timeout=max(5, min(60, timeout)))
                if value:
                    return value
                last = repr(value)
            except WaitTimeout:
                raise
            except CdpError as e:
                last = str(e)
            if time.monotonic() > deadline:
                raise WaitTimeout(f"{what or expression} not within {timeout:.0f} s (last: {last})")
            time.sleep(interval)

    def add_init_script(self, source):
        """Runs the script in every document this page opens from now on, before its own."""
        self.send("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def title(self):
        return self.eval("document.title")

    # ---------------------------------------------------------------- pixels
    def screenshot(self):
        """The page's pixels as PNG bytes."""
        r = self.send("Page.captureScreenshot", {"format": "png"}, timeout=60)
        return base64.b64decode(r["data"])

    def set_size(self, width, height, scale=1, mobile=False):
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})

    # ---------------------------------------------------------------- the finger
    def enable_touch(self):
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})

    def touch(self, kind, x=None, y=None):
        """kind: touchStart, touchMove, touchEnd (x, y in CSS pixels of the page)."""
        points = [] if kind in ("touchEnd", "touchCancel") else [{"x": x, "y": y, "id": 1}]
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y, hold=0.08):
        self.touch("touchStart", x, y)
        time.sleep(hold)
        self.touch("touchEnd")

    def drag(self, x0, y0, x1, y1, seconds=0.5, steps=15):
        self.touch("touchStart", x0, y0)
        for i in range(1, steps + 1):
            time.sleep(seconds / steps)
            t = i / steps
            self.touch("touchMove", x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)
        self.touch("touchEnd")

    def mouse(self, kind, x, y, button="left"):
        """kind: mousePressed, mouseReleased, mouseMoved."""
        self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": button,
                                               "buttons": 1 if kind != "mouseReleased" else 0,
                                               "clickCount": 1})

    def click(self, x, y):
        self.mouse("mouseMoved", x, y)
        self.mouse("mousePressed", x, y)
        time.sleep(0.05)
        self.mouse("mouseReleased", x, y)

    # ---------------------------------------------------------------- the network
    def set_offline(self, offline):
        self.send("Network.emulateNetworkConditions",
                  {"offline": offline, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        # The page's emulation does not reach the service worker's own fetches in every
        # Chromium: an offline test also stops the server (StaticServer.stop).

    def console_errors(self):
        out = []
        for e in self.browser.take_events("Runtime.exceptionThrown", self.session):
            d = e["params"]["exceptionDetails"]
            out.append((d.get("exception", {}).get("description") or d.get("text", "")).splitlines()[0])
        return out


# ==================================================================== the static server
class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
        ".json": "application/json",
        ".png": "image/png",
    }

    def log_message(self, fmt, *args):
        pass

    def end_headers(self):
        # Every load is a fresh look at the files (the service worker is the cache under test).
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


class StaticServer:
    """build/web/ over http://127.0.0.1:PORT/, in this process, one thread a request.
    stop() stops answering for good; start() may serve again on the same port."""

    def __init__(self, directory, port=0):
        self.directory = os.path.abspath(directory)
        if not os.path.isdir(self.directory):
            raise FileNotFoundError(f"no folder {self.directory} to serve")
        self.port = port
        self.httpd = None
        self.start()

    def start(self):
        handler = functools.partial(_Handler, directory=self.directory)
        http.server.ThreadingHTTPServer.allow_reuse_address = True
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/"

    def stop(self):
        if self.httpd is not None:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]
