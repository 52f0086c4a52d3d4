#!/usr/bin/env bash
# Soak: the real intro runs under Xvfb for a given time while its resident memory
# is sampled, frames are compared and the sound it writes is measured.
#
#   bash tests/soak/soak.sh INTRO          (SOAK_SECONDS, default 180)
#
# Fails when:
#   - resident memory grows steadily. After a warm-up (the first SOAK_WARMUP
#     seconds, default a quarter of the run, at least 15 s) the samples are cut
#     into thirds, and the floor (lowest RSS) of the last third is compared with
#     the floor of the first. Mesa's software rasteriser orphans its 0.5 to 1 MiB
#     vertex buffer whenever immediate-mode drawing fills it, and the old one
#     lives on until its rasteriser threads have finished with it, so RSS steps
#     up and down by about 1 MiB with the machine's load; a leak raises the
#     floor under those steps. Growth counts when the floor rises by more than
#     SOAK_NOISE_KIB (default 1536) and faster than SOAK_MAX_GROWTH_MB_PER_HOUR
#     (default 4). The allowance sets how small a leak a run can see: two
#     minutes on an idle machine catch 64 bytes a frame (+2 MiB), one minute only
#     a coarser one, half an hour a much smaller one.
#   - the screen shows the same frame twice in a row (screenshots every
#     SOAK_SHOT_EVERY seconds, default 20);
#   - the sound stops: SDL's disk driver writes the mix in real time (no
#     SDL_DISKAUDIODELAY given); between two samples the file must grow by at
#     least half the real-time rate, and the last second of every screenshot
#     interval, and of the whole run, must not be silent;
#   - the intro ends by itself, or does not end with exit code 0 on Escape.
# Figures go to standard error and to E2E_OUT/soak: rss.tsv (seconds, KiB),
# summary.txt, the screenshots.
. "$(dirname "$0")/../e2e/lib.sh"
SOAK_SECONDS=${SOAK_SECONDS:-180}
SOAK_INTERVAL=${SOAK_INTERVAL:-3}
SOAK_SHOT_EVERY=${SOAK_SHOT_EVERY:-20}
SOAK_MAX_GROWTH_MB_PER_HOUR=${SOAK_MAX_GROWTH_MB_PER_HOUR:-4}
SOAK_NOISE_KIB=${SOAK_NOISE_KIB:-1536}
warmup=${SOAK_WARMUP:-$(awk -v s="$SOAK_SECONDS" 'BEGIN { w = s / 4; print (w < 15 ? 15 : int(w)) }')}
E2E_NAME=soak
e2e_init "$@" --limit $((SOAK_SECONDS + 60))
e2e_require sox import compare
e2e_start_x 800x600

audio=$E2E_TMP/audio.raw   # 44100 Hz, 16-bit signed, stereo: 176400 bytes a second
bytes_per_second=176400
# The allocator's quarantine of a sanitized build would show as growth until it
# is full: keep it small. No leak report at the end (the intro keeps its
# long-lived objects by design, as for every end-to-end test). No effect on a
# normal build.
e2e_start_intro_window SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=4:detect_leaks=0"
win=$E2E_WINDOW
pid=$E2E_INTRO_PID

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }
audio_size() { stat -c %s "$audio" 2>/dev/null || echo 0; }
# RMS amplitude (0..1) of the last second written so far.
last_second_rms() {
    tail -c "$bytes_per_second" "$audio" >"$E2E_TMP/last.raw"
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$E2E_TMP/last.raw" -n stat 2>&1 |
        awk '/^RMS +amplitude/ { print $3 }'
}
audible() { awk -v r="$1" 'BEGIN { exit !(r != "" && r > 0.005) }'; }

# The sound device may open after the window shows (SDL 3's compatibility layer
# opens it later than SDL 2 does): the run is timed from its first second of
# sound, which must come within 20 s.
first_second() { [ "$(audio_size)" -ge "$bytes_per_second" ]; }
e2e_poll 20 first_second || e2e_fail "no second of sound written within 20 s of the window ($(audio_size) bytes)"

