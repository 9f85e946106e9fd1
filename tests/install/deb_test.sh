#!/usr/bin/env bash
# The .deb that `cpack -G DEB` makes from the build: a games package whose dependencies were
# worked out from the program, with the program stripped and everything an installation holds.
#
#   deb_test.sh BUILD_DIR APP_ID WITH_WINDOW(ON|OFF)
set -euo pipefail
build=$(cd "$1" && pwd)
id=$2
window=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/tortivo-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The build's own configuration and program: nothing is built again, only packed.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
debs=("$work"/out/tortivo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no tortivo_*.deb"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tortivo ] || fail "the package is called $(field Package)"
[ "$(field Section)" = games ] || fail "the section is $(field Section)"
depends=$(field Depends)
libs=(libc6 libstdc++6 libcairo2 libpng16-16)
[ "$window" = ON ] && libs+=(libsdl2-2.0-0 libsdl2-mixer-2.0-0)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for lib in "${libs[@]}"; do
  grep -qxF -- "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done

# Each line: mode, owner, size, date, time, then the path (pack names may hold spaces).
dpkg-deb -c "$deb" | sed -E 's/^([^ ]+ +){5}\.//' >"$work/contents"
for f in /usr/bin/tortivo /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
         /usr/share/man/man6/tortivo.6 /usr/share/doc/tortivo/copyright \
         /usr/share/icons/hicolor/{48x48,64x64,128x128,256x256,512x512}/apps/$id.png; do
  grep -qx -- "$f" "$work/contents" || fail "the package lacks $f"
done
packed=$(find "$build/assets/pack" -type f | wc -l)
# Folders (each language's) are listed with a trailing '/'; only files are counted.
in_deb=$(grep '^/usr/share/tortivo/assets/.' "$work/contents" | grep -vc '/$' || true)
[ "$in_deb" -eq "$packed" ] || fail "the package holds $in_deb of the pack's $packed files"
if grep -v '^/usr/' "$work/contents" | grep -vx '/'; then fail "the package puts files outside /usr"; fi

dpkg-deb -x "$deb" "$work/root"
sections=$(readelf -S --wide "$work/root/usr/bin/tortivo")
if grep -E '\.(debug_info|symtab) ' <<<"$sections"; then fail "the program in the package is not stripped"; fi
"$work/root/usr/bin/tortivo" --version | grep -qx "tortivo $(field Version)" || fail "the program's version is not the package's"
echo "$(basename "$deb"): $(wc -l <"$work/contents") entries; Depends: $depends"
