# A click on the close box that the window manager (openbox) draws in the
# window's frame ends the run with exit code 0, as Escape does.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/end_lib.sh"
e2e_init "$@"
e2e_start_x 800x600 --wm
e2e_require xwininfo

e2e_start_intro_window
e2e_wait_drawn "$E2E_WINDOW" 30 || e2e_fail "no frame drawn in the window"
read -r fx fy fw fh <<<"$(end_frame_geometry "$E2E_WINDOW")"
[ -n "$fh" ] || e2e_fail "no frame around the window"
# The window's position is its frame's, as on Windows: a client put there
# instead pushes the title bar and its close box off the screen.
[ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] || e2e_fail "the frame ${fw}x${fh} is at $fx,$fy, partly off the screen"
cy=$(timeout 5 xwininfo -id "$E2E_WINDOW" | awk '/Absolute upper-left Y:/ { print $4 }')
# openbox's default layout puts the close button last in the title bar, the
# bar being the frame above the client.
title=$((cy - fy))
[ "$title" -gt 4 ] || e2e_fail "no title bar (frame at $fy, client at $cy)"
e2e_log "frame ${fw}x${fh}+${fx}+${fy}, title bar $title pixels"
timeout 5 xdotool mousemove $((fx + fw - title / 2 - 2)) $((fy + title / 2)) click 1 || e2e_fail "xdotool could not click"
end_expect_exit "close box" 0 10
e2e_pass
