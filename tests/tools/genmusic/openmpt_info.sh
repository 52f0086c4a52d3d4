#!/bin/bash
# The module as a second player (openmpt123) sees it: format, counts, length.
# Usage: openmpt_info.sh MODULE.xm     (exit 77: openmpt123 is not installed)
set -u
module=$1
command -v openmpt123 >/dev/null || { echo "openmpt123 not installed"; exit 77; }
info=$(openmpt123 --info "$module" 2>&1) || { echo "$info"; exit 1; }
status=0
expect() {
    if ! grep -qxF "$1" <<<"$info"; then
        echo "missing: $1"
        status=1
    fi
}
expect "Type.......: xm (FastTracker 2 v1.04)"
expect "Channels...: 4"
expect "Orders.....: 7"
expect "Patterns...: 9"
expect "Instruments: 10"
expect "Subsongs...: 1"
expect "Duration...: 00:53.760"
[ "$status" = 0 ] || echo "$info"
exit $status
