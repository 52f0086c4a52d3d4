#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a given time.
#
#   scripts/fuzz.sh TARGET|all SECONDS
#
# TARGET is one of the names below (all: every one). Each target starts from its
# seed folders (committed, never written to) and a working corpus of its own
# under the build folder, which is kept between runs so that a long run goes on
# where the last one stopped (FUZZ_FRESH=1 empties it first). Findings (crash-*,
# leak-*, timeout-*, oom-*) are written next to that corpus and fail the script.
#
# Environment:
#   FUZZ_BUILD     build folder (default: <source>/build-fuzz)
#   FUZZ_PARALLEL  how many targets run at once (default 1)
#   FUZZ_FRESH     1: start from the seeds alone
#   FUZZ_ARGS      more libFuzzer options, e.g. "-jobs=2" or "-dict=..."
#   JOBS           build parallelism (default: nproc, at most 8)
#
# At the end a table gives, per target, the executions, executions per second,
# corpus units added, peak memory, and the result.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
parallel=${FUZZ_PARALLEL:-1}
jobs=${JOBS:-$(nproc)}
((jobs > 8)) && jobs=8
read -r -a extra <<<"${FUZZ_ARGS:-}"

# name -> executable (relative to the build folder) and seed folders (relative
# to the source root).
declare -A binary=(
    [wko]=fuzz/wko/wko_decode_fuzzer
    [wkofile]=fuzz/wkofile/wko_file_fuzzer
    [wkodec]=fuzz/wkodec/wkodec_fuzzer
    [imageloader]=fuzz/imageloader/fuzz_imageloader
    [modload]=fuzz/modload/fuzz_modload
    [wkoenc]=fuzz/wkoenc/wkoenc_png_fuzzer
)
declare -A seeds=(
    [wko]="fuzz/wko/corpus fuzz/corpus/wko"
    [wkofile]="fuzz/wko/corpus fuzz/corpus/wko"
    [wkodec]="fuzz/wko/corpus fuzz/corpus/wko"
    [imageloader]="fuzz/corpus/imageloader"
    [modload]="fuzz/corpus/modload"
    [wkoenc]="fuzz/corpus/wkoenc"
)
order=(wko wkofile wkodec imageloader modload wkoenc)

usage() {
    echo "usage: scripts/fuzz.sh TARGET|all SECONDS   (targets: ${order[*]})" >&2
    exit 2
}
(($# == 2)) || usage
[[ $2 =~ ^[0-9]+$ ]] && (($2 > 0)) || usage
seconds=$2
if [[ $1 == all ]]; then
    targets=("${order[@]}")
elif [[ -n ${binary[$1]:-} ]]; then
    targets=("$1")
else
    echo "fuzz: unknown target '$1'" >&2
    usage
fi

command -v clang++ >/dev/null || { echo "fuzz: clang++ is needed (apt-get install clang)" >&2; exit 1; }
# Tests on: the image loader target links the platform's test backend, which
# records into the tests' call log.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINTRO_FUZZ=ON \
    -DINTRO_TESTS=ON -DINTRO_BENCH=OFF ${FUZZ_WERROR:+-DINTRO_WERROR=ON} >/dev/null
names=()
for t in "${targets[@]}"; do names+=("$(basename "${binary[$t]}")"); done
cmake --build "$build" -j "$jobs" --target "${names[@]}" >/dev/null

work=$build/fuzz-work
run_one() {
    local t=$1 dir=$work/$1
    [[ ${FUZZ_FRESH:-0} == 1 ]] && rm -rf "$dir/corpus"
    mkdir -p "$dir/corpus" "$dir/findings"
    local seed_dirs=()
    for s in ${seeds[$t]}; do seed_dirs+=("$root/$s"); done
    # -timeout: one input taking longer is a hang; -rss_limit_mb also limits a
    # single allocation. Leak detection stays on.
    "$build/${binary[$t]}" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$dir/findings/" "${extra[@]}" \
        "$dir/corpus" "${seed_dirs[@]}" >"$dir/log" 2>&1
}

echo "fuzz: ${targets[*]} for $seconds s each, $parallel at a time (logs in $work/<target>/log)" >&2
declare -A status=()
pids=()
running=()
for t in "${targets[@]}"; do
    run_one "$t" &
    pids+=($!)
    running+=("$t")
    if ((${#pids[@]} >= parallel)); then
        wait "${pids[0]}" && status[${running[0]}]=0 || status[${running[0]}]=$?
        pids=("${pids[@]:1}")
        running=("${running[@]:1}")
    fi
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" && status[${running[$i]}]=0 || status[${running[$i]}]=$?
done

stat() { sed -n "s/^stat::$2: *//p" "$work/$1/log" | tail -1; }
failed=0
printf '%-12s %12s %10s %8s %8s  %s\n' target executions exec/s added rss_mb result
for t in "${targets[@]}"; do
    result=ok
    if [[ ${status[$t]} != 0 ]]; then
        result="FAILED (exit ${status[$t]}; see $work/$t/log)"
        failed=1
    fi
    printf '%-12s %12s %10s %8s %8s  %s\n' "$t" "$(stat "$t" number_of_executed_units)" \
        "$(stat "$t" average_exec_per_sec)" "$(stat "$t" new_units_added)" "$(stat "$t" peak_rss_mb)" "$result"
done
# The end of each failed run's log (the report and the input's file name), so
# that a CI log shows what was found.
for t in "${targets[@]}"; do
    [[ ${status[$t]} == 0 ]] && continue
    echo "== $t: end of $work/$t/log" >&2
    tail -n 40 "$work/$t/log" >&2
done
exit $failed
