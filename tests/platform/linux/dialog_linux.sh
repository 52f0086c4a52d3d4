#!/usr/bin/env bash
# The GTK dialog backend's own tests (tests/platform/linux/DialogLinuxTest.cpp),
# inside an X session of its own (tests/viewer/xsession.py gives DISPLAY and
# E2E_OUT), with the dialog's picture kept in E2E_OUT.
#   dialog_linux.sh <dialog_linux_tests binary>
binary=$1
[ -x "$binary" ] || { echo "dialog_linux: not an executable: $binary" >&2; exit 1; }
# Leak detection off in sanitized builds: GTK keeps its own until the process ends.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" TEST_DISPLAY_PROVIDED=1 \
    DIALOG_SCREENSHOT="$E2E_OUT/options-dialog.png" "$binary" </dev/null ||
    { echo "dialog_linux: the dialog tests failed (exit $?)" >&2; exit 1; }
echo "dialog_linux: dialog picture: $E2E_OUT/options-dialog.png" >&2
