#!/usr/bin/env bash
# No display at all: the dialog cannot be shown, which the user reads on standard
# error ("Can't show DialogBox"); the window cannot be made either, so the intro
# ends with exit code 1 at once instead of asking again and again.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_run_intro
e2e_wait_exit 20 || e2e_fail "the intro did not end without a display"
[ "$E2E_EXIT" = 1 ] || e2e_fail "exit code $E2E_EXIT, expected 1"
grep -q "Can't show DialogBox" "$E2E_OUT/intro.stderr" || e2e_fail "no word of the dialog on standard error"
count=$(grep -c "Can't show DialogBox" "$E2E_OUT/intro.stderr")
[ "$count" = 1 ] || e2e_fail "the dialog was tried $count times"
e2e_pass
