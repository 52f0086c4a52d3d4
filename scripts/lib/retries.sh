# The retries of a test stage, counted (sourced by scripts/run-tests.sh, not run).
#
# A test that runs a case once more (the web tests, after the browser engine's own
# crash: tests/platform/web/web_intro_test.py) appends one line to the file
# test-retries.txt of its build folder: the case's ctest name, a tab, the
# evidence (the engine's own crash line). A retry is a pass that needed two runs:
# one in a stage is said, more than one fails the stage.
#
#   retries_begin STAGE   before the stage's tests: its retries files go, and the
#                         summary is printed however the stage ends
#   retries_end STAGE     after them: prints the summary; false when more than one
#                         case of the stage was run once more
#
# The summary: "== STAGE: retries: N", then one line per retry with the case's
# name and the evidence. build_root names the folder of the build folders.

# The retries files of a stage: one per build folder whose tests it runs.
_retries_files() {
    case $1 in
    release) echo "$build_root/build-tests/test-retries.txt" ;;
    sanitize) echo "$build_root/build-sanitize/test-retries.txt" ;;
    web) echo "$build_root/build-web/intro/test-retries.txt" ;;
    windows) echo "$build_root/build-windows/test-retries.txt $build_root/build-windows-i686/test-retries.txt" ;;
    esac
}

# Prints the summary of STAGE; false when it counts more than one retry.
_retries_summary() {
    local stage=$1 file count=0 name evidence
    for file in $(_retries_files "$stage"); do
        [ -f "$file" ] && count=$((count + $(grep -c . "$file")))
    done
    echo "== $stage: retries: $count" >&2
    for file in $(_retries_files "$stage"); do
        [ -f "$file" ] || continue
        while IFS=$'\t' read -r name evidence; do
            [ -n "$name" ] && echo "   retry: $name (after: $evidence)" >&2
        done <"$file"
    done
    if [ "$count" -gt 1 ]; then
        echo "== $stage: $count cases needed a second run (one at most passes): the stage fails" >&2
        return 1
    fi
}

retries_begin() {
    local file
    for file in $(_retries_files "$1"); do
        rm -f "$file"
    done
    # A stage whose tests fail ends the script at once: its retries are said too.
    # shellcheck disable=SC2064 # the stage's name now, not when it ends
    trap "_retries_summary '$1' || true" EXIT
}

retries_end() {
    trap - EXIT
    _retries_summary "$1"
}
