#!/bin/sh
# The Debian package of this build (cpack -G DEB): its control fields, its file
# list, that every dependency is a Debian package this machine has in a version
# that satisfies it, and an install and a removal with dpkg in a scratch root
# (never this machine's own): the packaged programs run from there, their man
# pages open with man, and the removal takes every file away again. lintian
# finds no error and no warning in the package. The package's architecture is
# the one of the programs it holds (their ELF machine), whichever machine built
# it: a cross build's package names the target's architecture and depends on
# the target's libraries.
# Usage: deb_package_test.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg; do
    command -v "$tool" >/dev/null || { echo "deb_package_test: SKIP: no $tool (package dpkg-dev)" >&2; exit 77; }
done
for tool in lintian man; do
    command -v "$tool" >/dev/null || { echo "deb_package_test: SKIP: no $tool (scripts/setup.sh installs it)" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
. "$(dirname "$0")/../lib/pixels.sh"
fail() { echo "deb_package_test: $*" >&2; exit 1; }

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
# The Debian architecture of the built intro, from its ELF header: the machine
# (a 16-bit little-endian number at byte 18) of a little-endian 64- or 32-bit file.
elf_arch() {
    [ "$(od -An -tx1 -N4 "$1" | tr -d ' ')" = 7f454c46 ] || { echo "not-elf"; return; }
    class=$(od -An -tu1 -j4 -N1 "$1" | tr -d ' ')
    machine=$(od -An -tu2 -j18 -N2 --endian=little "$1" | tr -d ' ')
    case $class:$machine in
    2:62) echo amd64 ;;
    2:183) echo arm64 ;;
    1:3) echo i386 ;;
    1:40) echo armhf ;;
    *) echo "elf-class$class-machine$machine" ;;
    esac
}
arch=$(elf_arch "$build/app/intro")
case $arch in elf-* | not-elf) fail "the built intro is of no Debian architecture known here: $arch" ;; esac
deb=$work/out/intro_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $(basename "$deb") for the built programs' architecture, but: $(cd "$work/out" && echo ./*.deb)"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = intro ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture), but the programs are $arch"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
depends=$(field Depends)
dpkg-deb -I "$deb" >"$work/info.txt"
grep -q "^ Depends: $depends\$" "$work/info.txt" || fail "dpkg-deb -I does not show the Depends: $(cat "$work/info.txt")"
# What the programs link: the display and sound layer, the dialogs, GL and GLU,
# the module player, PNG, and the C and C++ runtimes. Each is named by the
# package that holds the library on this machine, as the release calls it
# (Debian 13 renamed some: libgtk-3-0t64, libpng16-16t64), for the package's
# architecture (a cross build's libraries are the target's, in its multiarch
# folder).
multiarch=$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
owner() {
    dpkg-query -S "*/$multiarch/$1" 2>/dev/null | sed 's/: .*//' | tr ',' '\n' | sed 's/^ *//' |
        awk -v arch="$arch" -F: 'NF == 1 || $2 == arch { print $1 }' | sort -u
}
for library in libSDL2-2.0.so.0 libgtk-3.so.0 libGL.so.1 libGLU.so.1 libxmp.so.4 libpng16.so.16 \
    libX11.so.6 libc.so.6 libstdc++.so.6; do
    packages=$(owner "$library")
    [ -n "$packages" ] || fail "no installed package holds $library"
    found=no
    for package in $packages; do
        echo "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//' | grep -qx "$package" && found=yes
    done
    [ "$found" = yes ] || fail "Depends lacks $packages (which holds $library): $depends"
done
# Each dependency (one alternative of each) is installed here in a version that
# satisfies it, for the package's architecture (or for all): the names are real
# packages of this Debian release, of the programs' architecture.
echo "$depends" | tr ',' '\n' | while read -r alternatives; do
    satisfied=no
    for alternative in $(echo "$alternatives" | sed 's/ *| */|/g; s/ (/(/g; s/ //g' | tr '|' ' '); do
        name=${alternative%%(*}
        have=$(dpkg-query -W -f='${Status} ${Version}' "$name:$arch" 2>/dev/null ||
            dpkg-query -W -f='${Architecture} ${Status} ${Version}' "$name" 2>/dev/null | sed -n 's/^all //p' || true)
        case $have in "install ok installed "*) ;; *) continue ;; esac
        case $alternative in
        *"("*)
            relation=${alternative#*(}
            relation=${relation%)}
            operator=$(echo "$relation" | sed 's/[^<>=].*//')
            wanted=${relation#"$operator"}
            case $operator in '>=') op=ge ;; '<=') op=le ;; '=') op=eq ;; '>>') op=gt ;; '<<') op=lt ;; *) fail "relation $relation" ;; esac
            dpkg --compare-versions "${have##* }" "$op" "$wanted" || continue
            ;;
        esac
        satisfied=yes
        break
    done
    [ "$satisfied" = yes ] || fail "no installed package satisfies \"$alternatives\""
done

