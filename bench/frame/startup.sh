#!/usr/bin/env bash
# Start-up time of the real intro: from process start to the first presented
# frame, without the time the options dialog waits for its answer.
#
#   bench/frame/startup.sh INTRO PROBE [RUNS]
#
# INTRO is the intro binary, PROBE the startup_probe library (bench/frame). A first
# run with an empty shader cache, then RUNS runs (default 7) with the cache it
# filled: each starts the intro on the same Xvfb (800 x 600, Mesa llvmpipe, no
# window manager, SDL's dummy audio) with the probe preloaded, presses Return
# at the options dialog (the default 640 x 480 window) as soon as it shows, waits
# for the probe's line, then ends the run with Escape. The probe measures, from
# just before the process was started:
#   first_swap_ms   the first buffer swap (all start-up done, undrawn buffer);
#   first_frame_ms  the second swap, which presents the first drawn frame;
#   dialog_wait_ms  the time spent in the dialog's modal loop waiting for Return;
#   dialog_shown_ms the dialog's loop entered: the dialog is up;
#   window_ms       spent in SDL_CreateWindow and SDL_GL_CreateContext.
# Printed: one line per run (the first marked "cold"), then medians over the RUNS
# warm runs (the cold one left out: it compiles every shader):
#   startup_ms             first_frame_ms - dialog_wait_ms
#   first_swap_startup_ms  first_swap_ms - dialog_wait_ms
#   before_dialog_ms       dialog_shown_ms (process start, GTK, the dialog built)
#   after_dialog_ms        first_frame_ms - dialog_shown_ms - dialog_wait_ms (the
#                          window, GL context, music, pictures, font, first frame)
#   window_ms              of that, creating the window and its GL context
#   first_frame_draw_ms    first_frame_ms - first_swap_ms (drawing frame 1)
# and, from the cold run alone, cold_startup_ms (its startup_ms).
# No set -e or -u: the harness (tests/e2e/lib.sh) handles its own failures.
intro=$1
probe=$2
runs=${3:-7}
[ -x "$intro" ] || { echo "startup: no intro at $intro" >&2; exit 1; }
[ -f "$probe" ] || { echo "startup: no probe library at $probe" >&2; exit 1; }
probe=$(cd "$(dirname "$probe")" && pwd)/$(basename "$probe")

. "$(cd "$(dirname "$0")/../.." && pwd)/tests/e2e/lib.sh"
e2e_init "$intro" --limit $((50 + runs * 20))
e2e_start_x 800x600

results=$E2E_TMP/probe.txt
probe_wrote() { [ "$(wc -l <"$results")" -gt "$before" ]; }
: >"$results"
# Run 0 is the cold one: e2e_init gave the runs a new, empty XDG_CACHE_HOME.
for run in $(seq 0 "$runs"); do
    before=$(wc -l <"$results")
    e2e_run_intro LD_PRELOAD="$probe" INTRO_PROBE_OUT="$results" "INTRO_PROBE_T0=$(date +%s%N)"
    e2e_answer_options 20 || e2e_fail "run $run: no options dialog"
    e2e_poll 10 probe_wrote || e2e_fail "run $run: the probe wrote nothing"
    win=$(e2e_wait_window check 10) || e2e_fail "run $run: no window"
    e2e_sleep 0.5  # a key sent at once can come before the window takes the focus
    e2e_key "$win" Escape
    e2e_wait_exit 10 || e2e_fail "run $run: still running after Escape"
    if [ "$run" = 0 ]; then echo "cold: $(tail -n 1 "$results")"; else tail -n 1 "$results"; fi
done

awk 'NR == 1 { cold = $4 - $6; next }
     { n = NR - 1; frame[n] = $4 - $6; swap[n] = $2 - $6; before[n] = $8; after[n] = $4 - $8 - $6
       window[n] = $10; draw[n] = $4 - $2 }
     function median(a, n,   i, j, t) {
         for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
         return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
     }
     END {
         n = NR - 1
         printf "startup_ms %.1f\nfirst_swap_startup_ms %.1f\n", median(frame, n), median(swap, n)
         printf "before_dialog_ms %.1f\nafter_dialog_ms %.1f\n", median(before, n), median(after, n)
         printf "window_ms %.1f\nfirst_frame_draw_ms %.1f\n", median(window, n), median(draw, n)
         printf "cold_startup_ms %.1f\nruns %d (and the cold one)\n", cold, n
     }' "$results"
