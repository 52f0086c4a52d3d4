#!/usr/bin/env bash
# Escape in the options dialog cancels: exit code 1, and no intro window is ever
# created.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x 1024x768 --wm
e2e_run_intro
dialog=$(e2e_wait_window Options 20) || e2e_fail "no options dialog"
# The window manager's close is ignored: the dialog has no close box.
e2e_close_window "$dialog"
e2e_sleep 0.5
e2e_intro_running || e2e_fail "the window manager's close ended the intro"
e2e_wait_window Options 1 >/dev/null || e2e_fail "the window manager's close removed the dialog"
e2e_key "$dialog" Escape
# Until the intro ends (10 s at most), no window of the intro may show up.
ended_without_window() {
    timeout 5 xdotool search --name '^check$' >/dev/null 2>&1 && e2e_fail "an intro window was created after Cancel"
    ! e2e_intro_running
}
e2e_poll 10 ended_without_window
e2e_wait_exit 5 || e2e_fail "the intro did not end after Escape"
[ "$E2E_EXIT" = 1 ] || e2e_fail "exit code $E2E_EXIT, expected 1"
e2e_pass
