#!/usr/bin/env bash
# Sets up a Debian 12 or 13 machine, then builds and runs every test twice: a Release
# build, then an AddressSanitizer + UndefinedBehaviorSanitizer build (both with
# warnings as errors); then a ThreadSanitizer build (clang) and the tests of
# what runs threads (label threads); then short runs of every fuzz target with clang
# (scripts/fuzz.sh, FUZZ_SECONDS each, default 8: about a minute in all). Tests
# that need a display start their own Xvfb, so none is needed here. The soak
# (label soak) runs for two minutes in both test stages. Then the web build
# (emscripten, libxmp from Debian's source package) and its tests in three
# browser engines (headless Chromium; Firefox ESR and WebKitGTK under Xvfb), some
# of which compare its frames with the native capture tool; last, the Windows
# build (MinGW-w64, libxmp and GoogleTest from Debian's source packages, intro.exe
# for x86-64 and i686) and the same tests under Wine for each (the 32-bit ones
# need the i386 packages that scripts/setup.sh windows installs); and the 64-bit
# ARM build
# (scripts/build-arm64.sh: cross-built in a Debian 12 tree of its own, cached in
# /var/cache/intro-ci) with its release tests under qemu-user.
#
#   scripts/run-tests.sh            everything
#   STAGES="release" scripts/run-tests.sh       only some of: release sanitize tsan fuzz web windows arm64
#                                               debian13, and sdl2compat (Debian 13 and later: the
#                                               e2e and Linux platform tests under SDL 3's sdl2-compat)
#   CTEST_ARGS="-L host" scripts/run-tests.sh   passed on to every ctest run
#   CTEST_ARGS="-LE e2e" scripts/run-tests.sh   leaves out the e2e tests as well
#   WERROR=0 scripts/run-tests.sh               warnings do not fail the builds
#   STAGES=debian13 scripts/run-tests.sh        (as root) the stages again in a
#                                               Debian 13 tree (scripts/debian-tree.sh)
#
# The debian13 stage runs this script with STAGES=$DEBIAN13_STAGES (default:
# release sdl2compat; any of the stages above, and stages meant for 13 only) in a Debian
# 13 (trixie) tree that scripts/debian-tree.sh makes with debootstrap, fills
# with scripts/setup.sh and keeps between runs. Its build folders are under
# DEBIAN13_BUILD_ROOT (default: BUILD_ROOT/build-debian13), its tests' X
# displays come from DEBIAN13_E2E_DISPLAYS (default: E2E_DISPLAYS: the stages
# run one after the other, so the two runs never meet).
#
# Each stage is a CMake workflow preset (configure, build, test: CMakePresets.json
# and the backends' src/platform/*/presets.json), and what a stage needs beyond
# its build (the web's capture tool and node packages, the Wine prefixes and
# server, the Windows zip) is a CTest fixture of its tests: the stage by hand is
#   BUILD_ROOT=$PWD cmake --workflow --preset STAGE
# with STAGE one of release sanitize tsan fuzz web windows-x86_64 windows-i686
# (arm64: in the tree of scripts/build-arm64.sh). This script adds only what a
# preset cannot do: scripts/setup.sh, the fuzz runs, entering the arm64 and
# Debian 13 trees, the sdl2compat stage, and the retries count. JOBS becomes
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL (a workflow takes no -j).
# A workflow takes no arguments either: with CTEST_ARGS or WERROR=0 a stage runs
# the workflow's steps one by one (cmake --preset STAGE -DINTRO_WERROR=...,
# cmake --build --preset STAGE, ctest --preset STAGE CTEST_ARGS), the same steps
# with those two knobs.
#
# Build folders: build-tests, build-sanitize, build-tsan, build-fuzz, build-web,
# build-windows, build-windows-i686 (the cross-built libraries in
# build-windows/deps), build-arm64 and build-debian13, under
# the source root or under BUILD_ROOT=... JOBS sets the parallelism (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The presets (CMakePresets.json) place their build folders under BUILD_ROOT.
export BUILD_ROOT=${BUILD_ROOT:-$root}
build_root=$BUILD_ROOT
jobs=${JOBS:-$(nproc)}
stages=${STAGES:-release sanitize tsan fuzz web windows arm64 debian13}
. "$root/scripts/lib/knobs.sh"
werror=$(knob_werror 1)
wflag=$([ "$werror" = ON ] && echo 1 || echo 0)
read -r -a ctest_extra <<<"${CTEST_ARGS:-}"
. "$root/scripts/lib/ctest_args.sh"
# Each stage ends with its count of cases run once more ("retries: N", each by
# name); more than one fails the stage (scripts/lib/retries.sh).
. "$root/scripts/lib/retries.sh"
# The test stages leave out the fuzz runs (label fuzz exactly: label fuzzreplay, one
# replay of each fuzz target's seeds and regressions, runs), and whatever
# CTEST_ARGS excludes too.
ctest_args_excluding '^fuzz$' "${ctest_extra[@]}" || exit 2
ctest_selection=("${CTEST_ARGS_COMBINED[@]}")

