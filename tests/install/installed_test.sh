#!/usr/bin/env bash
# The game installed the way a packager installs it: into a prefix that is then moved, and run
# from PATH with the build folder's pack out of sight. It must play a whole cake from its own
# pack, carry what a desktop needs (entry, icons, metadata, man page, licence) in a form both
# validators accept, and a copy of the program away from any pack must find none.
#
#   installed_test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$(cd "$1" && pwd)
id=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tortivo-installed.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/staged" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
mv "$work/staged" "$work/moved"
prefix=$work/moved

# What an installation holds, and what its parts name in each other.
for f in bin/tortivo share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/man/man6/tortivo.6 share/doc/tortivo/copyright; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/tortivo" ] || fail "bin/tortivo is not executable"
for size in 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || fail "no ${size} px icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size} px icon is $dims"
done
packed=$(find "$build/assets/pack" -type f | wc -l)
installed=$(find "$prefix/share/tortivo/assets" -type f | wc -l)
[ "$packed" -gt 0 ] && [ "$installed" -eq "$packed" ] || fail "$installed of the pack's $packed files are installed"
desktop=$prefix/share/applications/$id.desktop
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -qx "Exec=tortivo" "$desktop" || fail "the desktop entry does not run tortivo from PATH"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the metadata does not launch $id.desktop"
grep -q "MIT License" "$prefix/share/doc/tortivo/copyright" || fail "the licence is not the MIT licence"

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

# The man page is made from --help: every option the program lists is in it.
help=$("$prefix/bin/tortivo" --help)
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
  grep -qF -- "${option//-/\\-}" "$prefix/share/man/man6/tortivo.6" || fail "the man page lacks $option"
done

# A whole cake, played by the moved installation from PATH.
play=(tortivo --headless --autoplay --seed 7 --data-dir "$work/data" --shots "$work/shots")
run() { (cd "$work" && env -u TORTIVO_ASSETS HOME="$work/home" PATH="$prefix/bin:$PATH" "$@" 2>&1); }
if unshare --mount --map-root-user true 2>/dev/null; then
  # An empty folder over the build's pack for this one run; the tests beside it still read it.
  out=$(run unshare --mount --map-root-user sh -c \
          'mount -t tmpfs hidden "$0" && [ -z "$(ls -A "$0")" ] && exec "$@"' "$build/assets/pack" "${play[@]}") ||
    { echo "$out"; fail "the moved installation's autoplay failed"; }
else
  echo "note: no mount namespace to hide the build's pack in; the lone copy below shows it unread"
  out=$(run "${play[@]}") || { echo "$out"; fail "the moved installation's autoplay failed"; }
fi
if grep -E "placeholder|no picture and sound pack" <<<"$out"; then fail "the moved installation lacks pictures"; fi
for shot in 11-cake.png 12-tasting.png; do [ -f "$work/shots/$shot" ] || fail "the autoplay never reached $shot"; done
ls "$work/data/cakes/"cake-*.png >/dev/null 2>&1 || fail "the finished cake was not kept"

# The program alone, outside the build folder and beside no pack, while the build's pack is there.
mkdir -p "$work/lone/bin"
cp "$prefix/bin/tortivo" "$work/lone/bin/"
out=$(cd "$work" && env -u TORTIVO_ASSETS HOME="$work/home" PATH="$work/lone/bin:$PATH" \
        tortivo --headless --script /dev/null --data-dir "$work/data" 2>&1) || { echo "$out"; fail "the lone copy failed"; }
grep -q "no picture and sound pack found" <<<"$out" || { echo "$out"; fail "the lone copy found a pack"; }
# ... and given the pack as its own folder, with the variable or the option, it plays again.
for how in env option; do
  if [ $how = env ]; then
    out=$(cd "$work" && env TORTIVO_ASSETS="$prefix/share/tortivo/assets" HOME="$work/home" PATH="$work/lone/bin:$PATH" \
            tortivo --headless --autoplay --data-dir "$work/data" 2>&1) || { echo "$out"; fail "autoplay with \$TORTIVO_ASSETS"; }
  else
    out=$(cd "$work" && env -u TORTIVO_ASSETS HOME="$work/home" PATH="$work/lone/bin:$PATH" \
            tortivo --headless --autoplay --data-dir "$work/data" --assets "$prefix/share/tortivo/assets" 2>&1) ||
      { echo "$out"; fail "autoplay with --assets"; }
  fi
  if grep -E "placeholder|no picture and sound pack" <<<"$out"; then fail "the lone copy given the pack by $how lacks pictures"; fi
done
echo "installed, moved and played from PATH with its $installed pack files"
