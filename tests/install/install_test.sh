#!/bin/sh
# cmake --install into a scratch prefix (and under DESTDIR): the intro, wkoenc and
# wkodec land in bin/, the desktop entry names the installed intro, and the
# installed programs work on their own (a picture round trip through wkoenc and
# wkodec; the intro without a display ends with its message and status 1), and
# man opens each program's page from the prefix: rendered without a warning,
# naming every option the program's --help lists.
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
# The picture at 128, and the small sizes drawn for their size.
for size in 16 24 128; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/intro.png
    [ -s "$icon" ] || fail "icon of $size pixels missing"
    head -c 24 "$icon" | tail -c 8 | od -An -tu1 | tr -s ' ' | grep -qx " 0 0 0 $size 0 0 0 $size" ||
        fail "$icon is not $size x $size pixels"
done
grep -q DejaVu "$prefix/share/doc/intro/copyright" || fail "copyright file missing or without the font's licence"
entry=$prefix/share/applications/intro.desktop
grep -qx "Exec=\"$prefix/bin/intro\"" "$entry" || fail "Exec does not name $prefix/bin/intro: $(grep Exec "$entry")"
grep -qx 'Icon=intro' "$entry" || fail "no Icon=intro"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry"; fi

# The man pages: intro in section 6demo (the manual's own intro(1) to intro(8)
# hold the plain sections), the picture tools in section 1.
for page in "6demo intro" "1 wkoenc" "1 wkodec"; do
    section=${page% *}
    name=${page#* }
    file=$prefix/share/man/man$(printf %.1s "$section")/$name.$section.gz
    [ -s "$file" ] || fail "man page $name($section) not installed: no $file"
    found=$(MANPATH="$prefix/share/man" man -w "$section" "$name" 2>&1) || fail "man $page finds nothing: $found"
    [ "$found" = "$file" ] || fail "man $page opens $found, not $file"
    # --warnings: groff's complaints about the roff (what lintian also checks).
    MANWIDTH=80 man --warnings -l "$file" >"$work/$name.man" 2>"$work/$name.err" ||
        fail "man -l $file failed: $(cat "$work/$name.err")"
    [ ! -s "$work/$name.err" ] || fail "man -l $file warns: $(cat "$work/$name.err")"
    grep -q "^ *$name - " "$work/$name.man" || fail "$file has no NAME line for $name"
done
# Every option a tool's --help lists is in its page (the page says what the
# program does, not what it did once).
for tool in wkoenc wkodec; do
    "$prefix/bin/$tool" --help | sed -n 's/^  *\(--[a-z-]*\).*/\1/p' | sort -u >"$work/$tool.options"
    [ -s "$work/$tool.options" ] || fail "$tool --help lists no option"
    while read -r option; do
        grep -q -e "$option" "$work/$tool.man" || fail "$tool's man page lacks $option, which $tool --help lists"
    done <"$work/$tool.options"
done

# DESTDIR stages the files; the entry still names the final place.
DESTDIR=$work/stage cmake --install "$build" --prefix /opt/intro >/dev/null
grep -qx 'Exec="/opt/intro/bin/intro"' "$work/stage/opt/intro/share/applications/intro.desktop" \
    || fail "DESTDIR leaked into Exec"
[ -x "$work/stage/opt/intro/bin/intro" ] || fail "DESTDIR ignored"
[ -s "$work/stage/opt/intro/share/man/man6/intro.6demo.gz" ] || fail "DESTDIR: no man page intro(6demo)"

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
