#!/bin/bash
# The video export's default plan against one job, on 2, 6 and 15 processors
# (taskset -c), 1920 x 1080 at 60 fps: the default jobs and threads the plan
# chooses for that many processors, against --jobs 1 with the encoder's own
# threads. Runs the two in turns (default, one job, default, ...) so that a
# drift of the shared machine falls on both, and writes bench/video/jobs.md.
#
#   bench/video/jobs.sh CAPTURE [RUNS]
#
# Each processor count gets a range long enough for its default jobs (two
# key-frame intervals, 4 s, a job): 10 s on 2, 24 s on 6, 28 s on 15 (where the
# memory bound holds 7 jobs).
set -eu
capture=$1
runs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/capture-jobs.XXXXXX")
trap 'rm -rf "$work"' EXIT
out=$here/jobs.md

# run CPUS TO ARGS...: one export; prints "wall user+sys"
run() {
    local cpus=$1 to=$2
    shift 2
    /usr/bin/time -f '%e %U %S' -o "$work/time" taskset -c "$cpus" "$capture" --video "$work/v.mp4" \
        --to "$to" --quiet "$@" >/dev/null 2>&1
    awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

{
    echo "# Video export: the default plan against one job"
    echo
    echo "Written by \`bench/video/jobs.sh\` ($runs runs of each, in turns, medians); source: $(git -C "$here" log -1 --format='%h %s' | cut -c1-90)."
    echo "Machine: $(nproc) logical CPUs, $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo); load average $(cut -d' ' -f1-3 /proc/loadavg) before."
    echo "1920 x 1080 at 60 fps; processors restricted with taskset -c."
    echo
    echo "| processors | frames | default plan | default: wall, CPU | --jobs 1: wall, CPU | speed-up (wall, one job / default) |"
    echo "|---|---|---|---|---|---|"
} >"$out.tmp"
for row in "0,1 10" "0-5 24" "0-14 28"; do
    set -- $row
    cpus=$1 to=$2
    plan=$(taskset -c "$cpus" "$capture" --help | tr '\n' ' ' | sed 's/.*runs in \(.*\) of memory\..*/\1/')
    : >"$work/default"
    : >"$work/one"
    for _ in $(seq "$runs"); do
        run "$cpus" "$to" >>"$work/default"
        run "$cpus" "$to" --jobs 1 >>"$work/one"
    done
    dw=$(cut -d' ' -f1 "$work/default" | median) dc=$(cut -d' ' -f2 "$work/default" | median)
    ow=$(cut -d' ' -f1 "$work/one" | median) oc=$(cut -d' ' -f2 "$work/one" | median)
    n=$(echo "$cpus" | awk -F'[-,]' '{ print $2 - $1 + 1 }')
    echo "| $n | $((to * 60)) (0 to $to s) | $plan (the 81 s default) | $dw s, $dc s | $ow s, $oc s | $(awk -v a="$ow" -v b="$dw" 'BEGIN { printf "%.2f", a / b }') |" >>"$out.tmp"
done
echo >>"$out.tmp"
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)." >>"$out.tmp"
mv "$out.tmp" "$out"
cat "$out"
