# ctest_args_excluding REGEX [ARG...]: the ctest arguments ARG... with the label
# exclusion REGEX added, into the array CTEST_ARGS_COMBINED. Returns 2 (with a
# message) when an exclusion has no expression after it.
#
# ctest runs a test only when its labels match every -L and avoids it only when
# they match every -LE: "-LE fuzz -LE e2e" would exclude only tests labelled
# both. So all exclusions, ours and those in ARG..., become one -LE with their
# alternatives ("fuzz|e2e"), and every other argument (-L, -R, -j, ...) is passed
# on unchanged. Source this file from bash.
ctest_args_excluding() {
    local exclude=$1
    shift
    CTEST_ARGS_COMBINED=()
    while [ $# -gt 0 ]; do
        case $1 in
        -LE | --label-exclude)
            [ $# -ge 2 ] || { echo "run-tests: CTEST_ARGS: $1 needs a regular expression after it" >&2; return 2; }
            exclude="$exclude|$2"
            shift 2
            ;;
        --label-exclude=*)
            exclude="$exclude|${1#--label-exclude=}"
            shift
            ;;
        *)
            CTEST_ARGS_COMBINED+=("$1")
            shift
            ;;
        esac
    done
    CTEST_ARGS_COMBINED+=(-LE "$exclude")
}
