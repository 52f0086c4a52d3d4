# SIGTERM and SIGINT (a logout, Ctrl+C in the terminal) at each stage of a run:
#   in the first options dialog   the default action (nothing to restore yet):
#                                 killed, 128 + the signal
#   while the intro runs          the window closes as on Escape: exit 0
#   at a failed window's warning  the box closes and the dialog is not shown
#                                 again: exit 1, as Cancel
#   in the dialog asked again     Cancel: exit 1
#   twice while the intro runs    ends at once or by the close: never hangs
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/end_lib.sh"
e2e_init "$@"
e2e_start_x 800x600 --wm

signal_code() { case $1 in TERM) echo 143 ;; INT) echo 130 ;; esac; }

for sig in TERM INT; do
    e2e_run_intro
    e2e_wait_window Options 20 >/dev/null || e2e_fail "SIG$sig: no options dialog"
    kill -"$sig" "$E2E_INTRO_PID"
    end_expect_exit "SIG$sig in the first dialog" "$(signal_code "$sig")" 5

    e2e_start_intro_window
    e2e_wait_drawn "$E2E_WINDOW" 30 || e2e_fail "SIG$sig: no frame drawn in the window"
    kill -"$sig" "$E2E_INTRO_PID"
    end_expect_exit "SIG$sig while running" 0 10
    timeout 5 xdotool search --name '^check$' >/dev/null 2>&1 && e2e_fail "SIG$sig: the window outlived the run"

    e2e_run_intro GALLIUM_DRIVER=softpipe
    e2e_answer_options 20 || e2e_fail "SIG$sig: no options dialog"
    e2e_wait_window Warning 20 >/dev/null || e2e_fail "SIG$sig: no warning box"
    kill -"$sig" "$E2E_INTRO_PID"
    end_expect_exit "SIG$sig at the warning box" 1 5

    e2e_run_intro GALLIUM_DRIVER=softpipe
    e2e_answer_options 20 || e2e_fail "SIG$sig: no options dialog"
    box=$(e2e_wait_window Warning 20) || e2e_fail "SIG$sig: no warning box"
    e2e_key "$box" Return
    e2e_wait_window Options 20 >/dev/null || e2e_fail "SIG$sig: the dialog did not come back"
    kill -"$sig" "$E2E_INTRO_PID"
    end_expect_exit "SIG$sig in the dialog asked again" 1 5
done

e2e_start_intro_window
e2e_wait_drawn "$E2E_WINDOW" 30 || e2e_fail "two SIGTERMs: no frame drawn in the window"
kill -TERM "$E2E_INTRO_PID"
kill -TERM "$E2E_INTRO_PID" 2>/dev/null
e2e_wait_exit 10 || e2e_fail "two SIGTERMs: still running 10 s later"
case $E2E_EXIT in 0 | 143) e2e_log "two SIGTERMs: exit $E2E_EXIT" ;; *) e2e_fail "two SIGTERMs: exit code $E2E_EXIT" ;; esac
e2e_pass
