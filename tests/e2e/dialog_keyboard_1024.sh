#!/usr/bin/env bash
# Choosing "1024x768" with the keyboard as a user would: Tab to the resolutions,
# Right twice (800x600, then 1024x768), Return. The window is 1024 x 768.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/dialog_lib.sh"
e2e_init "$@"
e2e_start_x 1280x1024 --wm
e2e_run_intro
dialog=$(e2e_wait_window Options 20) || e2e_fail "no options dialog"
e2e_key "$dialog" Tab Right Right
e2e_sleep 0.3
e2e_log "dialog picture: $(e2e_screenshot options-1024.png)"
e2e_key "$dialog" Return
win=$(e2e_wait_window check 20) || e2e_fail "no intro window"
read -r w h <<<"$(e2e_window_size "$win")"
[ "$w $h" = "1024 768" ] || e2e_fail "window of $w x $h, expected 1024 x 768"
dialog_escape_ends "$win"
e2e_pass
