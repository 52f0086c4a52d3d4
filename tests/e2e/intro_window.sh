# The intro's window: "check", 640 x 480 at the top-left corner, black frames
# until the scene draws; Escape ends the run with exit code 0.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x 800x600

e2e_run_intro
found=$(e2e_wait_any_window 20 Options check) || e2e_fail "neither the options dialog nor the window came up"
if [ "${found%% *}" = Options ]; then
    e2e_key "${found#* }" Return
fi
win=$(e2e_wait_window check 20) || e2e_fail "no window titled \"check\""

size=$(e2e_window_size "$win")
[ "$size" = "640 480" ] || e2e_fail "window size is $size, not 640 480"
position=$(e2e_window_position "$win")
[ "$position" = "0 0" ] || e2e_fail "window at $position, not at the top-left corner"

# A few frames have been swapped by now; the window's area is black (nothing is
# drawn yet) and the rest of the screen is Xvfb's white root.
e2e_sleep 0.5
e2e_intro_running || e2e_fail "the intro ended by itself"
shot=$(e2e_screenshot window.png) || e2e_fail "no screenshot"
inside=$(e2e_region_mean "$shot" 640x480+0+0)
outside=$(e2e_region_mean "$shot" 160x120+640+480)
e2e_log "mean brightness inside $inside, outside $outside ($shot)"
awk -v v="$inside" 'BEGIN { exit !(v < 0.02) }' || e2e_fail "the window is not black (mean $inside)"
awk -v v="$outside" 'BEGIN { exit !(v > 0.98) }' || e2e_fail "the root is not white (mean $outside)"

e2e_key "$win" Escape
e2e_wait_exit 10 || e2e_fail "still running 10 s after Escape"
[ "$E2E_EXIT" = 0 ] || e2e_fail "exit code $E2E_EXIT after Escape, not 0"
e2e_pass
