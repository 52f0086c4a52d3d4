#!/bin/sh
# cmake --install into a scratch prefix (and under DESTDIR): the intro, wkoenc and
# wkodec land in bin/, the desktop entry names the installed intro, and the
# installed programs work on their own (a picture round trip through wkoenc and
# wkodec; the intro without a display ends with its message and status 1).
# Usage: install_test.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
. "$(dirname "$0")/../lib/pixels.sh"
fail() { echo "install_test: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/intro bin/wkoenc bin/wkodec; do
    [ -x "$prefix/$file" ] || fail "$file missing or not executable"
done
[ -s "$prefix/share/icons/hicolor/128x128/apps/intro.png" ] || fail "icon missing"
grep -q DejaVu "$prefix/share/doc/intro/copyright" || fail "copyright file missing or without the font's licence"
entry=$prefix/share/applications/intro.desktop
grep -qx "Exec=\"$prefix/bin/intro\"" "$entry" || fail "Exec does not name $prefix/bin/intro: $(grep Exec "$entry")"
grep -qx 'Icon=intro' "$entry" || fail "no Icon=intro"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry"; fi

# DESTDIR stages the files; the entry still names the final place.
DESTDIR=$work/stage cmake --install "$build" --prefix /opt/intro >/dev/null
grep -qx 'Exec="/opt/intro/bin/intro"' "$work/stage/opt/intro/share/applications/intro.desktop" \
    || fail "DESTDIR leaked into Exec"
[ -x "$work/stage/opt/intro/bin/intro" ] || fail "DESTDIR ignored"

# A 64 x 48 colour picture through the installed codec tools, without the build tree.
convert -size 64x48 gradient:red-blue "PNG24:$work/in.png"
"$prefix/bin/wkoenc" --lossless "$work/in.png" "$work/in.wko"
"$prefix/bin/wkodec" "$work/in.wko" "$work/out.png"
changed=$(pixels_differing "$work/in.png" "$work/out.png") || fail "could not compare the round trip's pictures"
[ "$changed" = 0 ] || fail "round trip changed $changed pixels"

# The intro needs a display: without one it says so and exits with 1 at once.
status=0
# (A sanitized intro keeps its long-lived objects by design: no leak report.)
ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$prefix/bin/intro" >"$work/out.txt" 2>&1 || status=$?
[ "$status" = 1 ] || fail "intro without a display ended with $status: $(cat "$work/out.txt")"
echo "install_test: ok"
