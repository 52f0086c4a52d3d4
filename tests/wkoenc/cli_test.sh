#!/bin/sh
# The wkoenc command line: exit codes and messages for the ways it is misused, and a
# budget that is kept. Usage: cli_test.sh WKOENC INPUT.png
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

expect 0 "usage: wkoenc" --help
expect 2 "needs an input PNG and an output file"
expect 2 "needs an input PNG and an output file" "$input"
expect 2 "unknown option --frob" --frob "$input" "$dir/a.wko"
expect 2 "--quality takes 0 to 100, not '101'" --quality 101 "$input" "$dir/a.wko"
expect 2 "--bytes takes a size in bytes, not '12k'" --bytes 12k "$input" "$dir/a.wko"
expect 2 "--groups needs a value" "$input" "$dir/a.wko" --groups
expect 2 "choose one of --bytes, --quality and --lossless" --bytes 900 --lossless "$input" "$dir/a.wko"
expect 1 "$dir/missing.png cannot be read as a PNG file" "$dir/missing.png" "$dir/a.wko"
expect 1 "can be coded with 1 to 9 groups (its plane is 256 x 256), not 12" --groups 12 "$input" "$dir/a.wko"
expect 1 "/no/such/dir/a.wko cannot be created" "$input" /no/such/dir/a.wko

expect 1 "cannot be coded in 10 bytes" --bytes 10 "$input" "$dir/small.wko"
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
