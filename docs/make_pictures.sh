#!/bin/sh
# Makes the README's pictures with the capture tool from the current code:
#   docs/scene_640x480.png    the scene 12 s in ("Pelm is proud" at full strength)
#   docs/scene_1024x768.png   the scene 24 s in, in the larger mode
#   docs/preview.gif          11 s to 17 s at 15 frames per second, 400 x 300
#   docs/icon.png             the desktop entry's 128 x 128 icon, the metaballs 8 s in
# Usage: docs/make_pictures.sh [BUILD_DIR]   (default build; needs ffmpeg and
# ImageMagick's convert)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
capture=$build/tools/capture/capture
[ -x "$capture" ] || { echo "make_pictures: no $capture (build the target capture first)" >&2; exit 1; }
for tool in ffmpeg convert; do
    command -v $tool >/dev/null || { echo "make_pictures: $tool is needed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

"$capture" --size 640x480 --from 12 --to 12 --out "$work/still"
mv "$work/still_00000.png" "$here/scene_640x480.png"
"$capture" --size 1024x768 --from 24 --to 24 --out "$work/still"
mv "$work/still_00000.png" "$here/scene_1024x768.png"

"$capture" --size 256x256 --from 8 --to 8 --out "$work/still"
convert "$work/still_00000.png" -gravity center -crop 176x176+0+0 +repage -resize 128x128 -strip \
    "$here/icon.png"

# The scene's 60 steps per second, every 4th frame kept: 15 frames per second.
"$capture" --size 400x300 --from 11 --to 17 --every 4 --out "$work/frame"
ffmpeg -loglevel error -y -framerate 15 -i "$work/frame_%05d.png" \
    -vf "split[a][b];[a]palettegen=max_colors=192:stats_mode=full[p];[b][p]paletteuse=dither=bayer:bayer_scale=3" \
    -loop 0 "$here/preview.gif"
ls -l "$here"/icon.png "$here"/scene_640x480.png "$here"/scene_1024x768.png "$here"/preview.gif
