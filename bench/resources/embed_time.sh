#!/bin/bash
# How long the build spends embedding one resource: the generating step of
# cmake/EmbedResources.cmake and the compilation of the source it writes, for
# files of several sizes (median of RUNS runs each). Prints one line per size.
#
#   bench/resources/embed_time.sh [RUNS]      (default 3; needs cmake and c++)
set -euo pipefail
runs=${1:-3}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cxx=${CXX:-c++}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds() {  # runs "$@" and prints the elapsed wall time in seconds
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}

printf '%-10s %14s %14s %14s\n' size generate_s compile_s source_bytes
for kib in 32 256 1024 4096; do
    head -c $((kib * 1024)) /dev/urandom > "$work/in.bin"
    generate=$(for _ in $(seq "$runs"); do
        seconds cmake -DINPUT="$work/in.bin" -DOUTPUT="$work/out.cpp" -DVARIABLE=blob \
            -P "$root/cmake/EmbedResources.cmake"
    done | median)
    compile=$(for _ in $(seq "$runs"); do
        seconds "$cxx" -std=c++17 -O2 -c -I"$root/src/platform/api" "$work/out.cpp" -o "$work/out.o"
    done | median)
    printf '%-10s %14s %14s %14s\n' "${kib}KiB" "$generate" "$compile" "$(stat -c %s "$work/out.cpp")"
done
