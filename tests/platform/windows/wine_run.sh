#!/usr/bin/env bash
# Runs a Windows program under Wine in the prefix PREFIX (made when missing):
#   wine_run.sh PREFIX PROGRAM.exe [ARGS...]
# The tests' emulator (CROSSCOMPILING_EMULATOR). The prefix's wine server is
# started first and stays for a while after its last program (-p30), so that
# the next program starts in some tens of milliseconds instead of a second;
# it ends by itself.
#
# Exit status 139 is Wine's own loader dying of SIGSEGV, outside anything of
# the program (a fault in a Windows program is an exception Wine turns into
# the program's exit code). Wine 8's 32-bit side does that now and then while
# a program ends, on a loaded machine: a signal meets one of its threads that
# is leaving (seen one run in about thirty on two busy cores, after every test
# had passed). Then the program runs once more, said on standard error, and
# that run's output and status are the result; the first one's output is
# dropped, so that a test list is never read twice.
set -euo pipefail
. "$(dirname "$0")/wine_prefix.sh"
prefix=$1
shift
wine_prefix_ensure "$prefix"
export WINEPREFIX=$prefix
wine_prefix_start_server "$prefix"
out=$(mktemp "${TMPDIR:-/tmp}/wine_run.XXXXXX")
trap 'rm -f "$out"' EXIT
status=0
wine "$@" >"$out" || status=$?
if [ "$status" = 139 ]; then
    echo "wine_run: Wine's loader died of SIGSEGV running $(basename "$1") (exit status 139); running it once more" >&2
    status=0
    wine "$@" >"$out" || status=$?
fi
cat "$out"
exit "$status"
