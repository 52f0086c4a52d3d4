#!/usr/bin/env bash
# Runs a GoogleTest program of the Windows build under Wine in the prefix PREFIX
# (made when missing), and passes it only on evidence that a crash cannot fake:
#   wine_run.sh PREFIX PROGRAM.exe [ARGS...]
# It is the tests' emulator (CROSSCOMPILING_EMULATOR): ctest runs every test
# program of the Windows build through it, to list its cases (--gtest_list_tests,
# gtest_discover_tests before the cases run) and to run each case
# (--gtest_filter=Suite.Case).
#
# Under Wine the exit status alone proves nothing: a program that faults while it
# ends (in a static destructor or an atexit handler, a stack overflow) can still
# exit with 0. A run passes only when all of these hold:
#   - its status is 0, and Wine printed no word of an unhandled exception on
#     standard error ("wine: Unhandled page fault ...", "... stack overflow ...");
#   - its end line is in the file INTRO_TEST_END_FILE names: test_end_marker.cpp,
#     linked into every test program, writes it as the last code the program
#     runs, after every static destructor and atexit handler;
#   - a run of tests (anything but a listing): GoogleTest's XML report, written
#     when the tests are over, lists exactly the tests expected, each one run
#     and none failed (gtest_report_check.py). Expected: the tests the filter
#     names when it names them outright, as every ctest case's filter does;
#     otherwise those the program lists for the same arguments (a listing run,
#     judged as above).
# Otherwise it says why on standard error and exits with the program's status,
# or 1 when that was 0. Nothing runs twice: a run that fails, fails its test.
# The program's standard output and error pass through.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_prefix.sh"
prefix=$1
program=$2
shift 2
wine_prefix_ensure "$prefix"
export WINEPREFIX=$prefix
wine_prefix_start_server "$prefix"
work=$(mktemp -d "${TMPDIR:-/tmp}/wine_run.XXXXXX")
trap 'rm -rf "$work"' EXIT
name=$(basename "$program")
reasons=()

# The program writes its files through Wine's drive Z:, the Unix root.
if [ "$(readlink "$prefix/dosdevices/z:")" != / ]; then
    echo "wine_run: drive Z: of the prefix $prefix is not the root folder /" >&2
    exit 1
fi

# run_judged TAG ARGS...: one run of the program, its output in $work/TAG.out and
# TAG.err, its status in $status; adds to reasons what the run lacks.
status=0
run_judged() {
    local tag=$1 unhandled ends
    shift
    status=0
    INTRO_TEST_END_FILE="Z:$work/$tag.end" wine "$program" "$@" >"$work/$tag.out" 2>"$work/$tag.err" || status=$?
    [ "$status" = 0 ] || reasons+=("it exited with status $status")
    unhandled=$(grep -m 1 '^wine: Unhandled' "$work/$tag.err" || true)
    [ -z "$unhandled" ] || reasons+=("Wine reports: $unhandled")
    ends=$(grep -c -x 'intro test program ended' "$work/$tag.end" 2>/dev/null || true)
    if [ "${ends:-0}" = 0 ]; then
        reasons+=("no end line: it did not run to its end (a fault in a static destructor, an atexit handler or before)")
    elif [ "$ends" != 1 ] || [ "$(wc -l <"$work/$tag.end")" != 1 ]; then
        reasons+=("its end file holds more than the one end line")
    fi
}

filter=
listing=0
disabled_run=()
for argument in "$@"; do
    case $argument in
    --gtest_filter=*) filter=${argument#--gtest_filter=} ;;
    --gtest_list_tests) listing=1 ;;
    --gtest_also_run_disabled_tests) disabled_run=(--disabled-run) ;;
    esac
done

output=()
[ "$listing" = 1 ] || output=("--gtest_output=xml:Z:$work/report.xml")
run_judged run "$@" "${output[@]}"
main_status=$status
if [ "$listing" = 0 ] && [ ${#reasons[@]} = 0 ]; then
    # Suite.Test names alone, separated by ':' (no pattern, no negative part).
    name_part='[A-Za-z0-9_/]+\.[A-Za-z0-9_/]+'
    if [[ $filter =~ ^$name_part(:$name_part)*$ ]]; then
        IFS=: read -r -a names <<<"$filter"
        expected=(--names "${names[@]}")
    else
        run_judged list "$@" --gtest_list_tests "--gtest_output=xml:Z:$work/list.xml"
        [ ${#reasons[@]} = 0 ] || { cat "$work/list.err" >&2; reasons=("listing its tests: ${reasons[*]}"); }
        expected=(--listing "$work/list.xml")
    fi
    if [ ${#reasons[@]} = 0 ]; then
        verdict=$(/usr/bin/python3 "$here/gtest_report_check.py" "$work/report.xml" "${disabled_run[@]}" \
            "${expected[@]}" 2>&1) || reasons+=("its report: ${verdict//$'\n'/; }")
    fi
fi

cat "$work/run.out"
cat "$work/run.err" >&2
[ ${#reasons[@]} = 0 ] && exit 0
for reason in "${reasons[@]}"; do
    echo "wine_run: $name $*: FAILED: $reason" >&2
done
[ "$main_status" = 0 ] && exit 1
exit "$main_status"
