#!/usr/bin/env bash
# Builds the Windows intro on Debian 12: intro.exe (64-bit, one file that needs
# only Windows' own DLLs), its unit tests for Wine, and the release archive
# intro-windows-x86_64.zip (intro.exe and a short text).
#
#   scripts/build-windows.sh              install what is missing, build, zip
#   WINDOWS_ARCHS="x86_64 i686" scripts/build-windows.sh
#                                         also the 32-bit intro.exe (and its zip)
#   WINDOWS_TESTS=OFF scripts/build-windows.sh   no unit tests (no GoogleTest)
#
# Steps: the cross tools (scripts/setup.sh windows); Debian's source packages
# of libxmp and GoogleTest, fetched with apt-get through a private deb-src list
# (nothing of the system's apt configuration changes); a static cross build of
# both into the dependency folder; then the project with the MinGW-w64
# toolchain file, and the zip. The dependency folder is reused when present.
#
# Folders: the build in $BUILD_ROOT/build-windows (BUILD_ROOT defaults to the
# source root; the 32-bit one in build-windows-i686); the dependencies in
# WINDOWS_DEPS (default build-windows/deps), with the downloaded source packages
# in WINDOWS_DOWNLOADS (default WINDOWS_DEPS/downloads). JOBS sets the
# parallelism (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${BUILD_ROOT:-$root}
jobs=${JOBS:-$(nproc)}
archs=${WINDOWS_ARCHS:-x86_64}
tests=${WINDOWS_TESTS:-ON}
. "$root/scripts/lib/knobs.sh"
werror=$(knob_werror 1)
deps=${WINDOWS_DEPS:-$build_root/build-windows/deps}
downloads=${WINDOWS_DOWNLOADS:-$deps/downloads}

say() { echo "build-windows: $*" >&2; }
fail() { say "$*"; exit 1; }

"$root/scripts/setup.sh" windows

# Debian's source packages through a private list: the mirrors and suites of the
# system's own deb lines (deb822 .sources files or sources.list), as deb-src.
fetch_sources() {
    local apt="$downloads/apt" list
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    list="$apt/sources.list"
    {
        for file in /etc/apt/sources.list.d/*.sources; do
            [ -f "$file" ] || continue
            awk '
                function flush() {
                    if (deb && uris != "" && suites != "") {
                        n = split(uris, u, " "); m = split(suites, s, " ")
                        for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
                            printf "deb-src [signed-by=%s] %s %s %s\n", key, u[i], s[j], components
                    }
                    deb = 0; uris = ""; suites = ""; components = "main"; key = ""
                }
                BEGIN { components = "main" }
                /^[[:space:]]*$/ { flush(); next }
                /^Types:/ { deb = ($0 ~ /[[:space:]]deb([[:space:]]|$)/) }
                /^URIs:/ { sub(/^URIs:[[:space:]]*/, ""); uris = $0 }
                /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); suites = $0 }
                /^Components:/ { sub(/^Components:[[:space:]]*/, ""); components = $0 }
                /^Signed-By:/ { sub(/^Signed-By:[[:space:]]*/, ""); key = $0 }
                END { flush() }' "$file"
        done
        if [ -f /etc/apt/sources.list ]; then
            sed -n 's/^deb[[:space:]]/deb-src /p' /etc/apt/sources.list
        fi
    } | sed 's/\[signed-by=\] //' | sort -u >"$list.tmp"
    [ -s "$list.tmp" ] || echo "deb-src http://deb.debian.org/debian bookworm main" >"$list.tmp"
    mv "$list.tmp" "$list"
    local options=(-o Dir::Etc::sourcelist="$list" -o Dir::Etc::sourceparts=- -o Dir::State::Lists="$apt/lists"
                   -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1)
    # As root apt would hand the download to its _apt user, who cannot write here.
    [ "$(id -u)" -eq 0 ] && options+=(-o APT::Sandbox::User=root)
    say "fetching the source packages of libxmp and googletest (deb-src list $list)"
    apt-get "${options[@]}" -qq update
    (cd "$downloads" && apt-get "${options[@]}" -qq source --download-only libxmp googletest)
}

