#!/usr/bin/env bash
# "800x600" + "Fullscreen" on a display that offers only 1024 x 768: the intro
# falls back to an 800 x 600 window and leaves the display alone.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/dialog_lib.sh"
e2e_init "$@"
dialog_fullscreen_run 1024x768 windowed
e2e_pass
