# A click on the options dialog's Cancel button ends the program with exit code
# 1 before any intro window exists.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/end_lib.sh"
e2e_init "$@"
e2e_start_x 800x600 --wm

e2e_run_intro
dialog=$(e2e_wait_window Options 20) || e2e_fail "no options dialog"
e2e_sleep 0.5
read -r w h <<<"$(e2e_window_size "$dialog")"
[ -n "$h" ] || e2e_fail "no size for the dialog"
# Cancel sits at the bottom right, about 82% across and 91% down the client area
# (the template's layout, scaled with the dialog font).
shot=$(e2e_screenshot dialog.png) || e2e_fail "no screenshot"
end_click "$dialog" $((w * 82 / 100)) $((h * 91 / 100))
end_no_window 3
end_expect_exit "Cancel button" 1 5
e2e_pass
