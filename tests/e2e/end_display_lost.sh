# The X server going away (the session ends, the server crashes) ends the intro
# with exit code 1 within seconds, in the options dialog and while it runs, and
# says so on standard error; it never hangs on a display that is gone.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/end_lib.sh"
e2e_init "$@"

lose_display() {
    kill -TERM "$E2E_XVFB_PID"
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=
}

e2e_start_x 800x600
e2e_start_intro_window
e2e_wait_drawn "$E2E_WINDOW" 30 || e2e_fail "no frame drawn in the window"
lose_display
end_expect_exit "display lost while running" 1 10
expect_lost_line() {
    grep -q '^intro: lost the display: the connection to the X server .* broke off; ending$' "$E2E_OUT/intro.stderr" ||
        e2e_fail "$1: no line about the lost display on standard error"
}
expect_lost_line "display lost while running"

e2e_start_x 800x600
e2e_run_intro
e2e_wait_window Options 20 >/dev/null || e2e_fail "no options dialog"
lose_display
end_expect_exit "display lost in the dialog" 1 10
expect_lost_line "display lost in the dialog"
e2e_pass
