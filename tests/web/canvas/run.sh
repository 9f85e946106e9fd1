#!/bin/sh
# Builds the canvas-backed cairo with its test for the browser, runs it in headless Chromium and
# prints one line per failing check. Exit status: 0 all passed, 1 a check failed, 2 no run.
# Needs Debian's emscripten, chromium and python3-websocket.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/canvas-test.XXXXXX")
trap 'rm -rf "$out"' EXIT
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The painters this stands in for compile against it unchanged.
for painter in platform/WindowFrame.cpp platform/sim/Overlay.cpp; do
    if ! em++ -std=c++20 -fsyntax-only -I"$root" -I"$root/platform/web/cairo" "$root/$painter"; then
        echo "canvas test: $painter does not compile against platform/web/cairo/cairo.h"
        exit 1
    fi
done
if ! em++ -std=c++20 -O1 -Wall -I"$root" -I"$root/platform/web/cairo" \
    "$here/CanvasCairoTest.cpp" "$root/platform/web/cairo/CanvasCairo.cpp" "$root/engine/services/Log.cpp" \
    -sALLOW_MEMORY_GROWTH=1 -o "$out/canvas_test.js"; then
    echo "canvas test: the build failed" >&2
    exit 2
fi
cp "$here/index.html" "$out/"
/usr/bin/python3 "$here/drive.py" "$out" "${CANVAS_TEST_TIMEOUT:-20}"
