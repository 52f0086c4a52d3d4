# Helpers of the dialog_*.sh end-to-end tests; source it after lib.sh.

# dialog_escape_ends WINDOW: once the intro's window has the focus, Escape ends
# the run with exit code 0.
dialog_escape_ends() {
    e2e_wait_drawn "$1" 30 || e2e_fail "no frame drawn in the window"
    e2e_key "$1" Escape
    e2e_wait_exit 15 || e2e_fail "the intro did not end after Escape"
    [ "$E2E_EXIT" = 0 ] || e2e_fail "exit code $E2E_EXIT, expected 0"
}

_dialog_screen_size() { timeout 5 xdotool getdisplaygeometry 2>/dev/null; }

_dialog_is_fullscreen_state() {
    command -v xprop >/dev/null 2>&1 || return 2
    timeout 5 xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN
}

# Reads the window's size and position into the caller's w, h, x, y; true once
# it is 800 x 600 (and at the corner when EXPECT is "fullscreen").
_dialog_placed() {
    read -r w h <<<"$(e2e_window_size "$1")"
    read -r x y <<<"$(e2e_window_position "$1")"
    [ "$w $h" = "800 600" ] && { [ "$2" != fullscreen ] || [ "$x $y" = "0 0" ]; }
}

# dialog_fullscreen_run SCREEN EXPECT: the user chooses "800x600" and
# "Fullscreen" with the keyboard; the intro must end up fullscreen in that mode or
# in an 800 x 600 window, and leave the display as it was. SCREEN is the Xvfb size
# (WxH); EXPECT is "fullscreen" or "windowed", what that display must give. A
# fallback to a window is said in one line on standard error, a switch in none.
dialog_fullscreen_run() {
    local screen=$1 expect=$2 before dialog win w h x y now
    e2e_start_x "$screen" --wm
    before=$(_dialog_screen_size)
    e2e_run_intro
    dialog=$(e2e_wait_window Options 20) || e2e_fail "no options dialog"
    # OK has the focus: Tab to the resolutions, Right to 800x600, Tab past the
    # colour depths to Fullscreen, tick it, Return.
    e2e_key "$dialog" Tab Right Tab Tab space Return
    win=$(e2e_wait_window check 20) || e2e_fail "no intro window"
    # The window manager places the window (and a fullscreen one at the corner)
    # some time after it shows.
    e2e_poll 10 _dialog_placed "$win" "$expect"
    now=$(_dialog_screen_size)
    e2e_log "screen $before -> $now, window $w x $h at $x,$y"
    e2e_screenshot "fullscreen-$expect.png" >/dev/null
    [ "$w $h" = "800 600" ] || e2e_fail "window of $w x $h, expected 800 x 600"
    if [ "$expect" = fullscreen ]; then
        [ "$now" = "800 600" ] || e2e_fail "the display is $now, not the chosen 800 x 600"
        [ "$x $y" = "0 0" ] || e2e_fail "a fullscreen window at $x,$y"
        _dialog_is_fullscreen_state "$win"
        [ $? = 1 ] && e2e_fail "the window is not in the fullscreen state"
        grep -q "intro: fullscreen" "$E2E_OUT/intro.stderr" && e2e_fail "a fallback message for a switch that worked"
    else
        [ "$now" = "$before" ] || e2e_fail "the display changed to $now in windowed mode"
        _dialog_is_fullscreen_state "$win" && e2e_fail "a windowed fallback in the fullscreen state"
        local said
        said=$(grep -c "^intro: fullscreen 800x600.* is not available (the display offers .*); using a window$" \
            "$E2E_OUT/intro.stderr")
        [ "$said" = 1 ] || e2e_fail "the fallback was said $said times, not once: $(cat "$E2E_OUT/intro.stderr")"
    fi
    dialog_escape_ends "$win"
    now=$(_dialog_screen_size)
    [ "$now" = "$before" ] || e2e_fail "the display was left at $now, not $before"
}
