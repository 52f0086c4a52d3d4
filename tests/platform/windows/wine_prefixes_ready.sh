#!/usr/bin/env bash
# wine_prefixes_ready.sh DIR...: each DIR a ready Wine prefix (wine_prefix.sh),
# made once for the tests that run in them or clone them. The set-up of a cold
# prefix takes seconds, more on a loaded machine: here it is outside any test's
# own deadline.
set -euo pipefail
. "$(dirname "$0")/wine_prefix.sh"
for dir in "$@"; do
    start=$(date +%s.%N)
    wine_prefix_ensure "$dir"
    echo "wine prefix $dir ready ($(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }') s)"
done
