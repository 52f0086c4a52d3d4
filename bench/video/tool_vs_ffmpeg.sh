#!/bin/bash
# The capture tool's whole video export against ffmpeg's command line encoding the
# same frames with the same settings (libx264, medium preset, CRF 18, BT.709
# 4:2:0): the encoder's own limit on this machine. Both are timed as whole
# processes, taking turns (tool, anchor, tool, anchor, ...), on 2 processors and
# on all of them (taskset).
#
#   bench/video/tool_vs_ffmpeg.sh CAPTURE [REPS]
#
# SIZES (default "640x480 1920x1080 3840x2160") and CPUS (default "0,1 all")
# choose what is measured; SECONDS_<W>x<H> the length (defaults: 20 s, 20 s, 4 s,
# enough that setting up is a small part). The anchor's frames are the tool's own
# export of the same range decoded to a y4m file once, before timing.
#
# Prints one line per size and processor set: the medians of the tool's and the
# anchor's frames per second, the median of the pairs' ratios, and the tool's
# and the anchor's (user + system) / wall time (on a shared machine the anchor's
# says what the processors gave at all); then the load average.
set -euo pipefail

capture=${1:?usage: tool_vs_ffmpeg.sh CAPTURE [REPS]}
reps=${2:-3}
sizes=${SIZES:-"640x480 1920x1080 3840x2160"}
cpu_sets=${CPUS:-"0,1 all"}
all=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0)))))')
work=$(mktemp -d /tmp/tool_vs_ffmpeg.XXXXXX)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
# Runs "$@" and prints "wall user+system".
timed() {
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null 2>"$work/errors" ||
        { cat "$work/errors" >&2; exit 1; }
    awk '{print $1, $2 + $3}' "$work/time"
}

printf '%-10s %-6s %9s %9s %7s %9s %9s\n' size cpus tool_fps ffmpeg_fps ratio tool_cpu ffmpeg_cpu
for size in $sizes; do
    default=20
    [ "$size" = 3840x2160 ] && default=4
    var=SECONDS_$size
    seconds=${!var:-$default}
    frames=$((seconds * 60))
    "$capture" --video "$work/source.mp4" --size "$size" --to "$seconds" --quiet >/dev/null
    ffmpeg -v error -y -i "$work/source.mp4" -map 0:v -pix_fmt yuv420p -f yuv4mpegpipe "$work/frames.y4m"
    rm -f "$work/source.mp4"
    for cpus in $cpu_sets; do
        [ "$cpus" = all ] && set_list=$all || set_list=$cpus
        : >"$work/tool"
        : >"$work/anchor"
        for _ in $(seq "$reps"); do
            timed taskset -c "$set_list" "$capture" --video "$work/out.mp4" --size "$size" \
                --to "$seconds" --quiet >>"$work/tool"
            timed taskset -c "$set_list" ffmpeg -v error -y -i "$work/frames.y4m" -c:v libx264 \
                -preset medium -crf 18 -pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 \
                -color_trc bt709 -color_range tv -g 120 -an "$work/anchor.mp4" >>"$work/anchor"
        done
        tool_fps=$(awk -v n="$frames" '{print n / $1}' "$work/tool" | median)
        anchor_fps=$(awk -v n="$frames" '{print n / $1}' "$work/anchor" | median)
        ratio=$(paste -d' ' "$work/tool" "$work/anchor" | awk '{print $3 / $1}' | median)
        cpu=$(awk '{print $2 / $1}' "$work/tool" | median)
        anchor_cpu=$(awk '{print $2 / $1}' "$work/anchor" | median)
        printf '%-10s %-6s %9.1f %9.1f %7.3f %9.2f %9.2f\n' "$size" "$cpus" "$tool_fps" "$anchor_fps" \
            "$ratio" "$cpu" "$anchor_cpu"
    done
    rm -f "$work/frames.y4m" "$work/out.mp4" "$work/anchor.mp4"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
