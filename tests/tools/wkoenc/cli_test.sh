#!/bin/sh
# The wkoenc command line: a refused encode writes nothing, a budget is kept, and
# the summary tells the quality. Usage: cli_test.sh WKOENC INPUT.png
set -u
wkoenc=$1
input=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

# expect CODE TEXT ARGS...: runs wkoenc ARGS, wants exit status CODE and TEXT in its output.
expect() {
    code=$1 text=$2
    shift 2
    "$wkoenc" "$@" >"$dir/out" 2>&1
    status=$?
    if [ "$status" -ne "$code" ] || ! grep -qF -- "$text" "$dir/out"; then
        echo "FAIL: wkoenc $*: exit $status (want $code), output:"
        sed 's/^/    /' "$dir/out"
        echo "    (wanted to see: $text)"
        failures=$((failures + 1))
    fi
}

# The exit codes and messages of every misuse are in tests/tools/exit_codes.sh,
# with those of the other tools.

expect 3 "cannot be coded in 10 bytes" --bytes 10 "$input" "$dir/small.wko"
if [ -e "$dir/small.wko" ]; then
    echo "FAIL: a refused encode left $dir/small.wko behind"
    failures=$((failures + 1))
fi

expect 0 "256 x 256, 3 channels, " --bytes 3000 "$input" "$dir/b.wko"
grep -q "PSNR [0-9][0-9]\.[0-9][0-9] dB" "$dir/out" || {
    echo "FAIL: the summary gives no PSNR: $(cat "$dir/out")"
    failures=$((failures + 1))
}
size=$(wc -c <"$dir/b.wko")
if [ "$size" -gt 3000 ] || [ "$size" -lt 2700 ]; then
    echo "FAIL: --bytes 3000 gave $size bytes"
    failures=$((failures + 1))
fi

# The summary checks the stream by decoding it: a lossless one says so.
expect 0 "bits per pixel), lossless" --lossless "$input" "$dir/c.wko"

[ "$failures" -eq 0 ] && echo "all wkoenc command-line checks passed"
exit "$failures"
