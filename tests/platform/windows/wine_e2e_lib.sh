# End-to-end tests of intro.exe under Wine: tests/e2e/lib.sh with the intro run
# through Wine in a prefix of the test's own. Source it from a bash test script:
#
#   . "$(dirname "$0")/wine_e2e_lib.sh"
#   wine_e2e_init "$@"             # e2e_init; $1 = intro.exe
#   e2e_start_x 800x600 --wm
#   e2e_run_intro                  # wine intro.exe (E2E_INTRO_PID is its process)
#   ...
#
# WINE_TEMPLATE names a ready prefix (made when missing) that each test's own
# prefix, WINE_E2E_ROOT/<test>, is cloned from: one wine server per X display.
# With WINE_E2E_FRESH=1 the test's prefix is left to be made by the intro's
# first start instead, as on a viewer's machine. On exit the test ends its
# prefix's wine server and removes the prefix, besides what lib.sh cleans up.
# HOME is the test's own, so ALSA (Wine's sound output here) finds no device
# unless the test writes an .asoundrc (wine_e2e_sound_file).
#
# The end of a run is judged on more than the exit code, which Wine can make 0
# for a program that faults while it ends (a stack overflow in a static
# destructor does so every time): wine_e2e_ends waits for the window to go, the
# exit code, and no fault in the intro seen by Wine, which reports every
# exception it dispatches (WINEDEBUG warn+seh, for the intro only) and every
# unhandled one on the intro's standard error (wine_e2e_faults). intro.exe
# itself writes no log (its Log has no file) and nothing on its standard output.
#
# Every key and click first waits until Wine sends the keyboard to the window
# (WINE_INPUT_READY, the program wine_input_ready.exe, asked in the test's
# prefix): a key typed before is lost. The waits are long enough for a cold
# prefix on a loaded two-core machine (E2E_START_WAIT, default 90 s).
. "$(dirname "${BASH_SOURCE[0]}")/../../e2e/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/wine_prefix.sh"

WINE_E2E_PREFIX=

_wine_e2e_cleanup() {
    local code=$?
    trap - EXIT
    _e2e_stop "$E2E_INTRO_PID"
    E2E_INTRO_PID=
    if [ -n "$WINE_E2E_PREFIX" ] && [ -d "$WINE_E2E_PREFIX" ]; then
        WINEPREFIX=$WINE_E2E_PREFIX timeout 20 wineserver -k 2>/dev/null
        WINEPREFIX=$WINE_E2E_PREFIX timeout 20 wineserver -w 2>/dev/null
        rm -rf "$WINE_E2E_PREFIX"
    fi
    (exit "$code")
    _e2e_cleanup
}

wine_e2e_init() {
    # One script may run as several tests (WINE_E2E_MODE): each its own name,
    # output folder and prefix.
    [ -n "${WINE_E2E_MODE:-}" ] && E2E_NAME=$E2E_NAME-$WINE_E2E_MODE
    e2e_init "$@"
    trap _wine_e2e_cleanup EXIT
    e2e_require wine wineserver
    [ -n "${WINE_INPUT_READY:-}" ] || e2e_fail "WINE_INPUT_READY is not set"
    E2E_START_WAIT=${E2E_START_WAIT:-90}
    WINE_E2E_PREFIX=${WINE_E2E_ROOT:-$E2E_TMP}/$E2E_NAME
    if [ "${WINE_E2E_FRESH:-0}" = 1 ]; then
        rm -rf "$WINE_E2E_PREFIX"
        mkdir -p "$(dirname "$WINE_E2E_PREFIX")"
    else
        [ -n "${WINE_TEMPLATE:-}" ] || e2e_fail "WINE_TEMPLATE is not set"
        wine_prefix_clone "$WINE_TEMPLATE" "$WINE_E2E_PREFIX" || e2e_fail "no Wine prefix"
    fi
    export WINEPREFIX=$WINE_E2E_PREFIX
}