out=$E2E_OUT
: >"$out/rss.tsv"
start=$(date +%s.%N)
elapsed() { awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'; }

last_size=$(audio_size)
last_time=0
last_shot=
next_shot=0
shots=0
while :; do
    now=$(elapsed)
    e2e_intro_running || e2e_fail "the intro ended by itself after $now s"
    rss=$(rss_kib "$pid")
    [ -n "$rss" ] || e2e_fail "cannot read the intro's resident memory"
    printf '%s\t%s\n' "$now" "$rss" >>"$out/rss.tsv"

    size=$(audio_size)
    if awk -v t="$now" 'BEGIN { exit !(t > 2) }'; then
        # Bytes written since the last sample against half the real-time rate.
        awk -v d=$((size - last_size)) -v dt="$(awk -v a="$last_time" -v b="$now" 'BEGIN { print b - a }')" \
            -v r=$bytes_per_second 'BEGIN { exit !(d >= 0.5 * r * dt) }' ||
            e2e_fail "sound stalled at $now s: $((size - last_size)) bytes since $last_time s"
    fi
    last_size=$size
    last_time=$now

    if awk -v t="$now" -v n="$next_shot" 'BEGIN { exit !(t >= n) }'; then
        shots=$((shots + 1))
        shot=$(e2e_screenshot "$(printf 'frame-%03d.png' "$shots")") || e2e_fail "no screenshot at $now s"
        if [ -n "$last_shot" ]; then
            changed=$(e2e_changed_pixels "$last_shot" "$shot" 640x480+0+0)
            [ "${changed:-0}" -gt 0 ] 2>/dev/null || e2e_fail "the same frame at $now s as $SOAK_SHOT_EVERY s before"
            rm -f "$last_shot"  # keep the first and the latest only
            [ "$shots" = 2 ] && cp "$shot" "$out/frame-first-diff.png"
        fi
        last_shot=$shot
        rms=$(last_second_rms)
        audible "$rms" || e2e_fail "silence at $now s (RMS of the last second $rms)"
        e2e_log "$now s: RSS $rss KiB, audio $size bytes, last second RMS $rms, ${changed:-?} pixels changed"
        next_shot=$(awk -v n="$next_shot" -v e="$SOAK_SHOT_EVERY" 'BEGIN { print n + e }')
    fi
    awk -v t="$now" -v s="$SOAK_SECONDS" 'BEGIN { exit !(t >= s) }' && break
    e2e_sleep "$SOAK_INTERVAL"
done

rms=$(last_second_rms)
audible "$rms" || e2e_fail "silence at the end (RMS of the last second $rms)"
e2e_key "$win" Escape
e2e_wait_exit 15 || e2e_fail "still running 15 s after Escape"
[ "$E2E_EXIT" = 0 ] || e2e_fail "exit code $E2E_EXIT after Escape, not 0"

# The memory verdict (tests/soak/rss_verdict.awk): 0 no growth, 1 growth.
summary=$(awk -v warmup="$warmup" -v limit="$SOAK_MAX_GROWTH_MB_PER_HOUR" -v noise="$SOAK_NOISE_KIB" \
    -f "$(dirname "$0")/rss_verdict.awk" "$out/rss.tsv")
verdict=$?
audio_total=$(audio_size)
summary="$summary; audio $audio_total bytes = $(awk -v b="$audio_total" -v r=$bytes_per_second 'BEGIN { printf "%.1f", b / r }') s of sound in $(elapsed) s, last second RMS $rms; $shots screenshots, each differing from the one before"
printf '%s\n' "$summary" >"$out/summary.txt"
e2e_log "$summary"
case $verdict in
    0) e2e_pass ;;
    1) e2e_fail "resident memory grows steadily" ;;
    *) e2e_fail "$summary" ;;
esac
