#!/usr/bin/env bash
# "800x600" + "Fullscreen" on a display that offers 800 x 600: a real switch, and
# the display mode as it was afterwards.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/dialog_lib.sh"
e2e_init "$@"
dialog_fullscreen_run 800x600 fullscreen
e2e_pass
