# A close request from the window manager (openbox turns Alt+F4 into one) ends
# the run like the close box does: exit code 0.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x 800x600 --wm

e2e_start_intro_window
win=$E2E_WINDOW
size=$(e2e_window_size "$win")
[ "$size" = "640 480" ] || e2e_fail "window size is $size under openbox, not 640 480"
e2e_sleep 0.3
e2e_intro_running || e2e_fail "the intro ended by itself"

e2e_close_window "$win"
e2e_wait_exit 10 || e2e_fail "still running 10 s after Alt+F4"
[ "$E2E_EXIT" = 0 ] || e2e_fail "exit code $E2E_EXIT after the close request, not 0"
e2e_pass
