#!/usr/bin/env bash
# Sets up a Debian 12 or 13 machine, then builds and runs every test twice: a Release
# build, then an AddressSanitizer + UndefinedBehaviorSanitizer build (both with
# warnings as errors); then a ThreadSanitizer build (clang) and the tests of
# what runs threads (label threads); then short runs of every fuzz target with clang
# (scripts/fuzz.sh, FUZZ_SECONDS each, default 8: about a minute in all). Tests
# that need a display start their own Xvfb, so none is needed here. The soak
# (label soak) runs for two minutes in both test stages. Then the web build
# (scripts/build-web.sh: emscripten, libxmp from Debian's source package) and its
# tests in three browser engines (headless Chromium; Firefox ESR and WebKitGTK
# under Xvfb), some of which compare its frames with the native capture tool; last, the Windows build (scripts/build-windows.sh: MinGW-w64, libxmp and
# GoogleTest from Debian's source packages, intro.exe for x86-64 and i686) and
# the same tests under Wine for each (the 32-bit ones need the i386 packages
# that scripts/setup.sh windows installs); and the 64-bit ARM build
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

# run_ctest PRESET: the test preset (its environment, time limit and what no test
# picked means) with this run's parallelism and selection.
run_ctest() {
    (cd "$root" && ctest --preset "$1" -j "$jobs" "${ctest_selection[@]}")
}

for stage in $stages; do
    retries_begin "$stage"
    case $stage in
    release)
        echo "== Release build and tests" >&2
        (cd "$root" && cmake --preset release -DINTRO_WERROR="$werror" &&
            cmake --build --preset release -j "$jobs")
        run_ctest release
        ;;
    sanitize)
        echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests" >&2
        (cd "$root" && cmake --preset sanitize -DINTRO_WERROR="$werror" &&
            cmake --build --preset sanitize -j "$jobs")
        # The test preset gives the sanitizers' options: every finding fails its
        # test. The intro binary itself runs with leak detection off
        # (tests/e2e/lib.sh): it keeps its long-lived objects until the process
        # ends, by design.
        run_ctest sanitize
        ;;
    tsan)
        # clang: GCC instruments its target_clones resolvers, which run before
        # the ThreadSanitizer runtime is up. The test preset picks the tests of
        # what runs threads (label threads) and gives TSAN_OPTIONS: a race fails
        # its test; tests/tsan.supp names the libraries left out.
        echo "== ThreadSanitizer build (clang) and the tests of what runs threads" >&2
        (cd "$root" && cmake --preset tsan -DINTRO_WERROR="$werror" &&
            cmake --build --preset tsan -j "$jobs")
        run_ctest tsan
        ;;
    fuzz)
        # Every libFuzzer target (clang only) for a short while, one after the
        # other, from its committed seeds and regressions alone; a finding fails
        # the stage. Only the fuzz targets are built here: a fuzz build compiles
        # all its code with coverage instrumentation.
        echo "== Fuzz runs (clang, libFuzzer)" >&2
        BUILD_ROOT="$build_root" FUZZ_FRESH=1 WERROR=$wflag JOBS=$jobs \
            "$root/scripts/fuzz.sh" all "${FUZZ_SECONDS:-8}"
        ;;
    web)
        # The native capture tool renders the frames the browser's must match: the
        # release stage's, or one built here on its own (which needs offscreen
        # drawing: the configuration fails, saying what is missing, without it).
        echo "== Web build and tests (emscripten; Chromium, Firefox, WebKitGTK)" >&2
        capture="$build_root/build-tests/tools/capture/capture"
        if [ ! -x "$capture" ]; then
            cmake -S "$root" -B "$build_root/build-web/native" -DCMAKE_BUILD_TYPE=Release \
                -DINTRO_TESTS=OFF -DINTRO_BENCH=OFF -DINTRO_OFFSCREEN=ON >/dev/null
            cmake --build "$build_root/build-web/native" -j "$jobs" --target capture
            capture="$build_root/build-web/native/tools/capture/capture"
        fi
        BUILD_ROOT="$build_root" JOBS=$jobs WERROR=$wflag \
            WEB_CAPTURE_TOOL="$capture" WEB_DIST="$build_root/build-web/dist" "$root/scripts/build-web.sh"
        # Firefox is driven through npm's puppeteer-core, exactly as locked, into
        # the folder the tests were configured with (tests/platform/web/CMakeLists.txt).
        "$root/scripts/lib/web_test_node.sh" "$build_root/build-web/intro/node"
        # Every browser test is labelled e2e as well: CTEST_ARGS="-LE e2e" leaves
        # them all out, which is no error here.
        run_ctest web
        ;;
    windows)
        # Installs its own tools (scripts/setup.sh windows, with the 32-bit Wine).
        # Both architectures are built and tested, one after the other, in the
        # same Wine prefixes (a 64-bit prefix runs 32-bit programs too).
        echo "== Windows build (MinGW-w64) and its tests under Wine, x86_64 and i686" >&2
        BUILD_ROOT=$build_root JOBS=$jobs WERROR=$wflag WINDOWS_ARCHS="x86_64 i686" WINDOWS_TESTS=ON \
            "$root/scripts/build-windows.sh"
        # The prefixes are made once for the stage, before any test: the unit
        # tests' and the template the end-to-end tests clone theirs from. The
        # unit tests' Wine server runs for the whole stage: one that ends after
        # an idle spell and is started again while tests start in parallel can
        # leave a test's program unstarted, with no word (WINEDEBUG=-all). Its
        # first program starts Wine's background programs, here with our output
        # closed, so that no test's output is held open by them.
        wine_root="$build_root/build-windows/wine"
        unit_prefix="$wine_root/unit"
        bash "$root/tests/platform/windows/wine_prefixes_ready.sh" "$unit_prefix" "$wine_root/template" >&2
        (WINEPREFIX=$unit_prefix wineserver -k >/dev/null 2>&1 || true
            WINEPREFIX=$unit_prefix wineserver -p </dev/null >/dev/null 2>&1 &&
            WINEPREFIX=$unit_prefix wine cmd.exe /c exit </dev/null >/dev/null 2>&1) || true
        # A CTEST_ARGS that picks none of the Windows build's tests is no error here.
        status=0
        for arch in x86_64 i686; do
            echo "== Windows tests of windows-$arch" >&2
            run_ctest "windows-$arch" || status=$?
        done
        WINEPREFIX=$unit_prefix wineserver -k >/dev/null 2>&1 || true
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
                cmake --build --preset release -j "$jobs")
        fi
        both=1
        case " $stages " in *" release "*) both=0 ;; esac
        SDL2COMPAT_BOTH=$both JOBS=$jobs "$root/scripts/lib/sdl2_compat.sh" "$build_root/build-tests" \
            -L '^(e2e|sound)$' "${ctest_selection[@]}"
        ;;
    arm64)
        # The tree, the build, the package and the tests (the script chooses
        # which of them run under qemu-user, and says why).
        echo "== arm64 build (Debian 12 tree, cross) and its tests under qemu-user" >&2
        BUILD_ROOT=$build_root JOBS=$jobs WERROR=$wflag "$root/scripts/build-arm64.sh" test "${ctest_selection[@]}"
        ;;
    debian13)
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
