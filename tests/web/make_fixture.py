#!/usr/bin/python3
"""Lays out the stand-in page like build/web/, to try the browser checks without the real build.

    tests/web/make_fixture.py OUT_DIR [--ref-shots DIR] [--fault NAME] [--stamp S]

OUT_DIR gets the stand-in's index.html and tortivo.js, a minimal tortivo.wasm, a tortivo.data
pack, the shell's manifest and service worker (its stamp replaced as the build does) and two
plain icons. With --fault, one thing is broken on purpose (see FAULTS). With --ref-shots, the
stand-in's kept screenshots are the PNGs of DIR (the desktop's --shots of a cake), so the
comparison with the desktop has something to pass on.
"""

import argparse
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import png  # noqa: E402

SHELL = os.path.join(HERE, "..", "..", "platform", "web", "shell")
STAMP_TOKEN = "@TORTIVO_WEB_STAMP@"

# What a --fault page does wrong: the autoplay fails, the finger is ignored, nothing stored
# survives a reload, no service worker, no screenshots kept, the old cache kept after an update.
FAULTS = ("fail", "deaf", "forget", "nosw", "noshots", "oldcache")
# The service worker line that the "oldcache" fault takes out: the old build's cache stays.
DROP_OLD_CACHE = "if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);"

# The smallest valid WebAssembly module: the magic and version 1, no sections.
EMPTY_WASM = b"\0asm\x01\0\0\0"


def install_shell(out, stamp, fault=None):
    """The shell's files into a page folder, as the build lays them out."""
    with open(os.path.join(SHELL, "sw.js")) as f:
        sw = f.read()
    if STAMP_TOKEN not in sw:
        raise SystemExit("sw.js has no stamp to replace")
    if fault == "oldcache":
        if DROP_OLD_CACHE not in sw:
            raise SystemExit("sw.js no longer drops old caches as the fault expects")
        sw = sw.replace(DROP_OLD_CACHE, "")
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(sw.replace(STAMP_TOKEN, stamp))
    shutil.copy(os.path.join(SHELL, "manifest.webmanifest"), out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--ref-shots")
    ap.add_argument("--fault", choices=FAULTS, help="lay out a page with this fault")
    ap.add_argument("--stamp", default="fixture-" + time.strftime("%Y%m%d%H%M%S"))
    a = ap.parse_args()
    os.makedirs(os.path.join(a.out, "icons"), exist_ok=True)
    shutil.copy(os.path.join(HERE, "fixture", "tortivo.js"), a.out)
    with open(os.path.join(HERE, "fixture", "index.html")) as f:
        page = f.read()
    if a.fault:
        page = page.replace("<title>", f'<meta name="fixture-fault" content="{a.fault}">\n<title>', 1)
    with open(os.path.join(a.out, "index.html"), "w") as f:
        f.write(page)
    with open(os.path.join(a.out, "tortivo.wasm"), "wb") as f:
        f.write(EMPTY_WASM)
    with open(os.path.join(a.out, "tortivo.data"), "wb") as f:
        f.write(bytes(range(256)) * 256)
    install_shell(a.out, a.stamp, a.fault)
    for size in (192, 512):
        with open(os.path.join(a.out, "icons", f"icon-{size}.png"), "wb") as f:
            f.write(png.encode_rgba(size, size, b"\xe8\x5a\x8a\xff" * (size * size)))
    ref = os.path.join(a.out, "refshots")
    shutil.rmtree(ref, ignore_errors=True)
    if a.ref_shots:
        shutil.copytree(a.ref_shots, ref)
    print(f"stand-in page in {a.out} (stamp {a.stamp})")


if __name__ == "__main__":
    main()
