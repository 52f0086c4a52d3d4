#!/usr/bin/env bash
# The sdl2compat stage: the release build's end-to-end and Linux platform tests
# once more with SDL 2 replaced by SDL 3's compatibility layer (sdl2-compat), by
# LD_LIBRARY_PATH alone. Debian 13 and later package it as libsdl2-compat; the
# system keeps its own SDL 2: the two packages (and whatever of SDL 3's run-time
# dependencies the system lacks) are fetched with apt-get download and unpacked
# into the build folder.
#
#   scripts/lib/sdl2_compat.sh BUILD_DIR [ctest arguments...]
#   scripts/lib/sdl2_compat.sh --available    only whether this release has it
#
# BUILD_DIR is the release preset's folder (build-tests under BUILD_ROOT), built
# already. The ctest arguments select the tests (default: labels e2e and sound,
# which hold the end-to-end cases and tests/platform/linux). JOBS sets ctest's
# parallelism. SDL2COMPAT_BOTH=1 runs the selection under the system's SDL 2
# first as well (the release stage has run it there otherwise).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: sdl2_compat.sh BUILD_DIR [ctest arguments...] | --available}
shift

release=$( (. /etc/os-release 2>/dev/null && echo "${PRETTY_NAME:-$ID $VERSION_ID}") || echo "this system")
if ! apt-cache show libsdl2-compat >/dev/null 2>&1; then
    echo "sdl2compat: $release offers no package libsdl2-compat (Debian 13 \"trixie\" and later do); this stage cannot run here" >&2
    exit 2
fi
[ "$build" != --available ] || exit 0

selection=("$@")
[ ${#selection[@]} -gt 0 ] || selection=(-L '^(e2e|sound)$')
jobs=${JOBS:-4}
intro="$build/app/intro"
[ -x "$intro" ] || { echo "sdl2compat: no intro binary in $build (build the release preset first)" >&2; exit 2; }

# Packages that must be unpacked: the two, then, level by level, their
# dependencies the system has not installed (SDL 3 needs PipeWire's client
# library, for one, which a system with SDL 2 alone may lack).
dest="$build/sdl2-compat"
debs="$dest/debs"
mkdir -p "$debs"
want=(libsdl2-compat libsdl3-0)
seen=" "
for _ in 1 2 3 4; do
    [ ${#want[@]} -gt 0 ] || break
    # As root, apt's download user may not write here: apt says so and goes on.
    (cd "$debs" && apt-get download "${want[@]}" >"$dest/download.log" 2>&1) ||
        { cat "$dest/download.log" >&2; echo "sdl2compat: apt-get download ${want[*]} failed" >&2; exit 1; }
    for p in "${want[@]}"; do seen+="$p "; done
    next=()
    for dep in $(apt-cache depends --no-recommends --no-suggests --no-conflicts --no-breaks \
        --no-replaces --no-enhances "${want[@]}" | awk '/^ *Depends:/ && $2 !~ /^</ { print $2 }' | sort -u); do
        case $seen in *" $dep "*) continue ;; esac
        dpkg-query -W -f='${Status}\n' "$dep" 2>/dev/null | grep -q "install ok installed" && continue
        next+=("$dep")
    done
    want=("${next[@]+"${next[@]}"}")
done
rm -rf "$dest/root"
for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$dest/root"; done
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
libs="$dest/root/usr/lib/$multiarch"
[ -e "$libs/sdl2-compat/libSDL2-2.0.so.0" ] && [ -e "$libs/libSDL3.so.0" ] ||
    { echo "sdl2compat: the packages hold no $libs/sdl2-compat/libSDL2-2.0.so.0 or $libs/libSDL3.so.0" >&2; exit 1; }
compat_path="$libs/sdl2-compat:$libs"
missing=$(LD_LIBRARY_PATH=$compat_path ldd "$libs/libSDL3.so.0" | awk '/not found/ { print $1 }')
[ -z "$missing" ] || { echo "sdl2compat: SDL 3 still lacks: $missing" >&2; exit 1; }

# loaded_sdl [LD_LIBRARY_PATH]: the SDL libraries the intro loads (also those
# opened at run time: sdl2-compat opens SDL 3 itself), as the dynamic loader
# reports them. Without a display the intro stops at its first dialog.
loaded_sdl() {
    env -u DISPLAY -u WAYLAND_DISPLAY ${1:+LD_LIBRARY_PATH=$1} LD_DEBUG=libs "$intro" </dev/null 2>&1 >/dev/null |
        awk '/calling init: .*libSDL/ { print $NF }' | sort -u || true
}
echo "== SDL libraries of the intro, system SDL 2:" >&2
loaded_sdl "" | sed 's/^/   /' >&2
echo "== SDL libraries of the intro, sdl2-compat (LD_LIBRARY_PATH=$compat_path):" >&2
loaded=$(loaded_sdl "$compat_path")
printf '%s\n' "$loaded" | sed 's/^/   /' >&2
grep -q "^$libs/sdl2-compat/libSDL2" <<<"$loaded" && grep -q "^$libs/libSDL3" <<<"$loaded" ||
    { echo "sdl2compat: the intro did not load sdl2-compat and SDL 3 from $libs" >&2; exit 1; }

run() { (cd "$root" && ctest --preset release -j "$jobs" "${selection[@]}"); }
if [ "${SDL2COMPAT_BOTH:-0}" = 1 ]; then
    echo "== Tests under the system's SDL 2" >&2
    run
fi
echo "== Tests under sdl2-compat" >&2
# The e2e helpers log the SDL each intro loaded; SDL2COMPAT_EXPECT makes them
# fail a run that loaded another.
LD_LIBRARY_PATH=$compat_path SDL2COMPAT_EXPECT=1 run
