#!/usr/bin/env bash
# The GTK dialog backend's own tests (tests/platform/linux/DialogLinuxTest.cpp) on a display
# of their own. $1 is that test program, not the intro.
. "$(dirname "$0")/../../e2e/lib.sh"
e2e_init "$@"
e2e_start_x 1024x768
e2e_run_intro TEST_DISPLAY_PROVIDED=1 DIALOG_SCREENSHOT="$E2E_OUT/options-dialog.png"
e2e_wait_exit 60 || e2e_fail "the dialog tests did not end"
sed 's/^/    /' "$E2E_OUT/intro.stdout" >&2
[ "$E2E_EXIT" = 0 ] || e2e_fail "the dialog tests failed (exit $E2E_EXIT)"
e2e_log "dialog picture: $E2E_OUT/options-dialog.png"
e2e_pass