# The unpacked source of package $1 (with Debian's patches) in a fresh folder $2.
unpack() {
    local dsc
    dsc=$(ls "$downloads/$1"_*.dsc 2>/dev/null | sort -V | tail -n 1)
    [ -n "$dsc" ] || fail "no source package of $1 in $downloads"
    rm -rf "$2"
    dpkg-source --no-check -x "$dsc" "$2" >/dev/null
}

# libxmp and GoogleTest, static, for one architecture, into $deps/$arch.
build_deps() {
    local arch=$1 with_tests=$2 prefix=$deps/$1 triplet=$1-w64-mingw32 work
    if [ -f "$prefix/.complete" ] && { [ "$with_tests" != ON ] || [ -f "$prefix/lib/libgtest.a" ]; }; then
        return 0
    fi
    if ! ls "$downloads"/libxmp_*.dsc "$downloads"/googletest_*.dsc >/dev/null 2>&1; then
        fetch_sources
    fi
    work=$deps/work-$arch
    rm -rf "$prefix" "$work"
    mkdir -p "$work"
    say "cross-building libxmp for $triplet"
    unpack libxmp "$work/libxmp"
    (cd "$work/libxmp" &&
        ./configure -q --host="$triplet" CC="$triplet-gcc-posix" --enable-static --disable-shared \
            --prefix="$prefix" >"$work/libxmp.log" 2>&1 &&
        make -j "$jobs" >>"$work/libxmp.log" 2>&1 && make install >>"$work/libxmp.log" 2>&1) ||
        { tail -n 30 "$work/libxmp.log" >&2; fail "libxmp did not build (log: $work/libxmp.log)"; }
    if [ "$with_tests" = ON ]; then
        say "cross-building GoogleTest for $triplet"
        unpack googletest "$work/googletest"
        (cmake -S "$work/googletest" -B "$work/googletest/build" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-$arch.cmake" \
            -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/googletest.log" 2>&1 &&
            cmake --build "$work/googletest/build" -j "$jobs" >>"$work/googletest.log" 2>&1 &&
            cmake --install "$work/googletest/build" >>"$work/googletest.log" 2>&1) ||
            { tail -n 30 "$work/googletest.log" >&2; fail "GoogleTest did not build (log: $work/googletest.log)"; }
    fi
    rm -rf "$work"
    touch "$prefix/.complete"
}

# The release archive: intro.exe, stripped, and its text, written beside and
# renamed over the target when complete.
make_zip() {
    local arch=$1 build=$2 zip stage
    zip=$build/intro-windows-$arch.zip
    stage=$build/zip-stage
    rm -rf "$stage" "$zip.tmp"
    mkdir -p "$stage"
    "$arch-w64-mingw32-strip" -o "$stage/intro.exe" "$build/app/intro.exe"
    sed 's/$/\r/' "$root/app/intro-windows.txt" >"$stage/README.txt"
    (cd "$stage" && zip -q -X -9 "$zip.tmp" intro.exe README.txt)
    mv "$zip.tmp" "$zip"
    rm -rf "$stage"
    say "wrote $zip ($(stat -c %s "$zip") bytes)"
}

for arch in $archs; do
    case $arch in
        x86_64) build=$build_root/build-windows ;;
        i686) build=$build_root/build-windows-i686 ;;
        *) say "unknown architecture '$arch' (x86_64, i686)"; exit 2 ;;
    esac
    arch_tests=$tests
    # The 32-bit build is built, not run: Debian's 32-bit Wine needs the i386
    # architecture added to the system's package configuration.
    [ "$arch" = i686 ] && arch_tests=OFF
    build_deps "$arch" "$arch_tests"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-$arch.cmake" \
        -DINTRO_WINDOWS_DEPS="$deps/$arch" -DINTRO_TESTS="$arch_tests" -DINTRO_WERROR="$werror" >/dev/null
    cmake --build "$build" -j "$jobs"
    # One file that runs on a bare system: Windows' own DLLs only.
    bash "$root/tests/platform/windows/imports_test.sh" "$arch-w64-mingw32-objdump" "$build/app/intro.exe" >&2
    make_zip "$arch" "$build"
done
