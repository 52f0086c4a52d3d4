# With no display the intro says so on standard error and exits with 1 within a
# few seconds: no hang, no invisible offscreen window.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

check_case() {
    local label=$1
    shift
    local started now
    started=$(date +%s.%N)
    e2e_run_intro "$@"
    e2e_wait_exit 5 || e2e_fail "$label: still running after 5 s"
    now=$(date +%s.%N)
    [ "$E2E_EXIT" = 1 ] || e2e_fail "$label: exit code $E2E_EXIT, not 1"
    grep -q "no display" "$E2E_OUT/intro.stderr" || e2e_fail "$label: no \"no display\" message on standard error"
    e2e_log "$label: exit 1 after $(awk -v a="$started" -v b="$now" 'BEGIN { printf "%.2f", b - a }') s"
}

# DISPLAY is unset by e2e_init.
check_case "no DISPLAY"
check_case "SDL_VIDEODRIVER=offscreen" SDL_VIDEODRIVER=offscreen
check_case "SDL_VIDEODRIVER=dummy" SDL_VIDEODRIVER=dummy
# A display that does not exist (no server on that number).
check_case "DISPLAY of no server" DISPLAY=:3999
e2e_pass
