#!/usr/bin/env bash
# wine_run_faults_test.sh PREFIX WINE_FAULT_PROGRAM.exe: wine_run.sh, the Windows
# tests' runner, is itself checked. The fault program (WineFaultProgram.cpp) runs
# through it WINE_FAULT_RUNS times (default 10) for each row below; each run of a
# row that expects FAIL must fail with the reason given, each of a row that
# expects PASS must pass. Every fault here is one that Wine can turn into exit
# status 0 (the table printed at the end counts how often it did), most of them
# after GoogleTest has written its report.
set -euo pipefail
prefix=$1
program=$2
runs=${WINE_FAULT_RUNS:-10}
run=$(dirname "$0")/wine_run.sh
out=$(mktemp -d "${TMPDIR:-/tmp}/wine_run_faults.XXXXXX")
trap 'rm -rf "$out"' EXIT

# fault                   filter                          expect  the reason wine_run.sh must give
rows='
none                      WineFault.TheTestItselfPasses   PASS    -
none                      WineFault.*                     PASS    -
static-destructor         WineFault.TheTestItselfPasses   FAIL    no end line|Wine reports|exited with status
atexit                    WineFault.TheTestItselfPasses   FAIL    no end line|Wine reports|exited with status
heap-overrun              WineFault.TheTestItselfPasses   FAIL    no end line|Wine reports|exited with status|its report
stack-overflow            WineFault.TheTestItselfPasses   FAIL    no end line|Wine reports|exited with status
stack-overflow-in-test    WineFault.TheTestItselfPasses   FAIL    no end line|Wine reports|exited with status|its report
exit-in-test              WineFault.TheTestItselfPasses   FAIL    its report: the report: no whole XML file
none                      WineFault.NoSuchTest            FAIL    its report: not in the report: WineFault.NoSuchTest
none                      WineFault.*:-WineFault.A*       PASS    -
'

status=0
printf '%-24s %-32s %-6s %5s %7s %11s\n' fault filter expect runs 'as expected' 'Wine said 0' >"$out/table"
while read -r fault filter expect reason; do
    [ -n "$fault" ] || continue
    good=0 zero=0 done_runs=0
    for ((i = 1; i <= runs; i++)); do
        done_runs=$i
        result=0
        INTRO_WINE_FAULT=$fault bash "$run" "$prefix" "$program" "--gtest_filter=$filter" \
            --gtest_also_run_disabled_tests >"$out/run.out" 2>"$out/run.err" || result=$?
        # The program's own status, as the runner saw it: 0 unless it says otherwise.
        grep -q 'FAILED: it exited with status' "$out/run.err" || zero=$((zero + 1))
        if [ "$expect" = PASS ]; then
            [ "$result" = 0 ] && good=$((good + 1))
        elif [ "$result" != 0 ] && grep -Eq "FAILED: .*($reason)" "$out/run.err"; then
            good=$((good + 1))
        fi
        if [ "$good" != "$i" ]; then
            echo "FAIL: run $i of $fault with --gtest_filter=$filter: expected $expect ($reason), status $result:" >&2
            tail -n 15 "$out/run.err" >&2
            status=1
            break
        fi
    done
    printf '%-24s %-32s %-6s %5d %7d %11d\n' "$fault" "$filter" "$expect" "$done_runs" "$good" "$zero" >>"$out/table"
done <<<"$rows"
cat "$out/table"
# One failing run's words, to show what a test's log says.
INTRO_WINE_FAULT=static-destructor bash "$run" "$prefix" "$program" --gtest_filter=WineFault.TheTestItselfPasses \
    2>&1 >/dev/null | grep '^wine_run:' || true
exit "$status"
