#!/usr/bin/env bash
# Runs a Windows program under Wine in the prefix PREFIX (made when missing):
#   wine_run.sh PREFIX PROGRAM.exe [ARGS...]
# The tests' emulator (CROSSCOMPILING_EMULATOR). The prefix's wine server is
# started first and stays for a while after its last program (-p30), so that
# the next program starts in some tens of milliseconds instead of a second;
# it ends by itself.
set -euo pipefail
. "$(dirname "$0")/wine_prefix.sh"
prefix=$1
shift
wine_prefix_ensure "$prefix"
export WINEPREFIX=$prefix
wine_prefix_start_server "$prefix"
exec wine "$@"
