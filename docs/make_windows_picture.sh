#!/usr/bin/env bash
# Makes docs/windows_wine.png: intro.exe under Wine, its window "check" with the
# frame openbox gives it, about 10 s in (a text line showing), under its own
# Xvfb. Usage: docs/make_windows_picture.sh [WINDOWS_BUILD_DIR]   (default
# build-windows, as scripts/build-windows.sh makes it; needs Wine, Xvfb,
# openbox, xdotool, xwininfo and ImageMagick)
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-windows}" && pwd)
export WINE_TEMPLATE=$build/wine/template
. "$here/../tests/platform/windows/wine_e2e_lib.sh"
wine_e2e_init "$build/app/intro.exe" --limit 60
e2e_require xwininfo import
e2e_start_x 800x600 --wm
e2e_start_intro_window
e2e_wait_drawn "$E2E_WINDOW" 30 || e2e_fail "no frame drawn"
e2e_sleep 10

frame=$(xwininfo -tree -id "$E2E_WINDOW" | awk '/Parent window id:/ { print $4 }')
geometry=$(xwininfo -id "$frame" | awk '
    /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 }
    END { printf "%dx%d+%d+%d", w, h, x, y }')
import -window root -crop "$geometry" +repage "$here/windows_wine.png" || e2e_fail "no screenshot"
e2e_log "window frame $geometry"
wine_e2e_escape_ends "$E2E_WINDOW" 0
e2e_pass
