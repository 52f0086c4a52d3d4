#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a given time.
#
#   scripts/fuzz.sh TARGET|all SECONDS
#
# TARGET is one of the folders fuzz/<target>/ (all: every one, in the order of
# fuzz/CMakeLists.txt). The fuzz build compiles all of its code with coverage
# instrumentation and the sanitizers (cmake/Fuzzing.cmake) and builds only the
# fuzz targets. Each target starts from its committed seed and regression folders
# (never written to) and a working corpus of its own under the build folder, kept
# between runs so that a long run goes on where the last one stopped (FUZZ_FRESH=1
# empties it first). Findings (crash-*, leak-*, timeout-*, oom-*) are written next
# to that corpus and fail the script; keep each as fuzz/regressions/<target>/<file>
# with a line in fuzz/regressions/README.md.
#
# Environment:
#   BUILD_ROOT     the build folder is BUILD_ROOT/build-fuzz (default: the source root)
#   WERROR         1: warnings in our code fail the build (default 0)
#   FUZZ_PARALLEL  how many targets run at once (default 1)
#   FUZZ_FRESH     1: start from the seeds alone
#   FUZZ_ARGS      more libFuzzer options, e.g. "-print_coverage=1" or "-dict=..."
#   JOBS           build parallelism (default: nproc, at most 8)
#
# At the end a table gives, per target, the executions, executions per second,
# the final coverage (cov: edges and ft: features, as libFuzzer counts them), the
# corpus size, the units added, peak memory, and the result. A target's whole
# output, with any -print_coverage report, is in <build>/fuzz-work/<target>/log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/knobs.sh"
# The fuzz preset (CMakePresets.json) places its build under BUILD_ROOT.
export BUILD_ROOT=${BUILD_ROOT:-$root}
build=$BUILD_ROOT/build-fuzz
parallel=${FUZZ_PARALLEL:-1}
jobs=${JOBS:-$(nproc)}
((jobs > 8)) && jobs=8
read -r -a extra <<<"${FUZZ_ARGS:-}"

known=()
for source in "$root"/fuzz/*/*_fuzzer.cpp; do
    name=$(basename "$(dirname "$source")")
    [[ $(basename "$source") == "${name}_fuzzer.cpp" ]] && known+=("$name")
done

usage() {
    echo "usage: scripts/fuzz.sh TARGET|all SECONDS   (targets: ${known[*]})" >&2
    exit 2
}
(($# == 2)) || usage
[[ $2 =~ ^[0-9]+$ ]] && (($2 > 0)) || usage
seconds=$2
if [[ $1 != all && ! " ${known[*]} " =~ " $1 " ]]; then
    echo "fuzz: unknown target '$1'" >&2
    usage
fi

command -v clang++ >/dev/null || { echo "fuzz: clang++ is needed (apt-get install clang)" >&2; exit 1; }
cmake -S "$root" --preset fuzz -DINTRO_WERROR="$(knob_werror 0)" >/dev/null

# name -> executable and the folders it starts from, as the build lists them.
declare -A binary=() inputs=()
order=()
while IFS=$'\t' read -r -a fields; do
    ((${#fields[@]} >= 3)) || continue
    order+=("${fields[0]}")
    binary[${fields[0]}]=${fields[1]}
    inputs[${fields[0]}]=$(printf '%s\n' "${fields[@]:2}")
done <"$build/fuzz/targets.tsv"
if [[ $1 == all ]]; then
    targets=("${order[@]}")
elif [[ -n ${binary[$1]:-} ]]; then
    targets=("$1")
else
    echo "fuzz: the build has no target '$1' (see fuzz/CMakeLists.txt)" >&2
    exit 1
fi
names=()
for t in "${targets[@]}"; do names+=("${t}_fuzzer"); done
(cd "$root" && cmake --build --preset fuzz -j "$jobs" --target "${names[@]}") >/dev/null

work=$build/fuzz-work
run_one() {
    local t=$1 dir=$work/$1
    [[ ${FUZZ_FRESH:-0} == 1 ]] && rm -rf "$dir/corpus"
    mkdir -p "$dir/corpus" "$dir/findings"
    local seed_dirs=()
    mapfile -t seed_dirs <<<"${inputs[$t]}"
    # -timeout: one input taking longer is a hang; -rss_limit_mb also limits a
    # single allocation. Leak detection stays on. The run's own folder is the
    # working directory, where -jobs puts its logs.
    (cd "$dir" && exec "${binary[$t]}" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$dir/findings/" "${extra[@]}" \
        "$dir/corpus" "${seed_dirs[@]}") >"$dir/log" 2>&1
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
# A field of libFuzzer's last status line ("#N DONE cov: 264 ft: 1210 corp: 57/3Kb ...").
final() { grep -E '^#[0-9]+.* cov: ' "$work/$1/log" | tail -1 | sed -n "s/.* $2: \([^ ]*\).*/\1/p"; }
failed=0
printf '%-13s %11s %7s %6s %7s %12s %6s %6s  %s\n' target executions exec/s cov ft corpus added rss_mb result
for t in "${targets[@]}"; do
    result=ok
    if [[ ${status[$t]} != 0 ]]; then
        result="FAILED (exit ${status[$t]}; see $work/$t/log)"
        failed=1
    fi
    printf '%-13s %11s %7s %6s %7s %12s %6s %6s  %s\n' "$t" "$(stat "$t" number_of_executed_units)" \
        "$(stat "$t" average_exec_per_sec)" "$(final "$t" cov)" "$(final "$t" ft)" "$(final "$t" corp)" \
        "$(stat "$t" new_units_added)" "$(stat "$t" peak_rss_mb)" "$result"
done
# The end of each failed run's log (the report and the input's file name), so
# that a CI log shows what was found.
for t in "${targets[@]}"; do
    [[ ${status[$t]} == 0 ]] && continue
    echo "== $t: end of $work/$t/log" >&2
    tail -n 40 "$work/$t/log" >&2
done
exit $failed
