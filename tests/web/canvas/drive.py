"""Serves a folder on 127.0.0.1, opens its index.html in headless Chromium and waits, over the
DevTools protocol, for the page's title to leave "running"; prints #out and the page's console
errors, exits 0 only when the title is "passed"."""
import http.server, json, os, subprocess, sys, tempfile, threading, time, urllib.request, functools

import websocket  # Debian's python3-websocket

folder, timeout = sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 20.0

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

deadline = time.time() + timeout
port_file = os.path.join(profile, "DevToolsActivePort")
while not os.path.exists(port_file) or not open(port_file).read().strip():
    if time.time() > deadline or browser.poll() is not None:
        finish(2, "canvas test: chromium did not open its DevTools port")
    time.sleep(0.05)
port = int(open(port_file).read().split()[0])
pages = []
while not pages:
    try:
        pages = [t for t in json.load(urllib.request.urlopen("http://127.0.0.1:%d/json" % port)) if t["type"] == "page"]
    except OSError:
        pass
    if not pages:
        if time.time() > deadline:
            finish(2, "canvas test: chromium shows no page")
        time.sleep(0.05)

ws = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=timeout)
next_id = [0]
console = []

def call(method, **params):
    next_id[0] += 1
    ws.send(json.dumps({"id": next_id[0], "method": method, "params": params}))
    while True:
        msg = json.loads(ws.recv())
        if msg.get("method") == "Runtime.consoleAPICalled" and msg["params"]["type"] in ("error", "warning"):
            console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in msg["params"]["args"]))
        elif msg.get("method") == "Runtime.exceptionThrown":
            d = msg["params"]["exceptionDetails"]
            console.append("exception: " + d.get("exception", {}).get("description", d.get("text", "")))
        if msg.get("id") == next_id[0]:
            return msg.get("result", {})

def evaluate(expr):
    return call("Runtime.evaluate", expression=expr, returnByValue=True).get("result", {}).get("value")

call("Runtime.enable")
call("Page.enable")
call("Page.navigate", url=url)
title = "running"
while time.time() < deadline:
    title = evaluate("document.readyState === 'complete' || document.title !== 'running' ? document.title : 'running'")
    if title not in (None, "running"):
        break
    time.sleep(0.1)
out = evaluate("(document.getElementById('out') || {}).textContent || ''") or ""
report = out.rstrip("\n")
if console:
    report += "\n" + "\n".join("console: " + c for c in console)
if title == "passed":
    finish(0, report)
if title in (None, "running"):
    finish(1, report + "\ncanvas test: the page did not finish within %g s" % timeout)
finish(1, report)
