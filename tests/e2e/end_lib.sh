# Helpers of the end_*.sh tests (the ways a run can end); source after lib.sh.

# end_expect_exit LABEL CODE SECONDS: the intro ends within SECONDS with CODE.
end_expect_exit() {
    local label=$1 code=$2 limit=$3 started
    started=$(date +%s.%N)
    e2e_wait_exit "$limit" || e2e_fail "$label: still running $limit s later"
    [ "$E2E_EXIT" = "$code" ] || e2e_fail "$label: exit code $E2E_EXIT, not $code"
    e2e_log "$label: exit $code after $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }') s"
}

# end_no_window SECONDS: for that long (or until the intro ends) no window
# titled "check" exists.
end_no_window() {
    e2e_poll "$1" _end_ended_without_window
    return 0
}

_end_ended_without_window() {
    timeout 5 xdotool search --name '^check$' >/dev/null 2>&1 && e2e_fail "an intro window was created"
    ! e2e_intro_running
}

# end_click WINDOW X Y: a left click at X, Y relative to the window.
end_click() {
    timeout 5 xdotool mousemove --window "$1" "$2" "$3" click 1 || e2e_fail "xdotool could not click"
}

# end_frame_geometry WINDOW: prints "X Y W H" of the frame the window manager put
# around it (its top-level parent), in root coordinates.
end_frame_geometry() {
    local id=$1 parent
    e2e_require xwininfo
    while :; do
        parent=$(timeout 5 xwininfo -id "$id" -tree 2>/dev/null | awk '/Parent window id:/ { print $4 }')
        [ -n "$parent" ] || return 1
        timeout 5 xwininfo -id "$parent" 2>/dev/null | grep -q "(the root window)" && break
        timeout 5 xwininfo -id "$parent" -tree 2>/dev/null | grep -q "Parent window id: .*(the root window)" && { id=$parent; break; }
        id=$parent
    done
    timeout 5 xwininfo -id "$id" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}
