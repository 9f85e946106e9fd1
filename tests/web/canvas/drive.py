"""Serves a folder on 127.0.0.1, opens its index.html in headless Chromium and waits, over the
DevTools protocol, for the page's title to become "passed" or "failed"; prints #out and the
page's console errors. Exit status: 0 passed, 1 failed or never finished, 2 no run."""
import functools, http.server, json, os, subprocess, sys, tempfile, threading, time, urllib.request

import websocket  # Debian's python3-websocket: run with /usr/bin/python3

folder = sys.argv[1]
timeout = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=folder))
threading.Thread(target=server.serve_forever, daemon=True).start()
url = "http://127.0.0.1:%d/index.html" % server.server_address[1]

profile = tempfile.mkdtemp(prefix="canvas-test-profile-")
browser = subprocess.Popen(
    ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu-sandbox", "--use-angle=swiftshader",
     "--enable-unsafe-swiftshader", "--remote-debugging-port=0", "--user-data-dir=" + profile,
     "--no-first-run", "--no-default-browser-check", "about:blank"],
    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def finish(code, text):
    print(text)
    browser.kill()
    browser.wait()
    server.shutdown()
    subprocess.call(["rm", "-rf", profile])
    sys.exit(code)


def page_socket(deadline):
    port_file = os.path.join(profile, "DevToolsActivePort")
    while True:
        if time.time() > deadline or browser.poll() is not None:
            finish(2, "canvas test: chromium did not open its DevTools port")
        if os.path.exists(port_file):
            lines = open(port_file).read().split()
            if lines:
                break
        time.sleep(0.05)
    targets = "http://127.0.0.1:%s/json" % lines[0]
    while time.time() < deadline:
        try:
            pages = [t for t in json.load(urllib.request.urlopen(targets)) if t["type"] == "page"]
            if pages:
                return websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=timeout)
        except OSError:
            pass
        time.sleep(0.05)
    finish(2, "canvas test: chromium shows no page")


def run():
    deadline = time.time() + timeout
    ws = page_socket(deadline)
    console = []
    last = [0]

    def call(method, **params):
        last[0] += 1
        ws.send(json.dumps({"id": last[0], "method": method, "params": params}))
        while True:
            msg = json.loads(ws.recv())
            event = msg.get("method")
            if event == "Runtime.consoleAPICalled" and msg["params"]["type"] in ("error", "warning"):
                console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in msg["params"]["args"]))
            elif event == "Runtime.exceptionThrown":
                d = msg["params"]["exceptionDetails"]
                console.append("exception: " + d.get("exception", {}).get("description", d.get("text", "")))
            if msg.get("id") == last[0]:
                return msg.get("result", {})

    def evaluate(expr):
        return call("Runtime.evaluate", expression=expr, returnByValue=True).get("result", {}).get("value")

    call("Runtime.enable")
    call("Page.navigate", url=url)
    title = None
    while time.time() < deadline:
        # Until the navigation lands, the page is still about:blank with a title of its own.
        title = evaluate("location.href === %s ? document.title : ''" % json.dumps(url))
        if title in ("passed", "failed"):
            break
        time.sleep(0.1)
    report = (evaluate("(document.getElementById('out') || {}).textContent || ''") or "").rstrip("\n")
    if console:
        report += "\n" + "\n".join("console: " + c for c in console)
    if title not in ("passed", "failed"):
        finish(1, report + "\ncanvas test: the page did not finish within %g s (title %r)" % (timeout, title))
    finish(0 if title == "passed" else 1, report)


try:
    run()
except SystemExit:
    raise
except Exception as e:  # a lost connection or a browser that died: no run, not a failed check
    finish(2, "canvas test: talking to chromium failed: %r" % (e,))
