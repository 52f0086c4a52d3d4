#!/usr/bin/env bash
# Runs window_create_bench on its own Xvfb (Mesa llvmpipe), and times the intro
# binary's way out when there is no display.
#   bench/window/run.sh <build dir>
set -euo pipefail
build=${1:?usage: run.sh <build dir>}
bench=$build/bench/window/window_create_bench
intro=$build/app/intro

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 1 100); do grep -q . "$display_file" && break; sleep 0.05; done
DISPLAY=":$(head -n 1 "$display_file")" "$bench" 15

# No display: from exec to exit 1, median of 9.
times=()
for _ in $(seq 1 9); do
    start=$(date +%s%N)
    env -u DISPLAY -u WAYLAND_DISPLAY "$intro" >/dev/null 2>&1 || true
    times+=($(( ($(date +%s%N) - start) / 1000 )))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 5p)
printf 'intro with no display, exec to exit, median of 9:   %8.2f ms\n' "$(awk -v us="$median" 'BEGIN { print us / 1000 }')"