"$root/scripts/setup.sh"

# A backstop for the stages whose tests run without the native launcher's limits
# (the Wine, node and qemu runs): no file written by anything below grows past
# 4 GiB (RLIMIT_FSIZE, which children inherit; the writer gets SIGXFSZ, "File
# size limit exceeded"). The native tests have their own, tighter limits.
ulimit -f $((4 * 1024 * 1024)) 2>/dev/null || true  # a lower hard limit stays

# The workflow presets take their parallelism from the environment.
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs
# The knobs at their defaults: a stage is its workflow preset exactly.
as_workflow=0
[ -z "${CTEST_ARGS:-}" ] && [ "$werror" = ON ] && as_workflow=1

# run_workflow PRESET: the stage's workflow preset (configure, build, test), or,
# with CTEST_ARGS or WERROR=0, its three steps with them.
run_workflow() {
    if [ "$as_workflow" = 1 ]; then
        (cd "$root" && cmake --workflow --preset "$1")
    else
        echo "   the steps of the workflow $1 (INTRO_WERROR=$werror, ctest ${ctest_selection[*]})" >&2
        (cd "$root" && cmake --preset "$1" -DINTRO_WERROR="$werror" &&
            cmake --build --preset "$1" &&
            ctest --preset "$1" "${ctest_selection[@]}")
    fi
}

