#!/usr/bin/env bash
# Builds the intro for web browsers: WebAssembly + WebGL with Debian's emscripten.
#
# Installs what is missing (emscripten, binaryen, dpkg-dev: scripts/setup.sh web),
# builds libxmp for emscripten from Debian's source package, then the intro with
# INTRO_PLATFORM=web, and writes dist/web/: index.html, intro.js and intro.wasm,
# three static files that any web server can serve (scripts/serve-web.sh).
#
#   scripts/build-web.sh
#   scripts/build-web.sh --deps              only libxmp (for a cache)
#   BUILD_ROOT=/tmp/b scripts/build-web.sh   build folders under /tmp/b, not the tree
#   WEB_DEPS=/some/cache scripts/build-web.sh   where libxmp is built and kept
#   WEB_DIST=/some/folder scripts/build-web.sh  where the three files go
#   WERROR=1 scripts/build-web.sh            warnings in our code fail the build
#
# Folders: build-web/intro (the CMake build), build-web/deps (libxmp's source and
# its emscripten build, kept and reused: delete it to rebuild). The source package
# is fetched with a private list of deb-src entries for the suite and mirror of
# the system's own Debian sources; the system's apt configuration is not touched.
# JOBS sets the parallelism (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/knobs.sh"
build_root=${BUILD_ROOT:-$root}
deps=${WEB_DEPS:-$build_root/build-web/deps}
dist=${WEB_DIST:-$root/dist/web}
jobs=${JOBS:-$(nproc)}

"$root/scripts/setup.sh" web

# Debian's emscripten finds its own node modules (acorn) only here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

say() { echo "build-web: $*" >&2; }

# The first deb URI and suite of the system's Debian sources (deb822 or one-line
# form), as "URI SUITE".
debian_mirror() {
    local file uri="" suite=""
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        grep -qi '^URIs:.*debian\b' "$file" || continue
        uri=$(awk 'tolower($1)=="uris:" {print $2; exit}' "$file")
        suite=$(awk 'tolower($1)=="suites:" {print $2; exit}' "$file")
        [ -n "$uri" ] && [ -n "$suite" ] && break
    done
    if [ -z "$uri" ]; then
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$file" ] || continue
            read -r uri suite < <(awk '$1=="deb" {i=2; if ($2 ~ /^\[/) {while ($i !~ /\]$/) i++; i++} print $i, $(i+1); exit}' "$file") || true
            [ -n "$uri" ] && break
        done
    fi
    if [ -z "$uri" ] || [ -z "$suite" ]; then
        say "no Debian mirror found in /etc/apt/sources.list.d or /etc/apt/sources.list"
        exit 1
    fi
    echo "$uri $suite"
}

# libxmp's source from Debian, unpacked under $deps/src (once).
fetch_libxmp_source() {
    local existing
    existing=$(find "$deps/src" -maxdepth 1 -type d -name 'libxmp-*' 2>/dev/null | head -n 1)
    if [ -n "$existing" ] && [ -f "$existing/configure" ]; then
        echo "$existing"
        return
    fi
    local mirror suite apt_dir
    read -r mirror suite < <(debian_mirror)
    apt_dir="$deps/apt"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$deps/src"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" \
        >"$apt_dir/sources.list"
    local apt_options=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=-"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
        -o "APT::Sandbox::User=root")
    say "fetching libxmp's source package from $mirror ($suite)"
    apt-get "${apt_options[@]}" update >"$apt_dir/update.log" 2>&1 || {
        cat "$apt_dir/update.log" >&2
        say "apt-get update of the private deb-src list failed"
        exit 1
    }
    (cd "$deps/src" && apt-get "${apt_options[@]}" source libxmp >"$apt_dir/source.log" 2>&1) || {
        cat "$apt_dir/source.log" >&2
        say "apt-get source libxmp failed"
        exit 1
    }
    existing=$(find "$deps/src" -maxdepth 1 -type d -name 'libxmp-*' | head -n 1)
    if [ -z "$existing" ] || [ ! -f "$existing/configure" ]; then
        say "libxmp's source package has no configure script in $deps/src"
        exit 1
    fi
    echo "$existing"
}

# libxmp's configuration: a static library, and only what reading one plain XM
# module needs (no depackers for compressed files, no ProWizard converters of
# packed Amiga formats): the intro plays its own embedded XM module and nothing else.
libxmp_configuration="--host=wasm32-unknown-emscripten --disable-shared --enable-static --disable-depackers --disable-prowizard CFLAGS=-O2"

# libxmp as a static emscripten library under $deps/libxmp (once per configuration).
build_libxmp() {
    local prefix="$deps/libxmp"
    if [ -f "$prefix/lib/libxmp.a" ] && [ -f "$prefix/include/xmp.h" ] &&
        [ "$(cat "$prefix/configuration" 2>/dev/null)" = "$libxmp_configuration" ]; then
        say "libxmp: reusing $prefix"
        return
    fi
    if [ -e "$prefix" ] && [ ! -f "$prefix/configuration" ]; then
        say "$prefix exists and is not a libxmp build of this script: move it away or choose WEB_DEPS"
        exit 1
    fi
    local source
    source=$(fetch_libxmp_source)
    say "libxmp: building $(basename "$source") for emscripten"
    local work="$deps/build-libxmp"
    rm -rf "$work" "$prefix.partial"
    cp -a "$source" "$work"
    (
        cd "$work"
        # shellcheck disable=SC2086 # the configuration is a list of words
        emconfigure ./configure $libxmp_configuration --prefix="$prefix.partial" >configure.log 2>&1 || {
            cat configure.log >&2
            exit 1
        }
        emmake make -j "$jobs" >make.log 2>&1 || {
            tail -n 40 make.log >&2
            exit 1
        }
        emmake make install >install.log 2>&1
        echo "$libxmp_configuration" >"$prefix.partial/configuration"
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
# $intro_build runs them, and WEB_CAPTURE_TOOL names a native build's capture tool
# for the ones that compare with native frames (scripts/run-tests.sh, stage web).
emcmake cmake -S "$root" -B "$intro_build" -DCMAKE_BUILD_TYPE=Release -DINTRO_PLATFORM=web \
    -DINTRO_TESTS=ON -DINTRO_BENCH=OFF -DINTRO_WERROR="$(knob_werror 0)" \
    -DINTRO_WEB_LIBXMP="$deps/libxmp" -DINTRO_WEB_CAPTURE_TOOL="${WEB_CAPTURE_TOOL:-}" \
    >"$build_root/build-web/configure.log" 2>&1 || {
    cat "$build_root/build-web/configure.log" >&2
    say "configuring the web build failed"
    exit 1
}
cmake --build "$intro_build" -j "$jobs" --target intro

# The three files, written beside the target and renamed into place, so that a
# server never hands out half a build.
mkdir -p "$dist"
for file in index.html intro.js intro.wasm; do
    cp "$intro_build/web/$file" "$dist/.$file.tmp"
    mv "$dist/.$file.tmp" "$dist/$file"
done
say "wrote $dist (index.html, intro.js, intro.wasm); serve it with scripts/serve-web.sh"
