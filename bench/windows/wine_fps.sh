#!/usr/bin/env bash
# The frame rate of intro.exe under Wine beside the Linux intro's, on one Xvfb
# (800 x 600, Mesa llvmpipe, no window manager, no sound device), in turns.
#
#   bench/windows/wine_fps.sh LINUX_BUILD WINDOWS_BUILD [PAIRS]
#
# Each run accepts the options dialog (640 x 480 window), lets the scene play for
# 10 s and ends it with Escape. Frames per second: Wine's own "fps" debug channel
# for intro.exe, the swap_rate_probe preloaded into the Linux intro (the same
# "@ approx N fps" lines, about every 1.5 s); a run's figure is the median of its
# lines after the first (start-up). PAIRS pairs (default 3) run Linux, Wine,
# Linux, Wine, ...; printed: each run, each pair's ratio Wine / Linux, and the
# median ratio. A figure, not a test.
linux_build=${1:?usage: wine_fps.sh LINUX_BUILD WINDOWS_BUILD [PAIRS]}
windows_build=${2:?usage: wine_fps.sh LINUX_BUILD WINDOWS_BUILD [PAIRS]}
pairs=${3:-3}
root=$(cd "$(dirname "$0")/../.." && pwd)
linux_intro=$(cd "$linux_build" && pwd)/app/intro
probe=$(cd "$linux_build" && pwd)/bench/windows/libswap_rate_probe.so
exe=$(cd "$windows_build" && pwd)/app/intro.exe
for file in "$linux_intro" "$probe" "$exe"; do
    [ -f "$file" ] || { echo "wine_fps: no $file" >&2; exit 1; }
done

. "$root/tests/platform/windows/wine_e2e_lib.sh"
WINE_TEMPLATE=${WINE_TEMPLATE:-$(cd "$windows_build" && pwd)/wine/template}
export WINE_TEMPLATE
wine_e2e_init "$exe" --limit $((60 + pairs * 60))
e2e_start_x 800x600

run_one() {
    local kind=$1 index=$2 dialog win
    if [ "$kind" = linux ]; then
        (export SDL_AUDIODRIVER=dummy LD_PRELOAD=$probe; exec "$linux_intro") \
            >"$E2E_OUT/$kind-$index.log" 2>&1 </dev/null &
    else
        wine_prefix_start_server
        (export WINEDEBUG=fps; exec wine "$exe") >"$E2E_OUT/$kind-$index.log" 2>&1 </dev/null &
    fi
    E2E_INTRO_PID=$!
    dialog=$(e2e_wait_window Options 40) || e2e_fail "$kind: no options dialog"
    e2e_key "$dialog" Return
    win=$(e2e_wait_window check 30) || e2e_fail "$kind: no window"
    e2e_sleep 10
    e2e_key "$win" Escape
    e2e_wait_exit 15 || e2e_fail "$kind: still running after Escape"
    FIGURE=$(sed -n 's/.*@ approx \([0-9.]*\)fps.*/\1/p' "$E2E_OUT/$kind-$index.log" | tail -n +2 | sort -n |
        awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    [ -n "$FIGURE" ] || e2e_fail "$kind: no frame-rate lines in $E2E_OUT/$kind-$index.log"
}

ratios=()
for i in $(seq 1 "$pairs"); do
    run_one linux "$i"
    linux=$FIGURE
    run_one wine "$i"
    wine=$FIGURE
    ratio=$(awk -v w="$wine" -v l="$linux" 'BEGIN { printf "%.3f", w / l }')
    ratios+=("$ratio")
    printf 'pair %d: Linux intro %8.1f fps, intro.exe under Wine %8.1f fps, Wine / Linux %s\n' \
        "$i" "$linux" "$wine" "$ratio"
done
printf 'median ratio Wine / Linux over %d pairs: %s\n' "$pairs" \
    "$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
e2e_pass