# The file list: exactly these, owned by root, programs executable.
dpkg-deb -c "$deb" >"$work/contents.txt"
awk '$6 !~ /\/$/ { print $1, $2, $6 }' "$work/contents.txt" | sort >"$work/files.txt"
cat >"$work/expected.txt" <<'LIST'
-rw-r--r-- root/root ./usr/share/applications/intro.desktop
-rw-r--r-- root/root ./usr/share/doc/intro/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/intro/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/intro.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/16x16/apps/intro.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/24x24/apps/intro.png
-rw-r--r-- root/root ./usr/share/lintian/overrides/intro
-rw-r--r-- root/root ./usr/share/man/man1/wkodec.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/wkoenc.1.gz
-rw-r--r-- root/root ./usr/share/man/man6/intro.6demo.gz
-rwxr-xr-x root/root ./usr/bin/intro
-rwxr-xr-x root/root ./usr/bin/wkodec
-rwxr-xr-x root/root ./usr/bin/wkoenc
LIST
sort -o "$work/expected.txt" "$work/expected.txt"
diff "$work/expected.txt" "$work/files.txt" >&2 || fail "the package's files differ from the list (- expected, + packaged)"
awk '$6 ~ /\/$/ && $2 != "root/root" { bad = 1 } END { exit bad }' "$work/contents.txt" || fail "a folder not owned by root"

# Debian's own checker: no error and no warning (informational tags may stay).
# Its exit status alone is not enough: without --fail-on it fails only on errors.
lintian_status=0
lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || lintian_status=$?
if [ "$lintian_status" != 0 ] || grep -q '^[EW]: ' "$work/lintian.txt"; then
    cat "$work/lintian.txt" >&2
    fail "lintian reports errors or warnings (status $lintian_status)"
fi

# Install into a scratch root with an empty package database (so the dependencies
# are not there: --force-depends). The package has no maintainer scripts, so
# nothing runs, and nothing outside the scratch root is touched.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
not_root=
[ "$(id -u)" = 0 ] || not_root=--force-not-root
dpkg_here() { dpkg --root="$root" --log=/dev/null --force-depends $not_root "$@"; }
# A cross build's package is of a foreign architecture to this dpkg: the scratch
# root's database has it added, as a multiarch system would.
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
    dpkg_here --add-architecture "$arch" || fail "dpkg --add-architecture $arch failed in the scratch root"
fi
dpkg_here -i "$deb" >"$work/dpkg-install.log" 2>&1 || { cat "$work/dpkg-install.log" >&2; fail "dpkg -i failed"; }
[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' intro)" = "install ok installed" ] ||
    fail "not installed: $(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' intro)"
grep -qx 'Exec="/usr/bin/intro"' "$root/usr/share/applications/intro.desktop" ||
    fail "the entry does not start /usr/bin/intro: $(grep Exec "$root/usr/share/applications/intro.desktop")"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$root/usr/share/applications/intro.desktop"; fi
grep -q "DejaVu" "$root/usr/share/doc/intro/copyright" || fail "the copyright file lacks the font's licence"
# The changelog is this version's, in Debian's form.
gzip -dc "$root/usr/share/doc/intro/changelog.gz" | head -n 1 | grep -qx "intro ($version) unstable; urgency=medium" ||
    fail "the changelog does not start with this version: $(gzip -dc "$root/usr/share/doc/intro/changelog.gz" | head -n 1)"

# man finds each program's page where the package put it, and shows it.
# (Written to a pipe, man gives plain text: no pager, no bold.)
for page in "6demo intro" "1 wkoenc" "1 wkodec"; do
    section=${page% *}
    name=${page#* }
    found=$(MANPATH="$root/usr/share/man" man -w "$section" "$name" 2>&1) || fail "man $page finds no page: $found"
    case $found in "$root/usr/share/man/"*) ;; *) fail "man $page opens $found, not the package's page" ;; esac
    MANWIDTH=80 MANPATH="$root/usr/share/man" man "$section" "$name" >"$work/man.txt" 2>"$work/man.err" ||
        fail "man $page failed: $(cat "$work/man.err")"
    grep -q "^NAME" "$work/man.txt" && grep -q "^ *$name - " "$work/man.txt" ||
        fail "man $page does not show the $name page: $(head -n 5 "$work/man.txt")"
    [ ! -s "$work/man.err" ] || fail "man $page: $(cat "$work/man.err")"
done

# The packaged programs are of the package's architecture.
for program in intro wkoenc wkodec; do
    [ "$(elf_arch "$root/usr/bin/$program")" = "$arch" ] ||
        fail "/usr/bin/$program is $(elf_arch "$root/usr/bin/$program"), the package $arch"
done

# The packaged (stripped) programs work on their own (a cross build's through
# the emulator the system starts them with).
convert -size 64x48 gradient:red-blue "PNG24:$work/in.png"
"$root/usr/bin/wkoenc" --lossless "$work/in.png" "$work/in.wko" >/dev/null
"$root/usr/bin/wkodec" "$work/in.wko" "$work/out.png"
changed=$(pixels_differing "$work/in.png" "$work/out.png") || fail "could not compare the round trip's pictures"
[ "$changed" = 0 ] || fail "round trip changed $changed pixels"
status=0
ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$root/usr/bin/intro" \
    >"$work/intro.txt" 2>&1 || status=$?
[ "$status" = 1 ] || fail "the packaged intro without a display ended with $status: $(cat "$work/intro.txt")"
grep -q "no display" "$work/intro.txt" || fail "the packaged intro did not say why: $(cat "$work/intro.txt")"

# Removal takes every file of the package away (and the folders it made).
dpkg_here -r intro >"$work/dpkg-remove.log" 2>&1 || { cat "$work/dpkg-remove.log" >&2; fail "dpkg -r failed"; }
left=$(find "$root" -path "$root/var" -prune -o ! -path "$root" -print)
[ -z "$left" ] || fail "left after removal: $left"
echo "deb_package_test: ok ($(basename "$deb"), Depends: $depends)"
