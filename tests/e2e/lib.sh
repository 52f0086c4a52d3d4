# Harness for end-to-end tests: the real intro binary under its own Xvfb.
#
# Source it from a bash test script, then call e2e_init first:
#
#   . "$(dirname "$0")/lib.sh"
#   e2e_init "$@"                  # $1 = the intro binary; sets E2E_INTRO
#   e2e_start_x 800x600 --wm       # own Xvfb (+ openbox); exports DISPLAY
#   e2e_run_intro                  # starts it in the background (E2E_INTRO_PID)
#   win=$(e2e_wait_window check 20) || e2e_fail "no window"
#   e2e_key "$win" Escape
#   e2e_wait_exit 10; [ "$E2E_EXIT" = 0 ] || e2e_fail "exit code $E2E_EXIT"
#   e2e_pass
#
# What it guarantees:
#   - A hard time limit for the whole script (E2E_TIME_LIMIT seconds, default 60):
#     when it runs out the script fails with "time limit" and cleans up.
#   - Clean-up on every exit (pass, fail, time limit, Ctrl+C): it ends, by process
#     id, exactly the processes it started (the intro runs, openbox, Xvfb, the
#     watchdog) and waits for them, so nothing is left behind.
#   - Each test has its own X server on a free display and its own temporary
#     HOME / XDG folders, so tests can run in parallel. Which displays it may take:
#       E2E_DISPLAYS unset     the lowest free one (Xvfb -displayfd)
#       E2E_DISPLAYS=N         exactly :N; the test fails when :N is taken
#       E2E_DISPLAYS=A-B       the first free one of :A to :B, tried from a point
#                              that depends on the script's process id, so that
#                              parallel runs seldom try the same one first
#     A range keeps the tests away from the displays of a desktop session or of
#     other programs (e.g. E2E_DISPLAYS=100-199), and two parallel runs apart
#     (100-199 for one, 200-299 for the other).
#   - Every wait has a real-time deadline (e2e_poll), however long each try of
#     what it waits for takes.
#   - Outputs worth looking at (screenshots, the intro's stdout/stderr) go to
#     E2E_OUT (default: a folder per test under $TMPDIR); the rest is removed.
#
# Exit codes of a test script: 0 pass, 1 fail, 77 skipped (a tool is missing;
# register the test with SKIP_RETURN_CODE 77, as tests/e2e/e2e.cmake does).
#
# Functions (all print diagnostics to stderr, prefixed with the test name):
#   e2e_init INTRO [--limit S]     set up; INTRO may also come from $INTRO
#   e2e_require TOOL...            skip (77) unless each tool is on PATH
#   e2e_start_x WxH [--wm]         Xvfb with one screen WxH at 24 bits; --wm adds
#                                  openbox (turns Alt+F4 and the close box into a
#                                  close request) and waits until it manages windows
#   e2e_run_intro [ENV=VALUE...]   start the intro (stdout/stderr to E2E_OUT/intro.*)
#                                  with SDL_AUDIODRIVER=dummy unless given, and
#                                  with leak detection off in sanitized builds (it
#                                  keeps its long-lived objects by design)
#   e2e_wait_exit TIMEOUT          wait for the intro to end; E2E_EXIT = its code;
#                                  returns 1 (and leaves it running) on time-out
#   e2e_intro_running              true while the intro runs
#   e2e_wait_window NAME TIMEOUT   prints the id of a visible window whose title is
#                                  exactly NAME; returns 1 on time-out. The first
#                                  window of each intro run logs the SDL it loaded
#                                  ("SDL: ..."; SDL2COMPAT_EXPECT=1 fails a run
#                                  that is not on sdl2-compat)
#   e2e_log_sdl_of PROGRAM         the same for a GoogleTest program
#   e2e_wait_any_window TIMEOUT NAME...
#                                  prints "NAME ID" for the first of the titles to
#                                  show up; returns 1 on time-out
#   e2e_start_intro_window [ENV=VALUE...]
#                                  e2e_run_intro, accept the options dialog with
#                                  its defaults (Return) if it comes, and set
#                                  E2E_WINDOW to the id of the intro's window
#                                  "check"; fails the test when neither shows
#                                  within E2E_START_WAIT s (default 40). Call it
#                                  directly, not in $(...): it records the
#                                  intro's process id
#   e2e_wait_drawn ID TIMEOUT      wait until window ID shows a drawn frame: its
#                                  area on the screen is no longer one flat colour
#                                  (as before the first frame, while the intro
#                                  loads); returns 1 on time-out or if the intro ends
#   e2e_answer_options TIMEOUT     when the options dialog ("Options") comes up
#                                  within TIMEOUT, accepts it with Return (the
#                                  defaults); true when it did
#   e2e_window_size ID             prints "W H" (the window's client size)
#   e2e_window_position ID         prints "X Y" (root coordinates)
#   e2e_wait_input_ready ID [TIMEOUT]
#                                  wait until window ID takes keys: it is viewable
#                                  and holds the X input focus (through the window
#                                  manager with --wm); fails the test on time-out
#                                  (default E2E_INPUT_WAIT, 30 s)
#   e2e_key ID KEY...              e2e_wait_input_ready ID, then type the keys
#                                  (xdotool names: Escape, Return, alt+F4, ...)
#                                  through XTEST
#   e2e_close_window ID            ask the window manager to close it (Alt+F4);
#                                  needs --wm
#   e2e_screenshot FILE            the whole screen as a picture (import); FILE is
#                                  relative to E2E_OUT unless absolute; prints path
#   e2e_region_mean FILE GEOMETRY  mean brightness 0..1 of a region (WxH+X+Y)
#   e2e_changed_pixels A B GEOMETRY
#                                  how many pixels of the region differ between
#                                  two screenshots (ImageMagick compare -metric AE)
#   e2e_poll SECONDS CMD [ARG...]  runs CMD until it succeeds or SECONDS (fractions
#                                  allowed) of real time have passed: at least
#                                  once, and once more at the deadline; CMD's
#                                  output passes through. Returns 0 when CMD
#                                  succeeded, 1 on time-out. CMD may call e2e_fail
#   e2e_sleep SECONDS              sleep (fractions allowed)
#   e2e_log TEXT / e2e_fail TEXT / e2e_pass / e2e_skip TEXT

