#!/usr/bin/env bash
# retries_test.sh ROOT: scripts/lib/retries.sh, the count of cases that a test
# stage ran once more: none and one pass the stage, two fail it; each retry is
# printed with its case and evidence, across both of a stage's build folders;
# a stage's old retries go when it begins; a stage that fails on its own still
# prints its retries on the way out.
set -euo pipefail
root=$1
build_root=$(mktemp -d)
trap 'rm -rf "$build_root"' EXIT
. "$root/scripts/lib/retries.sh"
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
mkdir -p "$build_root/build-windows" "$build_root/build-windows-i686" "$build_root/build-web/intro"

# stage_with ENTRIES...: a windows stage whose tests wrote ENTRIES (FOLDER:NAME);
# prints the summary, then "ended N" with retries_end's status.
stage_with() {
    (
        retries_begin windows
        for entry in "$@"; do
            printf '%s\tthe engine crashed\n' "${entry#*:}" >>"$build_root/${entry%%:*}/test-retries.txt"
        done
        code=0
        retries_end windows 2>&1 || code=$?
        echo "ended $code"
    )
}

out=$(stage_with)
[[ $out == *"retries: 0"*"ended 0" ]] || fail "no retry: $out"
out=$(stage_with build-windows-i686:Windows.A)
[[ $out == *"retries: 1"*"retry: Windows.A (after: the engine crashed)"*"ended 0" ]] || fail "one retry: $out"
out=$(stage_with build-windows:Windows.A build-windows-i686:Windows.B)
[[ $out == *"retries: 2"*"Windows.A"*"Windows.B"*"the stage fails"*"ended 1" ]] || fail "two retries: $out"
# The files of an earlier run go when the stage begins.
printf 'Web.Old\tbefore\n' >"$build_root/build-web/intro/test-retries.txt"
out=$( (retries_begin web; retries_end web) 2>&1)
[[ $out == *"retries: 0"* ]] || fail "an earlier run's retry was counted: $out"
# A stage that ends the script on a failure still says its retries.
out=$( (retries_begin web; printf 'Web.X\tcrash\n' >"$build_root/build-web/intro/test-retries.txt"; exit 3) 2>&1) && code=0 || code=$?
[[ $out == *"retries: 1"*"Web.X"* ]] && [ "$code" = 3 ] || fail "a failing stage: status $code, said: $out"
[ "$status" = 0 ] && echo "passed"
exit "$status"
