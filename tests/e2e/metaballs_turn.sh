# The chrome metaballs in the running intro: three screenshots a second and a half
# apart. The middle of the window, where the metaballs turn, changes from shot to
# shot; a strip at the left edge, where only the left background picture shows, does
# not. Escape then ends the run with exit code 0. The shots stay in E2E_OUT.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_require compare
e2e_start_x 800x600

e2e_start_intro_window
win=$E2E_WINDOW
e2e_wait_drawn "$win" 30 || e2e_fail "no frame drawn in the window"
# The first frame draws the pictures with the sphere map's texture generation still
# on from the set-up; the shots start once a later frame shows.
firstFrame=$(e2e_screenshot first-frame.png) || e2e_fail "no screenshot"
frame_changed() {
    local changed
    changed=$(e2e_changed_pixels "$firstFrame" "$(e2e_screenshot later-frame.png)" 640x480+0+0)
    [ "${changed:-0}" -gt 0 ] 2>/dev/null
}
e2e_poll 20 frame_changed || e2e_fail "the window shows the same frame for 20 s"

# The 640 x 480 window sits at the top-left corner of the screen. The metaballs stay
# within about 1.12 of the centre of the picture plane, which shows 1.38 either side
# and 1.04 up and down; the background pictures span 1.38 either side and 0.65 up and
# down. The text lines stay in the lower half.
middle=240x200+200+60
leftEdge=14x80+4+160

# The mean absolute difference (0..1) of one region in two shots.
difference() {
    timeout 10 compare -metric MAE "$1[$3]" "$2[$3]" null: 2>&1 |
        sed -n 's/.*(\([0-9.e-]*\)).*/\1/p'
}

shots=()
for n in 1 2 3; do
    e2e_intro_running || e2e_fail "the intro ended by itself"
    shots+=("$(e2e_screenshot "metaballs$n.png")") || e2e_fail "no screenshot"
    [ "$n" = 3 ] || e2e_sleep 1.5
done

for pair in "0 1" "1 2"; do
    set -- $pair
    a=${shots[$1]} b=${shots[$2]}
    moved=$(difference "$a" "$b" "$middle")
    still=$(difference "$a" "$b" "$leftEdge")
    e2e_log "$(basename "$a") -> $(basename "$b"): middle changed by $moved, left edge by $still"
    [ -n "$moved" ] && [ -n "$still" ] || e2e_fail "could not compare the shots"
    awk -v v="$moved" 'BEGIN { exit !(v > 0.01) }' || e2e_fail "the metaballs did not move (difference $moved)"
    awk -v v="$still" 'BEGIN { exit !(v < 0.002) }' || e2e_fail "the background changed (difference $still)"
done
edge=$(e2e_region_mean "${shots[0]}" "$leftEdge")
awk -v v="$edge" 'BEGIN { exit !(v > 0.02) }' || e2e_fail "no background picture at the left edge (mean $edge)"

e2e_key "$win" Escape
e2e_wait_exit 10 || e2e_fail "still running 10 s after Escape"
[ "$E2E_EXIT" = 0 ] || e2e_fail "exit code $E2E_EXIT after Escape, not 0"
e2e_pass
