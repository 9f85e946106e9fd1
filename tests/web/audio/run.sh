#!/bin/sh
# Builds the sound test page with em++, serves it on 127.0.0.1 and plays it in headless
# Chromium, checking what the Web Audio engine really outputs. Exit status 0 when every check
# holds; otherwise one line per failing check.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=${OUT:-$root/build/web-audio-test}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# The game's own sounds: this worktree's pack, else the main checkout's.
pack=${PACK:-}
for p in "$root/build/release/assets/pack" /work/main/build/release/assets/pack; do
    [ -z "$pack" ] && [ -f "$p/Tap Button.mp3" ] && pack=$p
done
if [ -z "$pack" ]; then echo "no sound pack found (build the release preset or set PACK)"; exit 2; fi

mkdir -p "$out/sounds"
cp "$pack/Cucumber put.mp3" "$out/sounds/tap.mp3"      # about 0.3 s
cp "$pack/pour_dough.mp3" "$out/sounds/long.mp3"       # about 2 s
cp "$pack/main screen.mp3" "$out/sounds/music.mp3"     # about 20 s
# Not a sound at all: an MP3 name over bytes no decoder takes.
printf 'ID3 this is not an mp3 stream at all, only text pretending to be one\n%.0s' 1 2 3 4 5 6 7 8 > "$out/sounds/bad.mp3"
cp "$here/index.html" "$out/index.html"

flags="-std=c++20 -fexceptions -O2 -I$root"
for src in platform/web/WebAudio.cpp engine/services/AudioEngine.cpp engine/services/FileUtils.cpp \
           engine/services/Log.cpp tests/web/audio/audio_page.cpp; do
    obj="$out/$(basename "$src" .cpp).o"
    if [ ! -f "$obj" ] || [ "$root/$src" -nt "$obj" ]; then em++ $flags -c "$root/$src" -o "$obj"; fi
done
em++ $flags -o "$out/audio_page.js" "$out"/*.o \
    --js-library "$root/platform/web/WebAudio.js" \
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString -sALLOW_MEMORY_GROWTH=1 \
    --preload-file "$out/sounds@/sounds"

exec /usr/bin/python3 "$here/drive.py" "$out"
