# Alt+F4 ends the run with exit code 0 also where no window manager runs: the
# window's default handling turns it into a close request, as on Windows.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/end_lib.sh"
e2e_init "$@"
e2e_start_x 800x600

e2e_start_intro_window
e2e_wait_drawn "$E2E_WINDOW" 30 || e2e_fail "no frame drawn in the window"
e2e_key "$E2E_WINDOW" F4
e2e_sleep 0.5
e2e_intro_running || e2e_fail "F4 without Alt ended the run"
e2e_key "$E2E_WINDOW" alt+F4
end_expect_exit "Alt+F4 without a window manager" 0 10
e2e_pass
