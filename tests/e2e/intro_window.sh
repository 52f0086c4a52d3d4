# The intro's window: "check", 640 x 480 at the top-left corner, showing new
# frames; Escape ends the run with exit code 0.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x 800x600

e2e_start_intro_window
win=$E2E_WINDOW

size=$(e2e_window_size "$win")
[ "$size" = "640 480" ] || e2e_fail "window size is $size, not 640 480"
position=$(e2e_window_position "$win")
[ "$position" = "0 0" ] || e2e_fail "window at $position, not at the top-left corner"

# Frames are being swapped: the window's area is not Xvfb's white root any more,
# the root beside it still is, and soon after the picture has moved on. A
# native build shows a new frame within a screenshot's time; an emulated one
# (qemu-user draws a few frames a second) within some seconds: the bound holds
# for both, and the wait ends at the first changed picture.
e2e_wait_drawn "$win" 30 || e2e_fail "no frame drawn in the window"
e2e_intro_running || e2e_fail "the intro ended by itself"
first=$(e2e_screenshot frame-1.png) || e2e_fail "no screenshot"
inside=$(e2e_region_mean "$first" 640x480+0+0)
outside=$(e2e_region_mean "$first" 160x120+640+480)
awk -v v="$inside" 'BEGIN { exit !(v < 0.9) }' || e2e_fail "nothing drawn in the window (mean $inside)"
awk -v v="$outside" 'BEGIN { exit !(v > 0.98) }' || e2e_fail "the window is not 640 x 480 at 0,0 (root mean $outside)"
_window_moved_on() {
    second=$(e2e_screenshot frame-2.png) || return 1
    changed=$(e2e_changed_pixels "$first" "$second" 640x480+0+0)
    [ "${changed:-0}" -gt 0 ] 2>/dev/null
}
waited_from=$(date +%s.%N)
e2e_poll 20 _window_moved_on || e2e_fail "the window shows the same frame for 20 s"
e2e_log "window mean $inside, root mean $outside, $changed pixels changed after" \
    "$(awk -v a="$waited_from" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s ($first, $second)"

e2e_key "$win" Escape
e2e_wait_exit 10 || e2e_fail "still running 10 s after Escape"
[ "$E2E_EXIT" = 0 ] || e2e_fail "exit code $E2E_EXIT after Escape, not 0"
e2e_pass
