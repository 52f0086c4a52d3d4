# intro.exe under Wine: "800x600" and "Fullscreen" picked with the mouse.
#   WINE_E2E_MODE=switch (default)   on an 800 x 600 screen: a real switch, a
#                                    fullscreen window at 0,0
#   WINE_E2E_MODE=fallback           on 1024 x 768, which lacks that mode: an
#                                    800 x 600 window instead
# Either way the display is as it was when the run has ended.
. "$(dirname "$0")/wine_e2e_lib.sh"
wine_e2e_init "$@"
expect=${WINE_E2E_MODE:-switch}
if [ "$expect" = switch ]; then screen=800x600; else screen=1024x768; fi
e2e_start_x "$screen" --wm
before=$(timeout 5 xdotool getdisplaygeometry)

e2e_run_intro
dialog=$(wine_e2e_wait_dialog) || exit 1
wine_e2e_click_dialog "$dialog" 60 25   # "800x600" (54, 20, 43 x 10)
wine_e2e_click_dialog "$dialog" 15 162  # "Fullscreen" (5, 157, 50 x 11)
e2e_screenshot dialog-choice.png >/dev/null
wine_e2e_click_dialog "$dialog" 102 162  # OK (77, 155, 50 x 14)
win=$(e2e_wait_window check "$E2E_START_WAIT") || e2e_fail "no window \"check\""
# The window manager places the window (a fullscreen one at the corner) some
# time after it shows.
_placed() {
    read -r w h <<<"$(e2e_window_size "$win")"
    read -r x y <<<"$(e2e_window_position "$win")"
    [ "$w $h" = "800 600" ] && { [ "$expect" != switch ] || [ "$x $y" = "0 0" ]; }
}
e2e_poll 30 _placed
e2e_wait_drawn "$win" 60 || e2e_fail "no frame drawn in the window"
now=$(timeout 5 xdotool getdisplaygeometry)
state=$(timeout 5 xprop -id "$win" _NET_WM_STATE 2>/dev/null)
e2e_log "screen $before -> $now, window $w x $h at $x,$y, $state"
e2e_screenshot "fullscreen-$expect.png" >/dev/null
e2e_wait_window Warning 0.5 >/dev/null && e2e_fail "a warning came up"
[ "$w $h" = "800 600" ] || e2e_fail "a window of $w x $h, not 800 x 600"
if [ "$expect" = switch ]; then
    [ "$x $y" = "0 0" ] || e2e_fail "the fullscreen window is at $x,$y"
    case $state in *_NET_WM_STATE_FULLSCREEN*) ;; *) e2e_fail "the window is not fullscreen: $state" ;; esac
else
    [ "$now" = "$before" ] || e2e_fail "the display changed to $now"
    case $state in *_NET_WM_STATE_FULLSCREEN*) e2e_fail "the fallback window is fullscreen" ;; esac
fi
wine_e2e_escape_ends "$win" 0
now=$(timeout 5 xdotool getdisplaygeometry)
[ "$now" = "$before" ] || e2e_fail "the display was left at $now, not $before"
e2e_pass
