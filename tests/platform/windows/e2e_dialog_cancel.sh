# intro.exe under Wine: Escape in the options dialog, and its Cancel button, end
# the intro with exit code 1 and no window "check".
. "$(dirname "$0")/wine_e2e_lib.sh"
wine_e2e_init "$@"
e2e_start_x 1024x768 --wm

for how in Escape Cancel; do
    e2e_run_intro
    dialog=$(wine_e2e_wait_dialog) || exit 1
    if [ "$how" = Escape ]; then
        e2e_key "$dialog" Escape
    else
        wine_e2e_click_dialog "$dialog" 160 162  # the middle of Cancel (135, 155, 50 x 14)
    fi
    wine_e2e_ends 1 "$how" "$dialog"
    e2e_wait_window check 1 >/dev/null && e2e_fail "$how: a window \"check\" is there"
    e2e_log "$how: exit code 1, no window"
done
e2e_pass
