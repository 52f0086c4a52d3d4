# intro.exe under Wine with a window manager: Alt+F4 on the window "check" is a
# close request, and the run ends with exit code 0.
. "$(dirname "$0")/wine_e2e_lib.sh"
wine_e2e_init "$@"
e2e_start_x 1024x768 --wm

e2e_start_intro_window
e2e_wait_drawn "$E2E_WINDOW" 60 || e2e_fail "no frame drawn in the window"
e2e_close_window "$E2E_WINDOW"
e2e_wait_exit 30 || e2e_fail "still running 30 s after Alt+F4"
[ "$E2E_EXIT" = 0 ] || e2e_fail "exit code $E2E_EXIT after Alt+F4, not 0"
e2e_pass
