# With no display the intro says so on standard error and exits with 1 within a
# few seconds: no hang, no invisible offscreen window.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# check_case LABEL SAID [ENV=VALUE...]: SAID is what the "no display" line says
# was tried (an extended regular expression).
check_case() {
    local label=$1 said=$2
    shift 2
    local started now
    started=$(date +%s.%N)
    e2e_run_intro "$@"
    e2e_wait_exit 5 || e2e_fail "$label: still running after 5 s"
    now=$(date +%s.%N)
    [ "$E2E_EXIT" = 1 ] || e2e_fail "$label: exit code $E2E_EXIT, not 1"
    grep -q "no display" "$E2E_OUT/intro.stderr" || e2e_fail "$label: no \"no display\" message on standard error"
    grep -Eq "^intro: no display: cannot open $said \(DISPLAY=" "$E2E_OUT/intro.stderr" ||
        e2e_fail "$label: the message does not say \"$said\": $(cat "$E2E_OUT/intro.stderr")"
    e2e_log "$label: exit 1 after $(awk -v a="$started" -v b="$now" 'BEGIN { printf "%.2f", b - a }') s"
}

# DISPLAY is unset by e2e_init; its XDG_RUNTIME_DIR lets Wayland be tried too.
check_case "no DISPLAY" "an X11 or Wayland display"
check_case "SDL_VIDEODRIVER=offscreen" "an X11 or Wayland display" SDL_VIDEODRIVER=offscreen
check_case "SDL_VIDEODRIVER=dummy" "an X11 or Wayland display" SDL_VIDEODRIVER=dummy
# Only the driver asked for is tried, and the message says so.
check_case "SDL_VIDEODRIVER=wayland" "a Wayland display, the driver SDL_VIDEODRIVER=wayland asks for" \
    SDL_VIDEODRIVER=wayland
check_case "SDL_VIDEODRIVER=x11" "an X11 display, the driver SDL_VIDEODRIVER=x11 asks for" SDL_VIDEODRIVER=x11
# A display that does not exist (no server on that number).
check_case "DISPLAY of no server" "an X11 or Wayland display" DISPLAY=:3999
e2e_pass