for stage in $stages; do
    retries_begin "$stage"
    case $stage in
    release)
        echo "== Release build and tests (workflow preset release)" >&2
        run_workflow release
        ;;
    sanitize)
        # The test preset gives the sanitizers' options: every finding fails its
        # test. The intro binary itself runs with leak detection off
        # (tests/viewer/drivers/x11.py): it keeps its long-lived objects until the process
        # ends, by design.
        echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests (workflow preset sanitize)" >&2
        run_workflow sanitize
        ;;
    tsan)
        # clang: GCC instruments its target_clones resolvers, which run before
        # the ThreadSanitizer runtime is up. The test preset picks the tests of
        # what runs threads (label threads) and gives TSAN_OPTIONS: a race fails
        # its test; tests/tsan.supp names the libraries left out.
        echo "== ThreadSanitizer build (clang) and the tests of what runs threads (workflow preset tsan)" >&2
        run_workflow tsan
        ;;
    fuzz)
        # The workflow builds the fuzz targets (a fuzz build compiles all its code
        # with coverage instrumentation and has no CTest tests); then every
        # libFuzzer target runs for a short while, one after the other, from its
        # committed seeds and regressions alone: a finding fails the stage.
        echo "== Fuzz build (workflow preset fuzz) and runs (clang, libFuzzer)" >&2
        run_workflow fuzz
        BUILD_ROOT="$build_root" FUZZ_FRESH=1 WERROR=$wflag JOBS=$jobs \
            "$root/scripts/fuzz.sh" all "${FUZZ_SECONDS:-8}"
        ;;
    web)
        # The preset's configuration builds libxmp for emscripten first; the
        # fixtures build the native capture tool the frames are compared with
        # (preset web-capture) and install the Firefox cases' node packages (npm
        # ci). Every browser test is labelled e2e as well: CTEST_ARGS="-LE e2e"
        # leaves them all out, which is no error here.
        echo "== Web build and tests (workflow preset web; Chromium, Firefox, WebKitGTK)" >&2
        "$root/scripts/setup.sh" web
        run_workflow web
        ;;
    windows)
        # Both architectures, one after the other, in the same Wine prefixes (a
        # 64-bit prefix runs 32-bit programs too; the 32-bit ones need the i386
        # packages of scripts/setup.sh windows). Each preset's configuration
        # cross-builds its libraries first; the fixtures make the prefixes, run
        # the unit prefix's server around the tests and write the zip.
        echo "== Windows build (MinGW-w64) and its tests under Wine, x86_64 and i686" >&2
        "$root/scripts/setup.sh" windows
        status=0
        for arch in x86_64 i686; do
            echo "== Windows build and tests of windows-$arch (workflow preset windows-$arch)" >&2
            run_workflow "windows-$arch" || status=$?
        done
        [ "$status" = 0 ] || exit "$status"
        ;;
    sdl2compat)
        # SDL 3's compatibility layer in place of SDL 2 (Debian 13 and later; the
        # system's SDL 2 stays): the release build's end-to-end and Linux platform
        # tests (labels e2e and sound) once more, by LD_LIBRARY_PATH. Under SDL 2
        # as well unless the release stage runs them in this invocation.
        echo "== Release build's e2e and Linux platform tests under sdl2-compat" >&2
        "$root/scripts/lib/sdl2_compat.sh" --available
        if [ ! -x "$build_root/build-tests/app/intro" ]; then
            (cd "$root" && cmake --preset release -DINTRO_WERROR="$werror" &&
                cmake --build --preset release)
        fi
        both=1
        case " $stages " in *" release "*) both=0 ;; esac
        SDL2COMPAT_BOTH=$both JOBS=$jobs "$root/scripts/lib/sdl2_compat.sh" "$build_root/build-tests" \
            -L '^(e2e|sound)$' "${ctest_selection[@]}"
        ;;
    arm64)
        # Only the entering of the tree is here: inside it, the stage is the
        # workflow preset arm64 (build, package, tests under qemu-user).
        echo "== arm64 build (Debian 12 tree, cross) and its tests under qemu-user" >&2
        arm64_args=()
        [ "$as_workflow" = 1 ] || arm64_args=("${ctest_selection[@]}")
        BUILD_ROOT=$build_root JOBS=$jobs WERROR=$wflag "$root/scripts/build-arm64.sh" test "${arm64_args[@]}"
        ;;
    debian13)
        # Only the entering of the tree is here: inside it, this script runs the
        # stages (each its workflow preset) again.
        inner=${DEBIAN13_STAGES:-release sdl2compat}
        case " $inner " in *" debian13 "*) echo "run-tests: DEBIAN13_STAGES cannot name debian13" >&2; exit 2 ;; esac
        echo "== Debian 13 (trixie) tree: $inner" >&2
        displays=${DEBIAN13_E2E_DISPLAYS:-${E2E_DISPLAYS:-}}
        env -u E2E_DISPLAYS ${displays:+E2E_DISPLAYS=$displays} STAGES="$inner" JOBS="$jobs" \
            BUILD_ROOT="${DEBIAN13_BUILD_ROOT:-$build_root/build-debian13}" \
            "$root/scripts/debian-tree.sh" trixie -- scripts/run-tests.sh
        ;;
    *)
        echo "run-tests: unknown stage '$stage' (release, sanitize, tsan, fuzz, web, windows, arm64, debian13, sdl2compat)" >&2
        exit 2
        ;;
    esac
    retries_end "$stage"
done
echo "== All tests passed" >&2
