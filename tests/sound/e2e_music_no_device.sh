#!/usr/bin/env bash
# With no audio device at all the intro runs silently and still exits 0 on Escape
# (shut-down stops and closes a player that never opened its output).
. "$(dirname "$0")/../e2e/lib.sh"
e2e_init "$@"
e2e_start_x 1024x768 --wm
e2e_run_intro SDL_AUDIODRIVER=no-such-driver
e2e_answer_options 20 || e2e_fail "no options dialog"
win=$(e2e_wait_window check 20) || e2e_fail "no intro window after Return"
e2e_sleep 1.5
e2e_intro_running || e2e_fail "the intro ended by itself"
e2e_key "$win" Escape
e2e_wait_exit 10 || e2e_fail "the intro did not end after Escape"
[ "$E2E_EXIT" = 0 ] || e2e_fail "exit code $E2E_EXIT, expected 0"
e2e_pass
