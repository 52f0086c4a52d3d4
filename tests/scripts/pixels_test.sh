#!/usr/bin/env bash
# tests/lib/pixels.sh reads the pixel count from every form ImageMagick's compare
# writes it in, and never takes an error for a count. A stand-in compare on PATH
# answers as each release does.
# Usage: pixels_test.sh SOURCE_DIR
set -euo pipefail
. "$1/tests/lib/pixels.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/compare" <<'FAKE'
#!/bin/sh
printf '%b' "$FAKE_ANSWER" >&2
exit "$FAKE_STATUS"
FAKE
chmod +x "$work/bin/compare"
PATH=$work/bin:$PATH
failures=0
# case: compare's standard error | its status | the count, or "error"
while IFS='|' read -r answer status want; do
    [ -n "$status" ] || continue
    got=$(FAKE_ANSWER=$answer FAKE_STATUS=$status pixels_differing a.png b.png 2>/dev/null) || got=error
    if [ "$got" = "$want" ]; then
        echo "ok   \"$answer\" ($status): $got"
    else
        echo "FAIL \"$answer\" ($status): got $got, expected $want"
        failures=$((failures + 1))
    fi
done <<'CASES'
0|0|0
0 (0)|0|0
12345|1|12345
12345 (0.188373)|1|12345
1.2345e+06 (0.5)|1|1234500
compare: warning: iCCP: known incorrect sRGB profile\n77 (0.001)|1|77
compare: image widths or heights differ `a.png' @ error/compare.c/CompareImageCommand/1046.|2|error
compare: unable to open image `b.png'|1|error
|1|error
CASES
exit $((failures > 0))
