# The real intro's scene in a 640 x 480 window: both background pictures fill the
# width between black bands above and below; about 9.5 s in, the first text line
# shows. Screenshots at 3 s and 9.5 s stay in E2E_OUT for looking at.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x 800x600

e2e_start_intro_window
win=$E2E_WINDOW
[ "$(e2e_window_size "$win")" = "640 480" ] || e2e_fail "the window is not 640 x 480"

# The window sits at the top-left corner. The pictures span the rows 90 to 390;
# the metaballs stay near the middle (though they reach into the bands), so the
# strips and corners at the sides show the pictures and the bands themselves.
region() { e2e_region_mean "$1" "$2"; }
above() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v > t) }'; }

e2e_wait_drawn "$win" 30 || e2e_fail "no frame drawn in the window"
e2e_sleep 3
shot=$(e2e_screenshot scene_3s.png) || e2e_fail "no screenshot"
left=$(region "$shot" 60x200+5+140)
right=$(region "$shot" 60x200+575+140)
band_top=$(region "$shot" 100x70+5+5)
band_bottom=$(region "$shot" 100x70+535+405)
e2e_log "left picture $left, right picture $right, bands $band_top / $band_bottom ($shot)"
above "$left" 0.08 || e2e_fail "the left picture does not show (mean $left)"
above "$right" 0.08 || e2e_fail "the right picture does not show (mean $right)"
above 0.02 "$band_top" || e2e_fail "the band above the pictures is not black (mean $band_top)"
above 0.02 "$band_bottom" || e2e_fail "the band below the pictures is not black (mean $band_bottom)"

e2e_sleep 6.5
e2e_intro_running || e2e_fail "the intro ended by itself"
shot=$(e2e_screenshot scene_9_5s.png) || e2e_fail "no screenshot"
e2e_log "about 9.5 s in: $shot"

e2e_key "$win" Escape
e2e_wait_exit 10 || e2e_fail "still running 10 s after Escape"
[ "$E2E_EXIT" = 0 ] || e2e_fail "exit code $E2E_EXIT after Escape, not 0"
e2e_pass
