# intro.exe under Wine with a window manager: Alt+F4 on the window "check" is a
# close request, and the run ends with exit code 0.
. "$(dirname "$0")/wine_e2e_lib.sh"
wine_e2e_init "$@"
e2e_start_x 1024x768 --wm

e2e_start_intro_window
e2e_wait_drawn "$E2E_WINDOW" 60 || e2e_fail "no frame drawn in the window"
e2e_close_window "$E2E_WINDOW"
wine_e2e_ends 0 Alt+F4 "$E2E_WINDOW"
e2e_pass