# Replaces lib.sh's: besides the X focus, Wine's own view. The window is Wine's
# foreground window with the keyboard focus on it or a control of it.
_e2e_input_ready() {
    local id=$1 title answer
    timeout 5 xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" || return 1
    timeout 5 xdotool windowactivate "$id" >/dev/null 2>&1 || timeout 5 xdotool windowfocus "$id" >/dev/null 2>&1
    _e2e_x_focus_in "$id" || return 1
    title=$(timeout 5 xdotool getwindowname "$id" 2>/dev/null) || return 1
    answer=$(timeout 30 wine "$WINE_INPUT_READY" "$title" 2>/dev/null </dev/null) && return 0
    [ "$answer" = "${_wine_e2e_last_answer:-}" ] || e2e_log "\"$title\" not ready for input yet: $answer"
    _wine_e2e_last_answer=$answer
    return 1
}

# wine_e2e_wait_dialog: prints the id of the options dialog once it is drawn and
# takes input.
wine_e2e_wait_dialog() {
    local id
    id=$(e2e_wait_window Options "$E2E_START_WAIT") || e2e_fail "no options dialog within $E2E_START_WAIT s"
    e2e_wait_drawn "$id" 30 || e2e_fail "the options dialog shows nothing"
    e2e_wait_input_ready "$id"
    echo "$id"
}

# wine_e2e_return_starts DIALOG: Return in the options dialog ends it, and the
# window "check" comes up; prints its id. A dialog still there means the key was
# not taken, and says so apart from a window that is slow to come.
wine_e2e_return_starts() {
    local dialog=$1 win
    e2e_key "$dialog" Return
    e2e_poll 30 _wine_e2e_gone "$dialog" || e2e_fail "the options dialog is still there 30 s after Return"
    win=$(e2e_wait_window check "$E2E_START_WAIT") || e2e_fail "no window \"check\" within $E2E_START_WAIT s of Return"
    echo "$win"
}

_wine_e2e_gone() { ! timeout 5 xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }

