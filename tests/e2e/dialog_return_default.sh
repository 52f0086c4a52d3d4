#!/usr/bin/env bash
# Return at once in the options dialog: the default mode, a 640 x 480 window; Escape
# ends the intro with exit code 0. Keeps a screenshot of the dialog to look at.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/dialog_lib.sh"
e2e_init "$@"
e2e_start_x 1024x768 --wm
e2e_run_intro
dialog=$(e2e_wait_window Options 20) || e2e_fail "no options dialog"
e2e_wait_drawn "$dialog" 20 || e2e_fail "the dialog shows nothing"
e2e_log "dialog picture: $(e2e_screenshot options-dialog.png)"
read -r dw dh <<<"$(e2e_window_size "$dialog")"
e2e_log "dialog client size ${dw} x ${dh}"
[ "${dw:-0}" -ge 200 ] && [ "${dh:-0}" -ge 150 ] || e2e_fail "dialog of ${dw} x ${dh}"
e2e_key "$dialog" Return
win=$(e2e_wait_window check 20) || e2e_fail "no intro window after Return"
read -r w h <<<"$(e2e_window_size "$win")"
[ "$w $h" = "640 480" ] || e2e_fail "window of $w x $h, expected 640 x 480"
left=$(timeout 5 xdotool search --onlyvisible --name "^Options$" 2>/dev/null)
[ -z "$left" ] || e2e_fail "the dialog is still on the screen"
dialog_escape_ends "$win"
e2e_pass
