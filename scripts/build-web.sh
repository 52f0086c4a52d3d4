#!/usr/bin/env bash
# Builds the intro for web browsers: WebAssembly + WebGL with Debian's emscripten.
#
# Installs what is missing (emscripten, binaryen, dpkg-dev: scripts/setup.sh web),
# builds libxmp's player with the XM, MOD, S3M and IT loaders for emscripten from
# Debian's source package (cmake/libxmp_lite), then the intro with
# INTRO_PLATFORM=web, and writes dist/web/: index.html, intro.js and intro.wasm,
# and the page's icon.png: static files that any web server can serve
# (scripts/serve-web.sh), the page and the program each with precompressed
# copies (.gz, .br) beside it for servers that can send them.
#
#   scripts/build-web.sh
#   scripts/build-web.sh --deps              only libxmp (for a cache; the web
#                                            preset runs this when configured:
#                                            src/platform/web/BuildDependencies.cmake)
#   BUILD_ROOT=/tmp/b scripts/build-web.sh   build folders under /tmp/b, not the tree
#   WEB_DEPS=/some/cache scripts/build-web.sh   where libxmp is built and kept
#   WEB_DIST=/some/folder scripts/build-web.sh  where the files go
#   WERROR=1 scripts/build-web.sh            warnings in our code fail the build
#                                            (default 0: a build to use; the test
#                                            stage's preset sets it on)
#
# Folders: build-web/intro (the CMake build), build-web/deps (libxmp's source
# package and its emscripten build, kept and reused: delete it to rebuild). The
# source package is fetched with a private list of deb-src entries made of the
# system's own deb lines (scripts/lib/debian_source.sh); the system's apt
# configuration is not touched.
# JOBS sets the parallelism (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/knobs.sh"
# The web preset (CMakePresets.json) places the build under BUILD_ROOT.
export BUILD_ROOT=${BUILD_ROOT:-$root}
build_root=$BUILD_ROOT
deps=${WEB_DEPS:-$build_root/build-web/deps}
dist=${WEB_DIST:-$root/dist/web}
# The web preset's configuration runs --deps with the same parallelism.
export JOBS=${JOBS:-$(nproc)}
jobs=$JOBS

"$root/scripts/setup.sh" web

# Debian's emscripten finds its own node modules (acorn) only here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

say() { echo "build-web: $*" >&2; }

# Debian's source packages (scripts/lib/debian_source.sh), through a private
# deb-src list of the system's own deb lines.
DEBIAN_SOURCE_NAME=build-web
# shellcheck source=lib/debian_source.sh
. "$root/scripts/lib/debian_source.sh"

# libxmp as the intro needs it: the player with the XM, MOD, S3M and IT loaders,
# no depackers or ProWizard converters (cmake/libxmp_lite). A build of another
# recipe (a digest of that folder) is made again.
libxmp_recipe="libxmp-lite $(cat "$root"/cmake/libxmp_lite/* | md5sum | cut -c1-16)"

# libxmp as a static emscripten library under $deps/libxmp (once per recipe).
build_libxmp() {
    local prefix="$deps/libxmp"
    if [ -f "$prefix/lib/libxmp.a" ] && [ -f "$prefix/include/xmp.h" ] &&
        [ "$(cat "$prefix/configuration" 2>/dev/null)" = "$libxmp_recipe" ]; then
        say "libxmp: reusing $prefix"
        return
    fi
    if [ -e "$prefix" ] && [ ! -f "$prefix/configuration" ]; then
        say "$prefix exists and is not a libxmp build of this script: move it away or choose WEB_DEPS"
        exit 1
    fi
    debian_source_fetch "$deps/downloads" libxmp || exit 1
    local work="$deps/build-libxmp"
    rm -rf "$work" "$prefix.partial"
    mkdir -p "$work"
    debian_source_unpack "$deps/downloads" libxmp "$work/source" || exit 1
    say "libxmp: building $(basename "$(ls "$deps/downloads"/libxmp_*.dsc | sort -V | tail -n 1)" .dsc) for emscripten"
    (
        emcmake cmake -S "$root/cmake/libxmp_lite" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
            -DLIBXMP_SOURCE="$work/source" -DCMAKE_INSTALL_PREFIX="$prefix.partial" >"$work/configure.log" 2>&1 || {
            cat "$work/configure.log" >&2
            exit 1
        }
        cmake --build "$work/build" -j "$jobs" >"$work/make.log" 2>&1 || {
            tail -n 40 "$work/make.log" >&2
            exit 1
        }
        cmake --install "$work/build" >"$work/install.log" 2>&1
        echo "$libxmp_recipe" >"$prefix.partial/configuration"
    ) || {
        say "libxmp: the emscripten build failed (logs in $work)"
        exit 1
    }
    # Only a complete install takes the final name: a broken build is never reused.
    # What it replaces is an older build of this script (checked above).
    rm -rf "$prefix"
    mv "$prefix.partial" "$prefix"
    rm -rf "$work"
}

build_libxmp
[ "${1:-}" = "--deps" ] && exit 0

say "building the intro (INTRO_PLATFORM=web)"
intro_build="$build_root/build-web/intro"
mkdir -p "$build_root/build-web"
# The browser tests are registered too (nothing of them is compiled): ctest in
# $intro_build runs them (the web stage: cmake --workflow --preset web), and
# WEB_CAPTURE_TOOL may name a native build's capture tool for the ones that compare
# with native frames (without it their fixture builds one: preset web-capture).
emcmake cmake -S "$root" --preset web -DINTRO_WERROR="$(knob_werror 0)" \
    -DINTRO_WEB_LIBXMP="$deps/libxmp" -DINTRO_WEB_CAPTURE_TOOL="${WEB_CAPTURE_TOOL:-}" \
    >"$build_root/build-web/configure.log" 2>&1 || {
    cat "$build_root/build-web/configure.log" >&2
    say "configuring the web build failed"
    exit 1
}
(cd "$root" && cmake --build --preset web -j "$jobs")

# The files (the page, its icon, the program), written beside the target and
# renamed into place, so that a server never hands out half a build; then a
# precompressed copy of each but the icon (a PNG is compressed already) (.gz, and .br
# with Debian's brotli) for servers that send those (scripts/serve-web.sh does),
# each written after its file, so that it is never older than the file. Without
# brotli an older .br of ours would be stale: it goes.
dist_files=(index.html intro.js intro.wasm)
mkdir -p "$dist"
for file in "${dist_files[@]}" icon.png; do
    cp "$intro_build/web/$file" "$dist/.$file.tmp"
    mv "$dist/.$file.tmp" "$dist/$file"
done
for file in "${dist_files[@]}"; do
    gzip -9 -n -c "$dist/$file" >"$dist/.$file.gz.tmp"
    mv "$dist/.$file.gz.tmp" "$dist/$file.gz"
    if command -v brotli >/dev/null; then
        brotli -q 11 -c "$dist/$file" >"$dist/.$file.br.tmp"
        mv "$dist/.$file.br.tmp" "$dist/$file.br"
    else
        rm -f "$dist/$file.br"
    fi
done
say "wrote $dist (${dist_files[*]} icon.png, and compressed copies); serve it with scripts/serve-web.sh"
# What a browser fetches: each file as sent with the best coding it has.
for file in "${dist_files[@]}"; do
    sent="$dist/$file"
    [ -f "$dist/$file.gz" ] && sent="$dist/$file.gz"
    [ -f "$dist/$file.br" ] && sent="$dist/$file.br"
    say "  $file: $(stat -c %s "$dist/$file") bytes, sent as $(basename "$sent"): $(stat -c %s "$sent") bytes"
done
