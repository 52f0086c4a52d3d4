#!/usr/bin/env bash
# Runs an asset generator into a fresh folder and compares what it writes with
# the committed files, byte for byte: a generator changed without its output
# being committed (or the other way round) fails here.
#
#   regenerate_test.sh COMMITTED_DIR FILE[,FILE...] -- GENERATOR ARGS...
#
# In GENERATOR ARGS, @OUT@ stands for the fresh folder.
set -u
committed=$1
files=$2
shift 2
[ "${1:-}" = "--" ] && shift
out=$(mktemp -d "${TMPDIR:-/tmp}/regenerate.XXXXXX") || exit 1
trap 'rm -rf "$out"' EXIT

command=()
for word in "$@"; do command+=("${word//@OUT@/$out}"); done
if ! "${command[@]}" >"$out/generator.log" 2>&1; then
    echo "FAIL: the generator failed: ${command[*]}"
    sed 's/^/    /' "$out/generator.log"
    exit 1
fi

failures=0
IFS=, read -r -a names <<<"$files"
for name in "${names[@]}"; do
    if [ ! -f "$out/$name" ]; then
        echo "FAIL $name: not written"
        failures=$((failures + 1))
    elif cmp -s "$out/$name" "$committed/$name"; then
        echo "ok   $name: $(stat -c %s "$out/$name") bytes, as committed"
    else
        echo "FAIL $name: differs from $committed/$name ($(stat -c %s "$out/$name") bytes written, $(stat -c %s "$committed/$name") committed); regenerate and commit it"
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
