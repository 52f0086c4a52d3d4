#!/usr/bin/env bash
# The README's still pictures are what the capture tool renders from the current
# scene code (docs/make_pictures.sh made them): each is rendered again and
# compared pixel by pixel. Mesa's rasteriser may round a few edge pixels another
# way from one version to the next, so up to 0.2 % of the pixels may differ by
# more than 2 % of full scale; a changed scene changes far more.
#
#   docs_stills_test.sh CAPTURE DOCS_DIR
set -u
. "$(dirname "$0")/../lib/pixels.sh"
capture=$1
docs=$2
for tool in compare identify; do
    command -v $tool >/dev/null || { echo "SKIP: ImageMagick's $tool is needed"; exit 77; }
done
out=$(mktemp -d "${TMPDIR:-/tmp}/docs-stills.XXXXXX") || exit 1
trap 'rm -rf "$out"' EXIT

failures=0
# picture            size      second
stills='
scene_640x480.png    640x480   12
scene_1024x768.png   1024x768  24
'
while read -r name size second; do
    [ -n "$name" ] || continue
    if ! "$capture" --size "$size" --from "$second" --to "$second" --out "$out/still" >"$out/capture.log" 2>&1; then
        echo "FAIL $name: capture failed"
        sed 's/^/    /' "$out/capture.log"
        failures=$((failures + 1))
        continue
    fi
    differing=$(pixels_differing "$out/still_00000.png" "$docs/$name" -fuzz 2%) || differing="(no count)"
    read -r w h <<<"$(identify -format '%w %h' "$docs/$name")"
    allowed=$((w * h / 500))
    if [ "$differing" -le "$allowed" ] 2>/dev/null; then
        echo "ok   $name: $differing of $((w * h)) pixels differ (at most $allowed)"
    else
        echo "FAIL $name: $differing of $((w * h)) pixels differ from the committed picture (at most $allowed); run docs/make_pictures.sh and commit the pictures"
        failures=$((failures + 1))
    fi
    rm -f "$out/still_00000.png"
done <<<"$stills"
exit $((failures > 0))