# Replaces lib.sh's, with the waits above.
e2e_start_intro_window() {
    local found
    E2E_WINDOW=
    e2e_run_intro "$@"
    found=$(e2e_wait_any_window "$E2E_START_WAIT" Options check) ||
        e2e_fail "neither the options dialog nor the window came up within $E2E_START_WAIT s"
    if [ "${found%% *}" = Options ]; then
        e2e_wait_drawn "${found#* }" 30 || e2e_fail "the options dialog shows nothing"
        E2E_WINDOW=$(wine_e2e_return_starts "${found#* }") || exit 1
    else
        E2E_WINDOW=${found#* }
    fi
}

# Replaces lib.sh's: the intro through Wine, ENV=VALUE assignments as there.
e2e_run_intro() {
    [ -n "$E2E_INTRO" ] || e2e_fail "e2e_run_intro: no intro.exe given to wine_e2e_init"
    _e2e_stop "$E2E_INTRO_PID"
    E2E_EXIT=
    # The wine server first, so that the intro's start is not held up by it
    # (a prefix that does not exist yet is made by the intro's start itself).
    [ -d "$WINEPREFIX" ] && wine_prefix_start_server
    (
        export WINEDEBUG=-all,warn+seh
        for assignment in "$@"; do export "$assignment"; done
        exec wine "$E2E_INTRO"
    ) >"$E2E_OUT/intro.stdout" 2>"$E2E_OUT/intro.stderr" </dev/null &
    E2E_INTRO_PID=$!
    E2E_INTRO_STARTED=$(date +%s.%N)
}

# wine_e2e_sound_file FILE: ALSA's default device writes raw 16-bit stereo PCM
# to FILE (through the test's HOME/.asoundrc), as fast as it is given.
wine_e2e_sound_file() {
    cat >"$HOME/.asoundrc" <<ASOUND
pcm.!default {
    type file
    slave.pcm "null"
    file "$1"
    format "raw"
}
ASOUND
}

# wine_e2e_click_dialog ID X Y: a left click at the dialog-unit position X,Y of
# the options dialog ID (192 x 175 units over its client area, whatever the
# font makes a unit in pixels).
wine_e2e_click_dialog() {
    local id=$1 w h
    e2e_wait_input_ready "$id"
    read -r w h <<<"$(e2e_window_size "$id")"
    [ -n "$h" ] || e2e_fail "the dialog has no size"
    timeout 5 xdotool mousemove --window "$id" $(($2 * w / 192)) $(($3 * h / 175)) click 1
}

# wine_e2e_scene_checks ID: the window ID shows the scene as the Linux tests see
# it: both background pictures between black bands, and frames moving on.
wine_e2e_scene_checks() {
    local id=$1 x y first second left right top bottom changed
    read -r x y <<<"$(e2e_window_position "$id")"
    e2e_wait_drawn "$id" 60 || e2e_fail "no frame drawn in the window"
    e2e_sleep 2
    first=$(e2e_screenshot scene-1.png) || e2e_fail "no screenshot"
    e2e_sleep 0.5
    second=$(e2e_screenshot scene-2.png) || e2e_fail "no screenshot"
    left=$(e2e_region_mean "$first" "60x200+$((x + 5))+$((y + 140))")
    right=$(e2e_region_mean "$first" "60x200+$((x + 575))+$((y + 140))")
    top=$(e2e_region_mean "$first" "100x70+$((x + 5))+$((y + 5))")
    bottom=$(e2e_region_mean "$first" "100x70+$((x + 535))+$((y + 405))")
    changed=$(e2e_changed_pixels "$first" "$second" "640x480+$x+$y")
    e2e_log "window at $x,$y: pictures $left / $right, bands $top / $bottom, $changed pixels changed in 0.5 s"
    awk -v v="$left" 'BEGIN { exit !(v > 0.08) }' || e2e_fail "the left picture does not show (mean $left)"
    awk -v v="$right" 'BEGIN { exit !(v > 0.08) }' || e2e_fail "the right picture does not show (mean $right)"
    awk -v v="$top" 'BEGIN { exit !(v < 0.02) }' || e2e_fail "the band above the pictures is not black ($top)"
    awk -v v="$bottom" 'BEGIN { exit !(v < 0.02) }' || e2e_fail "the band below the pictures is not black ($bottom)"
    [ "${changed:-0}" -gt 0 ] 2>/dev/null || e2e_fail "the window shows the same frame after 0.5 s"
}

# wine_e2e_escape_ends ID CODE: Escape in window ID ends the intro with CODE
# (wine_e2e_ends).
wine_e2e_escape_ends() {
    e2e_key "$1" Escape
    wine_e2e_ends "$2" Escape "$1"
}

# The exceptions that only a fault raises: access violation, stack overflow,
# illegal and privileged instruction, integer division by zero and overflow,
# array bounds, in-page error, heap corruption, stack buffer overrun
# (fast fail), non-continuable exception, breakpoint.
_WINE_E2E_FAULT_CODES='c0000005|c00000fd|c000001d|c0000096|c0000094|c0000095|c000008c|c0000006|c0000374|c0000409|c0000025|80000003'

# wine_e2e_faults [FILE]: prints what Wine said of a fault in the intro's run,
# from its standard error (FILE, default E2E_OUT/intro.stderr): an unhandled
# exception, or a fault's exception dispatched at all (handled or not: the
# intro handles none). Nothing when there was none.
wine_e2e_faults() {
    grep -E -m 3 "^wine: Unhandled|:seh:.*code=($_WINE_E2E_FAULT_CODES)\b" "${1:-$E2E_OUT/intro.stderr}" || true
}

# wine_e2e_ends CODE WHAT [WINDOW]: after WHAT (a key, a click), the window
# WINDOW (when given) goes, the intro ends within 30 s with exit code CODE, and
# Wine saw no fault in it.
wine_e2e_ends() {
    local code=$1 what=$2 window=${3:-} faults
    if [ -n "$window" ]; then
        e2e_poll 30 _wine_e2e_gone "$window" || e2e_fail "the window is still there 30 s after $what"
    fi
    e2e_wait_exit 30 || e2e_fail "still running 30 s after $what"
    faults=$(wine_e2e_faults)
    [ -z "$faults" ] || e2e_fail "after $what, exit code $E2E_EXIT, but Wine saw the intro fault: $faults"
    [ "$E2E_EXIT" = "$code" ] || e2e_fail "exit code $E2E_EXIT after $what, not $code"
}

# Replaces lib.sh's: xdotool's position of a window that Wine made and a window
# manager framed is off by the frame; xwininfo gives the client area's corner.
e2e_window_position() {
    timeout 5 xwininfo -id "$1" 2>/dev/null |
        awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
             END { if (x == "" || y == "") exit 1; print x, y }'
}
