# The end of an end-to-end run under Wine is judged on more than the exit code
# (wine_e2e_ends), and that judgement is checked here: the fault program
# (WineFaultProgram.cpp) runs as the intro does (e2e_run_intro, with the same
# WINEDEBUG) WINE_FAULT_RUNS times (default 5) with each fault that ends a
# program badly, and Wine's word of a fault must be there every time, whatever
# the exit code; without a fault there must be none, and the exit code 0.
. "$(dirname "$0")/wine_e2e_lib.sh"
wine_e2e_init "$@"
runs=${WINE_FAULT_RUNS:-5}
for fault in none static-destructor atexit heap-overrun stack-overflow stack-overflow-in-test; do
    zero=0
    for ((i = 1; i <= runs; i++)); do
        e2e_run_intro INTRO_WINE_FAULT=$fault
        e2e_wait_exit 60 || e2e_fail "$fault, run $i: still running after 60 s"
        [ "$E2E_EXIT" = 0 ] && zero=$((zero + 1))
        said=$(wine_e2e_faults)
        if [ "$fault" = none ]; then
            [ -z "$said" ] || e2e_fail "no fault, but Wine's word of one: $said"
            [ "$E2E_EXIT" = 0 ] || e2e_fail "no fault, but exit code $E2E_EXIT"
        else
            [ -n "$said" ] || e2e_fail "$fault, run $i: exit code $E2E_EXIT, and no word of a fault from Wine"
        fi
    done
    e2e_log "$fault: $runs runs, exit code 0 in $zero, Wine's word of a fault in $([ "$fault" = none ] && echo none || echo all): ${said%%$'\n'*}"
done
e2e_pass
