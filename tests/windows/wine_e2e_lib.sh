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
# On exit the test ends its prefix's wine server and removes the prefix, besides
# what lib.sh cleans up. HOME is the test's own, so ALSA (Wine's sound output
# here) finds no device unless the test writes an .asoundrc (wine_e2e_sound_file).
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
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
    e2e_init "$@"
    trap _wine_e2e_cleanup EXIT
    e2e_require wine wineserver
    [ -n "${WINE_TEMPLATE:-}" ] || e2e_fail "WINE_TEMPLATE is not set"
    WINE_E2E_PREFIX=${WINE_E2E_ROOT:-$E2E_TMP}/$E2E_NAME
    wine_prefix_clone "$WINE_TEMPLATE" "$WINE_E2E_PREFIX" || e2e_fail "no Wine prefix"
    export WINEPREFIX=$WINE_E2E_PREFIX
}

# Replaces lib.sh's: the intro through Wine, ENV=VALUE assignments as there.
e2e_run_intro() {
    [ -n "$E2E_INTRO" ] || e2e_fail "e2e_run_intro: no intro.exe given to wine_e2e_init"
    _e2e_stop "$E2E_INTRO_PID"
    E2E_EXIT=
    # The wine server first, so that the intro's start is not held up by it.
    wine_prefix_start_server
    (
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
