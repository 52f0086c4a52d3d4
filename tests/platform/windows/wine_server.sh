#!/usr/bin/env bash
# The fixtures Windows.WineServerStarted and Windows.WineServerStopped: the unit
# prefix's wine server, kept for the whole test run.
#
#   wine_server.sh start PREFIX   a persistent server (any older one of PREFIX is
#                                 ended first), and Wine's background programs
#                                 started by a first program
#   wine_server.sh stop PREFIX    the server ended, and waited for
#
# A server that ends after an idle spell and is started again while tests start
# in parallel can leave a test's program unstarted, with no word (WINEDEBUG=-all):
# so it runs until the stop. Everything it starts has our output closed: ctest
# waits for every holder of a test's output, and the server and Wine's background
# programs outlive this script.
set -euo pipefail
. "$(dirname "$0")/wine_prefix.sh"
mode=${1:?usage: wine_server.sh start|stop PREFIX}
prefix=${2:?usage: wine_server.sh start|stop PREFIX}
export WINEPREFIX=$prefix
case $mode in
start)
    [ -f "$prefix/.intro-ready" ] || { echo "wine-server: $prefix is no ready prefix (Windows.WinePrefixesReady makes it)" >&2; exit 1; }
    timeout 60 wineserver -k </dev/null >/dev/null 2>&1 || true
    timeout 60 wineserver -w </dev/null >/dev/null 2>&1 || true
    wineserver -p </dev/null >/dev/null 2>&1 || { echo "wine-server: wineserver -p did not start in $prefix" >&2; exit 1; }
    timeout 120 wine cmd.exe /c exit </dev/null >/dev/null 2>&1 ||
        { echo "wine-server: the first program (cmd.exe /c exit) did not run in $prefix" >&2; exit 1; }
    echo "wine-server: running for $prefix"
    ;;
stop)
    timeout 60 wineserver -k </dev/null >/dev/null 2>&1 || true
    timeout 60 wineserver -w </dev/null >/dev/null 2>&1 || true
    echo "wine-server: ended for $prefix"
    ;;
*)
    echo "usage: wine_server.sh start|stop PREFIX" >&2
    exit 2
    ;;
esac
