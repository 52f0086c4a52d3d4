#!/usr/bin/env bash
# The intro plays its music: with SDL's disk audio driver the sound goes to a
# file, which must hold a few seconds of real music (not silence, no clipping)
# while the scene runs. Escape still ends the intro with exit code 0 at once.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_require sox
e2e_start_x 1024x768 --wm
pcm="$E2E_OUT/music.pcm"
rm -f "$pcm"
e2e_run_intro SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$pcm"
e2e_answer_options 20 || e2e_fail "no options dialog"
win=$(e2e_wait_window check 20) || e2e_fail "no intro window after Return"
e2e_sleep 4
e2e_intro_running || e2e_fail "the intro ended by itself"

bytes=$(stat -c %s "$pcm" 2>/dev/null || echo 0)
seconds=$(awk -v b="$bytes" 'BEGIN { printf "%.2f", b / (44100 * 4) }')
e2e_log "recorded ${seconds} s of sound"
awk -v s="$seconds" 'BEGIN { exit !(s >= 2.5) }' || e2e_fail "only ${seconds} s of sound after 4 s"

stats=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$pcm" -n stat 2>&1)
rms=$(awk '/^RMS +amplitude/ { print $3 }' <<<"$stats")
peak=$(awk '/^Maximum amplitude/ { print $3 }' <<<"$stats")
low=$(awk '/^Minimum amplitude/ { print -$3 }' <<<"$stats")
e2e_log "RMS $rms, peak $peak / -$low (full scale 1)"
awk -v r="$rms" 'BEGIN { exit !(r > 0.03) }' || e2e_fail "the music is silent or nearly (RMS $rms)"
awk -v p="$peak" -v l="$low" 'BEGIN { exit !(p < 0.98 && l < 0.98) }' || e2e_fail "the music clips (peak $peak / -$low)"

escape=$(date +%s.%N)
e2e_key "$win" Escape
e2e_wait_exit 10 || e2e_fail "the intro did not end after Escape"
e2e_log "ended $(awk -v a="$escape" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }') s after Escape"
[ "$E2E_EXIT" = 0 ] || e2e_fail "exit code $E2E_EXIT, expected 0"
grep -q "no audio device" "$E2E_OUT/intro.stderr" && e2e_fail "\"no audio device\" although it played"
# The device was closed at shut-down: nothing more is written.
after=$(stat -c %s "$pcm")
e2e_sleep 0.5
[ "$(stat -c %s "$pcm")" = "$after" ] || e2e_fail "sound is still being written after the exit"
e2e_pass
