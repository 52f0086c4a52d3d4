#!/usr/bin/env bash
# Builds the Windows intro on Debian 12 or 13: intro.exe (one file that needs only
# Windows' own DLLs), its tests for Wine, and the release archive
# intro-windows-ARCH.zip (intro.exe and a short text), for each architecture.
#
#   scripts/build-windows.sh              install what is missing, build, zip
#                                         (64-bit: x86_64)
#   WINDOWS_ARCHS="x86_64 i686" scripts/build-windows.sh
#                                         also the 32-bit intro.exe (and its zip)
#   WINDOWS_TESTS=OFF scripts/build-windows.sh   no unit tests (no GoogleTest)
#   scripts/build-windows.sh --deps       only the dependencies of WINDOWS_ARCHS
#                                         (the windows-<arch> presets run this
#                                         when configured: BuildDependencies.cmake)
#   WERROR=1 scripts/build-windows.sh     warnings in our code fail the build
#                                         (default 0: a build to use; the test
#                                         stage's preset sets it on)
#
# Steps: the cross tools (scripts/setup.sh windows); Debian's source packages
# of libxmp and GoogleTest, fetched with apt-get through a private deb-src list
# (nothing of the system's apt configuration changes); a static cross build of
# both into the dependency folder (libxmp with the four loaders the intro can
# use: cmake/libxmp_lite); then the project with the MinGW-w64
# toolchain file (whose configuration builds the dependencies by --deps,
# src/platform/windows/BuildDependencies.cmake), and the zip
# (scripts/lib/windows_zip.sh). The dependency folder is reused when present.
#
# Folders: the build in $BUILD_ROOT/build-windows (BUILD_ROOT defaults to the
# source root; the 32-bit one in build-windows-i686; both run their tests in
# the Wine prefixes of build-windows/wine); the dependencies in
# WINDOWS_DEPS (default build-windows/deps), with the downloaded source packages
# in WINDOWS_DOWNLOADS (default WINDOWS_DEPS/downloads). JOBS sets the
# parallelism (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The windows-<arch> presets (CMakePresets.json) place the builds under BUILD_ROOT.
export BUILD_ROOT=${BUILD_ROOT:-$root}
build_root=$BUILD_ROOT
# The presets' configuration runs --deps with the same parallelism.
export JOBS=${JOBS:-$(nproc)}
jobs=$JOBS
archs=${WINDOWS_ARCHS:-x86_64}
tests=${WINDOWS_TESTS:-ON}
. "$root/scripts/lib/knobs.sh"
werror=$(knob_werror 0)
deps=${WINDOWS_DEPS:-$build_root/build-windows/deps}
downloads=${WINDOWS_DOWNLOADS:-$deps/downloads}

say() { echo "build-windows: $*" >&2; }
fail() { say "$*"; exit 1; }

"$root/scripts/setup.sh" windows

# Debian's source packages (scripts/lib/debian_source.sh): a private deb-src
# list made of the system's own deb lines; nothing of the system's apt
# configuration changes.
DEBIAN_SOURCE_NAME=build-windows
# shellcheck source=lib/debian_source.sh
. "$root/scripts/lib/debian_source.sh"

# libxmp and GoogleTest, static, for one architecture, into $deps/$arch. libxmp is
# its player with the XM, MOD, S3M and IT loaders only (cmake/libxmp_lite). The
# marker names the recipe (a digest of cmake/libxmp_lite), so that a dependency
# folder of another recipe is built again.
deps_recipe="libxmp-lite $(cat "$root"/cmake/libxmp_lite/* | md5sum | cut -c1-16)"
build_deps() {
    local arch=$1 with_tests=$2 prefix=$deps/$1 triplet=$1-w64-mingw32 work
    local toolchain=$root/cmake/toolchains/mingw-w64-$arch.cmake
    if [ "$(cat "$prefix/.complete" 2>/dev/null)" = "$deps_recipe" ] &&
        { [ "$with_tests" != ON ] || [ -f "$prefix/lib/libgtest.a" ]; }; then
        return 0
    fi
    debian_source_fetch "$downloads" libxmp googletest || exit 1
    work=$deps/work-$arch
    rm -rf "$prefix" "$work"
    mkdir -p "$work"
    say "cross-building libxmp (XM, MOD, S3M, IT) for $triplet"
    debian_source_unpack "$downloads" libxmp "$work/libxmp" || exit 1
    (cmake -S "$root/cmake/libxmp_lite" -B "$work/libxmp-build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DLIBXMP_SOURCE="$work/libxmp" \
        -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/libxmp.log" 2>&1 &&
        cmake --build "$work/libxmp-build" -j "$jobs" >>"$work/libxmp.log" 2>&1 &&
        cmake --install "$work/libxmp-build" >>"$work/libxmp.log" 2>&1) ||
        { tail -n 30 "$work/libxmp.log" >&2; fail "libxmp did not build (log: $work/libxmp.log)"; }
    if [ "$with_tests" = ON ]; then
        say "cross-building GoogleTest for $triplet"
        debian_source_unpack "$downloads" googletest "$work/googletest" || exit 1
        (cmake -S "$work/googletest" -B "$work/googletest/build" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/googletest.log" 2>&1 &&
            cmake --build "$work/googletest/build" -j "$jobs" >>"$work/googletest.log" 2>&1 &&
            cmake --install "$work/googletest/build" >>"$work/googletest.log" 2>&1) ||
            { tail -n 30 "$work/googletest.log" >&2; fail "GoogleTest did not build (log: $work/googletest.log)"; }
    fi
    rm -rf "$work"
    echo "$deps_recipe" >"$prefix/.complete"
}

if [ "${1:-}" = --deps ]; then
    for arch in $archs; do
        case $arch in x86_64 | i686) ;; *) say "unknown architecture '$arch' (x86_64, i686)"; exit 2 ;; esac
        build_deps "$arch" "$tests"
    done
    exit 0
fi

for arch in $archs; do
    case $arch in
        x86_64) build=$build_root/build-windows ;;
        i686) build=$build_root/build-windows-i686 ;;
        *) say "unknown architecture '$arch' (x86_64, i686)"; exit 2 ;;
    esac
    # The configuration builds the dependencies (--deps) before the project.
    (cd "$root" && cmake --preset "windows-$arch" -DINTRO_WINDOWS_DEPS="$deps/$arch" \
        -DINTRO_TESTS="$tests" -DINTRO_WERROR="$werror" >/dev/null &&
        cmake --build --preset "windows-$arch" -j "$jobs")
    # One file that runs on a bare system: Windows' own DLLs only.
    bash "$root/tests/platform/windows/imports_test.sh" "$arch-w64-mingw32-objdump" "$build/app/intro.exe" >&2
    "$root/scripts/lib/windows_zip.sh" "$arch-w64-mingw32-strip" "$build/app/intro.exe" \
        "$build/intro-windows-$arch.zip"
done
