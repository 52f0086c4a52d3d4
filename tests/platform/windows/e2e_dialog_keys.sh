# intro.exe under Wine, the options dialog with the keyboard alone.
#   WINE_E2E_MODE=pick (default)   "1024x768" and "Fullscreen" picked (Tab into
#                                  the Resolution group, the arrows to its third
#                                  button, Tab on to "Fullscreen", Space, Enter)
#                                  give a fullscreen 1024 x 768 window on a
#                                  1024 x 768 screen; Escape then ends with 0
#   WINE_E2E_MODE=cancel           Tab six times from OK stops at every group on
#                                  the way and reaches Cancel; Enter there ends
#                                  the intro with 1, no window opened
. "$(dirname "$0")/wine_e2e_lib.sh"
wine_e2e_init "$@"
e2e_start_x 1024x768 --wm

e2e_run_intro
dialog=$(wine_e2e_wait_dialog) || exit 1
if [ "${WINE_E2E_MODE:-pick}" = cancel ]; then
    # OK, then Resolution, Color Depth, Fullscreen, Z-Buffer, Stencil Buffer, Cancel.
    e2e_key "$dialog" Tab Tab Tab Tab Tab Tab
    e2e_screenshot dialog-focus-on-cancel.png >/dev/null
    e2e_key "$dialog" Return
    wine_e2e_ends 1 "Enter on Cancel" "$dialog"
    e2e_wait_window check 1 >/dev/null && e2e_fail "Enter on Cancel opened the window \"check\""
    e2e_pass
fi
# The focus starts on OK, the first tab stop. Tab: the Resolution group ("640x480");
# Right, Right: "800x600", then "1024x768" (an arrow selects as it moves); Tab: the
# Color Depth group; Tab: "Fullscreen"; Space ticks it.
e2e_key "$dialog" Tab Right Right Tab Tab space
e2e_screenshot dialog-keys.png >/dev/null
win=$(wine_e2e_return_starts "$dialog") || exit 1
# The window manager may place and size the window a moment after it is mapped.
fills_the_screen() {
    read -r w h <<<"$(e2e_window_size "$win")"
    read -r x y <<<"$(e2e_window_position "$win")"
    [ "$w $h $x $y" = "1024 768 0 0" ]
}
e2e_poll 30 fills_the_screen || true  # what it is instead is reported below
e2e_wait_drawn "$win" 30 || e2e_fail "no frame drawn in the window"
state=$(timeout 5 xprop -id "$win" _NET_WM_STATE 2>/dev/null)
e2e_log "window $w x $h at $x,$y, $state"
e2e_screenshot scene-1024x768.png >/dev/null
[ "$w $h" = "1024 768" ] || e2e_fail "a window of $w x $h, not the 1024 x 768 picked by keys"
[ "$x $y" = "0 0" ] || e2e_fail "the window is at $x,$y, not fullscreen at 0,0"
case $state in *_NET_WM_STATE_FULLSCREEN*) ;; *) e2e_fail "the window is not fullscreen: $state" ;; esac
wine_e2e_escape_ends "$win" 0
e2e_pass
