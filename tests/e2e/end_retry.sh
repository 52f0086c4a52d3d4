# A failed window creation asks again, as often as the user likes: on Mesa's
# softpipe the pixel format is software only, so every OK gives the warning box
# (and no window), closing it (its OK with Return, Escape, or the window
# manager's close) brings the options dialog back, and Cancel there ends with
# exit code 1.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/end_lib.sh"
e2e_init "$@"
e2e_start_x 800x600 --wm

e2e_run_intro GALLIUM_DRIVER=softpipe
round=0
for close in Return Escape alt+F4; do
    round=$((round + 1))
    dialog=$(e2e_wait_window Options 20) || e2e_fail "round $round: no options dialog"
    e2e_key "$dialog" Return
    box=$(e2e_wait_window Warning 20) || e2e_fail "round $round: no warning box"
    if timeout 5 xdotool search --onlyvisible --name '^check$' >/dev/null 2>&1; then
        e2e_fail "round $round: the window is shown beside the warning"
    fi
    e2e_intro_running || e2e_fail "round $round: the intro ended at the warning"
    e2e_key "$box" "$close"
    e2e_log "round $round: warning closed with $close, then asked again"
done
dialog=$(e2e_wait_window Options 20) || e2e_fail "no options dialog after the last warning"
e2e_key "$dialog" Escape
end_expect_exit "Cancel after three failed creations" 1 10
e2e_pass