E2E_NAME=$(basename "${0%.sh}")
E2E_TMP=
E2E_XVFB_PID=
E2E_WM_PID=
E2E_INTRO_PID=
E2E_WATCHDOG_PID=
E2E_EXIT=
E2E_WM=0
E2E_WINDOW=

e2e_log() { printf '[%s] %s\n' "$E2E_NAME" "$*" >&2; }

e2e_fail() {
    e2e_log "FAIL: $*"
    if [ -n "$E2E_OUT" ] && [ -s "$E2E_OUT/intro.stderr" ]; then
        e2e_log "intro's standard error:"
        sed 's/^/    /' "$E2E_OUT/intro.stderr" | tail -n 20 >&2
    fi
    exit 1
}

e2e_pass() { e2e_log "PASS"; exit 0; }

e2e_skip() { e2e_log "SKIP: $*"; exit 77; }

e2e_sleep() { sleep "$1"; }

# The locals are prefixed: CMD runs inside this function and sees its variables.
e2e_poll() {
    local _poll_whole _poll_fraction= _poll_now _poll_end _poll_rest
    _poll_whole=${1%%.*}
    [[ $1 == *.* ]] && _poll_fraction=${1#*.}
    _poll_fraction=${_poll_fraction}000000
    _poll_fraction=${_poll_fraction:0:6}
    [[ ${_poll_whole:-0}$_poll_fraction =~ ^[0-9]+$ ]] || e2e_fail "e2e_poll: not a number of seconds: '$1'"
    shift
    [ $# -gt 0 ] || e2e_fail "e2e_poll: no command"
    # Microseconds since the epoch, whatever the locale's decimal point.
    _poll_now=${EPOCHREALTIME//[!0-9]/}
    _poll_end=$((_poll_now + 10#${_poll_whole:-0} * 1000000 + 10#$_poll_fraction))
    while :; do
        "$@" && return 0
        _poll_now=${EPOCHREALTIME//[!0-9]/}
        _poll_rest=$((_poll_end - _poll_now))
        [ "$_poll_rest" -gt 0 ] || return 1
        if [ "$_poll_rest" -lt 100000 ]; then
            sleep "$(printf '0.%06d' "$_poll_rest")"
        else
            sleep 0.1
        fi
    done
}

e2e_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || e2e_skip "$tool is not installed"
    done
}

_e2e_ended() { ! kill -0 "$1" 2>/dev/null; }

# Ends one process we started, gently first, and reaps it.
_e2e_stop() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    kill -TERM "$pid" 2>/dev/null
    e2e_poll 3 _e2e_ended "$pid" || kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

_e2e_cleanup() {
    local code=$?
    trap - EXIT INT TERM
    _e2e_stop "$E2E_INTRO_PID"
    _e2e_stop "$E2E_WM_PID"
    _e2e_stop "$E2E_XVFB_PID"
    _e2e_stop "$E2E_WATCHDOG_PID"
    [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
    exit "$code"
}

_e2e_timed_out() {
    E2E_WATCHDOG_PID=  # it has ended: it is what sent the signal
    e2e_log "FAIL: time limit of ${E2E_TIME_LIMIT}s reached"
    exit 1
}

e2e_init() {
    E2E_TIME_LIMIT=${E2E_TIME_LIMIT:-60}
    E2E_INTRO=${INTRO:-}
    while [ $# -gt 0 ]; do
        case $1 in
            --limit) E2E_TIME_LIMIT=$2; shift 2 ;;
            *) E2E_INTRO=$1; shift ;;
        esac
    done
    trap _e2e_cleanup EXIT
    trap 'exit 130' INT
    trap _e2e_timed_out TERM

    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/e2e-$E2E_NAME.XXXXXX") || e2e_fail "no temporary folder"
    E2E_OUT=${E2E_OUT:-$E2E_TMP/out}
    case $E2E_OUT in */"$E2E_NAME") ;; *) E2E_OUT=$E2E_OUT/$E2E_NAME ;; esac
    rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT" || e2e_fail "cannot create $E2E_OUT"

    # The watchdog is a single process that sleeps in a builtin (read on a FIFO
    # that never delivers), so stopping it by its id leaves nothing behind.
    mkfifo "$E2E_TMP/watchdog" || e2e_fail "no FIFO for the watchdog"
    local self=$$
    ( read -r -t "$E2E_TIME_LIMIT" <>"$E2E_TMP/watchdog"; kill -TERM "$self" ) &
    E2E_WATCHDOG_PID=$!

    # A private environment: nothing from the user's session leaks in.
    export HOME=$E2E_TMP/home XDG_CONFIG_HOME=$E2E_TMP/config XDG_CACHE_HOME=$E2E_TMP/cache
    export XDG_RUNTIME_DIR=$E2E_TMP/runtime
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
    export NO_AT_BRIDGE=1  # GTK: no accessibility bus to wait for

    if [ -n "$E2E_INTRO" ]; then
        [ -x "$E2E_INTRO" ] || e2e_fail "not an executable: $E2E_INTRO"
    fi
}

# The display numbers E2E_DISPLAYS allows, one a line, in the order to try them;
# nothing when it is unset (Xvfb then picks the lowest free one).
_e2e_display_candidates() {
    local wanted=${E2E_DISPLAYS:-} first last count start i
    [ -n "$wanted" ] || return 0
    if [[ $wanted =~ ^[0-9]+$ ]]; then
        echo "$((10#$wanted))"
    elif [[ $wanted =~ ^([0-9]+)-([0-9]+)$ ]]; then
        first=$((10#${BASH_REMATCH[1]})) last=$((10#${BASH_REMATCH[2]}))
        [ "$first" -le "$last" ] || e2e_fail "E2E_DISPLAYS=$wanted: the range is empty"
        count=$((last - first + 1))
        start=$(($$ % count))
        for ((i = 0; i < count; i++)); do echo $((first + (start + i) % count)); done
    else
        e2e_fail "E2E_DISPLAYS=$wanted: expected a display number N or a range FIRST-LAST"
    fi
}

# Xvfb has written its display number (it is ready) or has ended.
_e2e_xvfb_settled() { grep -q . "$E2E_TMP/display" || _e2e_ended "$E2E_XVFB_PID"; }

# Starts Xvfb on display :NUMBER (empty: the lowest free one); true once it is
# ready, false when it ended instead (the display is taken).
_e2e_try_xvfb() {
    local size=$1 number=$2
    : >"$E2E_TMP/display"
    # -wr: a white root window, so that a black window stands out on screenshots.
    Xvfb ${number:+":$number"} -displayfd 3 -screen 0 "${size}x24" -wr -nolisten tcp -noreset \
        3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    e2e_poll 10 _e2e_xvfb_settled || e2e_fail "Xvfb neither started nor ended within 10 s"
    grep -q . "$E2E_TMP/display" && return 0
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=
    return 1
}

_e2e_wm_ready() {
    timeout 5 xdotool get_num_desktops >/dev/null 2>&1 && return 0
    _e2e_ended "$E2E_WM_PID" && { cat "$E2E_TMP/openbox.log" >&2; e2e_fail "openbox did not start"; }
    return 1
}

e2e_start_x() {
    local size=$1 wm=0 candidates number started=0
    [ "$2" = "--wm" ] && wm=1
    e2e_require Xvfb xdotool
    candidates=$(_e2e_display_candidates) || exit 1
    if [ -z "$candidates" ]; then
        _e2e_try_xvfb "$size" "" && started=1
    else
        for number in $candidates; do
            _e2e_try_xvfb "$size" "$number" && { started=1; break; }
        done
    fi
    if [ "$started" = 0 ]; then
        cat "$E2E_TMP/xvfb.log" >&2
        if [ -n "$candidates" ]; then
            e2e_fail "Xvfb did not start: no free display in E2E_DISPLAYS=$E2E_DISPLAYS"
        fi
        e2e_fail "Xvfb did not start"
    fi
    number=$(head -n 1 "$E2E_TMP/display")
    [ -n "$number" ] || e2e_fail "Xvfb gave no display number"
    export DISPLAY=":$number"
    e2e_log "Xvfb on $DISPLAY, ${size}"

    if [ "$wm" = 1 ]; then
        e2e_require openbox
        openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
        E2E_WM_PID=$!
        E2E_WM=1
        # openbox answers EWMH queries once it manages the screen.
        e2e_poll 10 _e2e_wm_ready || e2e_fail "openbox does not manage the screen"
    fi
}

e2e_run_intro() {
    [ -n "$E2E_INTRO" ] || e2e_fail "e2e_run_intro: no intro binary given to e2e_init"
    _e2e_stop "$E2E_INTRO_PID"
    E2E_EXIT=
    # The intro keeps its long-lived objects until the process ends, by design:
    # leak reports of a sanitized build would only list those.
    (
        export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
        for assignment in "$@"; do export "$assignment"; done
        # Last, so that it wins over any detect_leaks given before.
        export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
        exec "$E2E_INTRO"
    ) >"$E2E_OUT/intro.stdout" 2>"$E2E_OUT/intro.stderr" </dev/null &
    E2E_INTRO_PID=$!
    E2E_INTRO_STARTED=$(date +%s.%N)
}

e2e_intro_running() { [ -n "$E2E_INTRO_PID" ] && kill -0 "$E2E_INTRO_PID" 2>/dev/null; }

e2e_wait_exit() {
    e2e_poll "$1" _e2e_intro_ended || return 1
    wait "$E2E_INTRO_PID"
    E2E_EXIT=$?
    E2E_INTRO_PID=
    return 0
}

_e2e_intro_ended() { ! e2e_intro_running; }

# Prints the id of the first visible window titled exactly NAME; false when none is.
_e2e_find_window() {
    local ids
    ids=$(timeout 5 xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null)
    [ -n "$ids" ] || return 1
    printf '%s\n' "$ids" | head -n 1
}

# Prints "NAME ID" for the first of the titles that has a visible window.
_e2e_find_any_window() {
    local name id
    for name in "$@"; do
        id=$(_e2e_find_window "$name") && { printf '%s %s\n' "$name" "$id"; return 0; }
    done
    return 1
}

e2e_wait_window() {
    e2e_poll "$2" _e2e_find_window "$1" || return 1
    _e2e_log_intro_sdl
}

# Which SDL a program runs on matters: SDL 2 itself, or SDL 3 under its
# compatibility layer (sdl2-compat), which opens libSDL3 at load time. Said once
# per intro process, from its mappings; with SDL2COMPAT_EXPECT=1 (the sdl2compat
# stage) a run on any other SDL fails the test.
_e2e_sdl_verdict() {
    local libs
    libs=$(printf '%s\n' "$1" | grep -o '/[^ ]*libSDL[23][^ /]*\.so[^ ]*' | sort -u | tr '\n' ' ')
    e2e_log "SDL: ${libs:-none found}"
    if [ "${SDL2COMPAT_EXPECT:-0}" = 1 ]; then
        case $libs in *sdl2-compat/libSDL2*libSDL3* | *libSDL3*sdl2-compat/libSDL2*) ;;
        *) e2e_fail "expected sdl2-compat over SDL 3, the program loaded: ${libs:-no SDL}" ;; esac
    fi
}

_e2e_log_intro_sdl() {
    # A mark file, since e2e_wait_window mostly runs in a command substitution.
    [ -n "$E2E_INTRO_PID" ] && [ ! -e "$E2E_TMP/sdl-said.$E2E_INTRO_PID" ] || return 0
    : >"$E2E_TMP/sdl-said.$E2E_INTRO_PID"
    _e2e_sdl_verdict "$(cat "/proc/$E2E_INTRO_PID/maps" 2>/dev/null)"
}

# e2e_log_sdl_of PROGRAM: the SDL libraries PROGRAM loads, from the dynamic
# loader's report of a run that only lists its GoogleTest cases.
e2e_log_sdl_of() {
    _e2e_sdl_verdict "$(LD_DEBUG=libs "$1" --gtest_list_tests 2>&1 >/dev/null | awk '/calling init:/ { print $NF }')"
}

e2e_wait_any_window() {
    local limit=$1
    shift
    e2e_poll "$limit" _e2e_find_any_window "$@"
}

e2e_start_intro_window() {
    local found limit=${E2E_START_WAIT:-40}
    E2E_WINDOW=
    e2e_run_intro "$@"
    found=$(e2e_wait_any_window "$limit" Options check) ||
        e2e_fail "neither the options dialog nor the window came up within $limit s"
    if [ "${found%% *}" = Options ]; then
        e2e_key "${found#* }" Return
    fi
    E2E_WINDOW=$(e2e_wait_window check "$limit") || e2e_fail "no window titled \"check\" within $limit s"
}

# The window's area on the screen is no longer one flat colour, or the intro ended.
_e2e_drawn_or_ended() {
    local shot spread
    e2e_intro_running || return 0
    shot=$(e2e_screenshot "$E2E_TMP/drawn.png") || return 1
    spread=$(timeout 10 convert "$shot" -crop "$1" +repage -colorspace Gray \
        -format '%[fx:standard_deviation]' info: 2>/dev/null)
    awk -v s="${spread:-0}" 'BEGIN { exit !(s > 0.02) }'
}

e2e_wait_drawn() {
    local id=$1 limit=$2 w h x y
    read -r w h <<<"$(e2e_window_size "$id")"
    read -r x y <<<"$(e2e_window_position "$id")"
    [ -n "$h" ] && [ -n "$y" ] || return 1
    e2e_poll "$limit" _e2e_drawn_or_ended "${w}x${h}+${x}+${y}" || return 1
    e2e_intro_running
}

e2e_answer_options() {
    local id
    id=$(e2e_wait_window Options "$1") || return 1
    e2e_key "$id" Return
}

# xdotool's --shell output holds WIDTH, HEIGHT, X, Y of the window itself (the
# client window, not the frame openbox puts around it).
_e2e_geometry() { timeout 5 xdotool getwindowgeometry --shell "$1" 2>/dev/null; }

e2e_window_size() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(_e2e_geometry "$1")"
    [ -n "$WIDTH" ] || return 1
    echo "$WIDTH $HEIGHT"
}

e2e_window_position() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(_e2e_geometry "$1")"
    [ -n "$X" ] || return 1
    echo "$X $Y"
}

# True when the X input focus is on window ID or on a window inside it.
_e2e_x_focus_in() {
    local id=$1 focus
    focus=$(timeout 5 xdotool getwindowfocus -f 2>/dev/null) || return 1
    [ "$focus" = "$id" ] && return 0
    timeout 5 xwininfo -tree -id "$id" 2>/dev/null | grep -qi "^ *$(printf '0x%x' "$focus") "
}

# One try: window ID is viewable and has the X input focus, asked for again on
# each try (a window manager may hand a new window the focus only later). A test
# harness with more to ask (tests/platform/windows/wine_e2e_lib.sh) replaces it.
_e2e_input_ready() {
    local id=$1
    timeout 5 xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" || return 1
    if [ "$E2E_WM" = 1 ]; then
        timeout 5 xdotool windowactivate "$id" >/dev/null 2>&1 \
            || timeout 5 xdotool windowfocus "$id" >/dev/null 2>&1
    else
        timeout 5 xdotool windowfocus "$id" >/dev/null 2>&1
    fi
    _e2e_x_focus_in "$id"
}

e2e_wait_input_ready() {
    local limit=${2:-${E2E_INPUT_WAIT:-30}}
    e2e_poll "$limit" _e2e_input_ready "$1" ||
        e2e_fail "window $1 did not take keyboard input within $limit s"
}

e2e_key() {
    local id=$1
    shift
    e2e_wait_input_ready "$id"
    timeout 5 xdotool key --delay 50 "$@"
}

e2e_close_window() {
    [ "$E2E_WM" = 1 ] || e2e_fail "e2e_close_window needs e2e_start_x ... --wm"
    e2e_key "$1" alt+F4
}

e2e_screenshot() {
    local file=$1
    case $file in /*) ;; *) file=$E2E_OUT/$file ;; esac
    timeout 10 import -window root "$file" || return 1
    echo "$file"
}

# pixels_differing: the changed-pixel count in any ImageMagick's form.
. "${BASH_SOURCE[0]%/*}/../lib/pixels.sh"

e2e_region_mean() {
    timeout 10 convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:
}

e2e_changed_pixels() {
    local a=$1 b=$2 region=$3 count
    timeout 10 convert "$a" -crop "$region" +repage "$E2E_TMP/changed-a.png" || return 1
    timeout 10 convert "$b" -crop "$region" +repage "$E2E_TMP/changed-b.png" || return 1
    count=$(pixels_differing "$E2E_TMP/changed-a.png" "$E2E_TMP/changed-b.png") || return 1
    echo "$count"
}
