# intro.exe under Wine plays its music: ALSA's default device is a file here
# (wine_e2e_sound_file), which must hold seconds of sound at a sane level. With
# WINE_E2E_MODE=silent, HOME has no ALSA device at all: the run shows the scene without
# sound and still ends with exit code 0 (WINE_E2E_MODE=silent).
. "$(dirname "$0")/wine_e2e_lib.sh"
wine_e2e_init "$@"
mode=${WINE_E2E_MODE:-sound}
e2e_require sox
pcm=$E2E_TMP/music.raw
[ "$mode" = silent ] || wine_e2e_sound_file "$pcm"
e2e_start_x 1024x768 --wm

e2e_start_intro_window
e2e_wait_drawn "$E2E_WINDOW" 60 || e2e_fail "no frame drawn in the window"
if [ "$mode" = silent ]; then
    e2e_sleep 3  # not a wait: the run must go on for a while without a device
else
    # Three seconds of 16-bit stereo at 44100 Hz (the checks below want two).
    _enough_sound() { [ "$(stat -c %s "$pcm" 2>/dev/null || echo 0)" -ge $((3 * 44100 * 4)) ]; }
    e2e_poll 60 _enough_sound || e2e_fail "under 3 s of sound reached the device in 60 s"
fi
e2e_intro_running || e2e_fail "the intro ended by itself"
wine_e2e_escape_ends "$E2E_WINDOW" 0

if [ "$mode" = silent ]; then
    [ ! -e "$pcm" ] || e2e_fail "sound was written without a device"
    e2e_log "no sound device: the scene ran and the intro ended with 0"
    e2e_pass
fi
[ -s "$pcm" ] || e2e_fail "nothing reached the sound device"
stats=$(timeout 30 sox -t raw -r 44100 -e signed -b 16 -c 2 "$pcm" -n stat 2>&1)
seconds=$(awk '/^Length/ { print $3 }' <<<"$stats")
rms=$(awk '/^RMS[ \t]+amplitude/ { print $3 }' <<<"$stats")
e2e_log "$seconds s of sound, RMS amplitude $rms"
awk -v s="$seconds" 'BEGIN { exit !(s >= 2) }' || e2e_fail "only $seconds s of sound"
awk -v r="$rms" 'BEGIN { exit !(r > 0.02 && r < 0.5) }' || e2e_fail "RMS amplitude $rms: silent or clipping"
e2e_pass
