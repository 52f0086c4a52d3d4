#!/usr/bin/env bash
# Makes docs/options_dialog.png: the intro's options dialog as the user sees it,
# with its window frame, under its own Xvfb with openbox.
# Usage: docs/make_dialog_picture.sh [BUILD_DIR]   (default build; needs Xvfb,
# openbox, xdotool, xwininfo and ImageMagick)
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
. "$here/../tests/e2e/lib.sh"
e2e_init "$build/app/intro" --limit 40
e2e_require xwininfo import
e2e_start_x 800x600 --wm
e2e_run_intro
id=$(e2e_wait_window Options 20) || e2e_fail "no options dialog"
e2e_sleep 1  # let GTK draw it

# The frame openbox put around the dialog is the dialog window's parent.
frame=$(xwininfo -tree -id "$id" | awk '/Parent window id:/ { print $4 }')
geometry=$(xwininfo -id "$frame" | awk '
    /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 }
    END { printf "%dx%d+%d+%d", w, h, x, y }')
import -window root -crop "$geometry" +repage "$here/options_dialog.png" || e2e_fail "no screenshot"
e2e_log "dialog frame $geometry"

e2e_key "$id" Escape
e2e_wait_exit 10 || e2e_fail "the intro did not end after Escape"
e2e_pass
