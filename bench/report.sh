#!/usr/bin/env bash
# The performance report: builds the benchmarks (Release), runs each once and
# writes bench/README.md with every figure, the command that produced it and the
# machine it ran on.
#
#   bench/report.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-bench in the source tree. Environment:
#   JOBS         build parallelism (default 8)
#   OUT          the report file (default bench/README.md)
#   CODEC_DIR    PNG pictures for the codec table (default: the folder that the
#                build's INTRO_CODEC_RD_IMAGES names; without one codec_rd skips
#                its pictures and the report says so)
#   STARTUP_RUNS runs of the start-up measurement (default 7)
#   WEB_DIST     the web build to measure in headless Chromium (default dist/web,
#                from scripts/build-web.sh; without it the report says so)
#   WINDOWS_BUILD the Windows build (scripts/build-windows.sh; default
#                build-windows in the source tree): intro.exe's frame rate under
#                Wine beside the Linux intro's, and the release archive's size;
#                left out, and the report says so, without it or without Wine
# Needs what the tests need (Xvfb, xdotool, EGL with Mesa's llvmpipe, Google Benchmark, OpenJPEG,
# libjpeg). Takes a few minutes; the machine should be otherwise idle, as far as
# it can be: every figure is a median, but a loaded machine still shows in them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "${1:-$root/build-bench}" && cd "${1:-$root/build-bench}" && pwd)
out=${OUT:-$root/bench/README.md}
jobs=${JOBS:-8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
rel() { printf '%s' "${1#"$root"/}"; }  # a path as the report shows it
b=$(rel "$build")

log() { printf 'report: %s\n' "$*" >&2; }

log "building in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DINTRO_SANITIZE=OFF -DINTRO_TESTS=ON \
    -DINTRO_BENCH=ON >"$work/configure.log"
cmake --build "$build" -j "$jobs" --target intro wkoenc wkodec frame_bench startup_probe \
    metaballs_bench metaballs_offscreen_bench wko_decode_bench codec_rd drawing_bench \
    drawing_offscreen_bench music_bench video_bench swap_rate_probe capture >"$work/build.log"

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
gbench=(--benchmark_repetitions=7 --benchmark_report_aggregates_only=true)

# run NAME COMMAND...: runs the command from the source tree, keeps its output in
# $work/NAME.txt and the command line (as the report shows it) in $work/NAME.cmd.
run() {
    local name=$1
    shift
    log "$name: $*"
    printf '%s' "$*" | sed "s|$root/||g" >"$work/$name.cmd"
    (cd "$root" && "$@") >"$work/$name.txt" 2>&1 || { log "$name failed:"; cat "$work/$name.txt" >&2; exit 1; }
}
# try NAME COMMAND...: like run, but a failure is recorded in the output instead of
# ending the report (the codec table needs pictures from outside the tree).
try() {
    local name=$1
    shift
    run_status=0
    log "$name: $*"
    printf '%s' "$*" | sed "s|$root/||g" >"$work/$name.cmd"
    (cd "$root" && "$@") >"$work/$name.txt" 2>&1 || run_status=$?
    if [ "$run_status" != 0 ]; then
        log "$name failed (status $run_status); the report says so"
        printf '(failed with status %s: no table in this run; set CODEC_DIR to a folder of PNG photographs)\n' "$run_status" \
            >>"$work/$name.txt"
    fi
}
value() { awk -v k="$2" '$1 == k { print $2; exit }' "$work/$1.txt"; }   # "key value" lines
# tool SIZE CPUS COLUMN: a figure of the whole-tool table (tool_vs_ffmpeg.sh).
tool() { awk -v s="$1" -v c="$2" -v k="$3" 'NR == 1 { for (i = 1; i <= NF; ++i) col[$i] = i }
    $1 == s && $2 == c { print $col[k]; exit }' "$work/video_tool.txt"; }
median_of() { awk -v n="$2/real_time_median" -v m="$2_median" '$1 == n || $1 == m { print $2, $3; exit }' "$work/$1.txt"; }

run frame640 "$build/bench/frame/frame_bench" --size 640x480
run frame1024 "$build/bench/frame/frame_bench" --size 1024x768
run metaballs "$build/bench/metaballs/metaballs_bench" "${gbench[@]}"
run metaballs_offscreen "$build/bench/metaballs/metaballs_offscreen_bench" "${gbench[@]}"
run startup /usr/bin/python3 "$root/bench/frame/startup.py" "$build/app/intro" "$build/bench/frame/libstartup_probe.so" \
    "${STARTUP_RUNS:-7}"
for picture in background_left background_right environment; do
    run "decode_$picture" "$build/bench/wko/wko_decode_bench" "$root/assets/pictures/$picture.wko" \
        "$root/assets/pictures/$picture.png" --runs 300
done
run drawing "$build/bench/drawing/drawing_bench" "${gbench[@]}"
run drawing_offscreen "$build/bench/drawing/drawing_offscreen_bench" "${gbench[@]}"
run music "$build/bench/music/music_bench" "${gbench[@]}"
run embed "$root/bench/resources/embed_time.sh" 3
run video640 "$build/bench/video/video_bench" --size 640x480 --frames 600 --reps 5
run video1080 "$build/bench/video/video_bench" --size 1920x1080 --frames 600 --reps 5
run video_tool "$root/bench/video/tool_vs_ffmpeg.sh" "$build/tools/capture/capture" 3
if [ -n "${CODEC_DIR:-}" ]; then
    try codec "$build/bench/codec_rd/codec_rd" "$CODEC_DIR"
else
    try codec "$build/bench/codec_rd/codec_rd"
fi
web_dist=${WEB_DIST:-$root/dist/web}
if [ -f "$web_dist/intro.wasm" ]; then
    try web /usr/bin/python3 "$root/bench/web/web_bench.py" "$web_dist" 3
else
    printf 'command: %s\n' "bench/web/web_bench.py" >"$work/web.cmd"
    printf '(no web build in %s: run scripts/build-web.sh first)\n' "$(rel "$web_dist")" >"$work/web.txt"
fi
windows_build=${WINDOWS_BUILD:-$root/build-windows}
if [ -f "$windows_build/app/intro.exe" ] && command -v wine >/dev/null 2>&1; then
    run windows_fps /usr/bin/python3 "$root/bench/windows/wine_fps.py" "$build" "$windows_build" 5
    windows_zip=$(stat -c %s "$windows_build/intro-windows-x86_64.zip" 2>/dev/null || echo "(no zip)")
else
    echo "not measured: no Windows build at $(rel "$windows_build") (scripts/build-windows.sh) or no Wine" \
        >"$work/windows_fps.txt"
    echo "(not run)" >"$work/windows_fps.cmd"
    windows_zip="(not built)"
fi
windows_ratio=$(awk '/^median ratio/ { print $NF }' "$work/windows_fps.txt")
windows_fps() {  # the median over the pairs of one side's fps: field $1, 5 (Linux) or 10 (Wine)
    awk -v f="$1" '/^pair/ { print $f }' "$work/windows_fps.txt" | sort -n |
        awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; else print "-" }'
}
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# Sizes: the stripped intro, and each file the resource script embeds.
strip -o "$work/intro.stripped" "$build/app/intro"
intro_bytes=$(stat -c %s "$build/app/intro")
stripped_bytes=$(stat -c %s "$work/intro.stripped")
# The file lines of the script: ID TYPE "path" (the dialog has no file).
assets=$(awk '$1 ~ /^[0-9]+$/ && $3 ~ /^"/ { gsub(/"/, "", $3); print $1, $2, $3 }' "$root/app/resources.rc")

decode_ms() { awk '$1 == "wko" && $2 == "(decodeWko)" { print $5 }' "$work/decode_$1.txt"; }
opj_ms() { awk '$1 == "JPEG" && $2 == "2000" { print $6 }' "$work/decode_$1.txt"; }
fence() { printf '\n```\n'; cat "$work/$1.txt"; printf '```\n'; }
# A cell of the web benchmark's tables: the row whose first cell is $1, its column $2 (from 1).
web_cell() { awk -F' *[|] *' -v k="$1" -v c="$2" '$2 == k { print $(c + 1); exit }' "$work/web.txt"; }
web_ratio() { awk '/^batched \/ unbatched:/ { print "ratio " $4; exit }' "$work/web.txt"; }
cmd() { printf '`%s`' "$(cat "$work/$1.cmd")"; }

cpu=$(awk -F: '/^model name/ { sub(/^ +/, "", $2); print $2; exit }' /proc/cpuinfo)
memory=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
os=$(. /etc/os-release && printf '%s' "$PRETTY_NAME")
renderer=$(awk '$1 == "renderer" { $1 = ""; sub(/^ /, ""); print; exit }' "$work/frame640.txt")
compiler=$(c++ --version | head -n 1)

{
cat <<HEAD
# Performance report

Written by \`bench/report.sh\` from one run of each benchmark; do not edit by hand,
run the script again (\`bench/report.sh [BUILD_DIR]\`, a few minutes). Commands are
given as run from the source tree, with the build folder \`$b\` (Release).

Machine: $cpu, $(nproc) logical CPUs, $memory; $os, Linux $(uname -r); $compiler;
OpenGL: $renderer (Mesa, software). Load average (1, 5, 15 min) $load_before
before the run and $load_after after it: the machine was shared, so every figure
is a median of repeated runs, and the frame rates are also given as a ratio of two
loops measured in turns.
Date: $(date -u '+%Y-%m-%d %H:%M UTC'); source: $(git -C "$root" log -1 --format='%h %s' 2>/dev/null || echo unknown).

## Summary

| figure | value | aim | command |
|---|---|---|---|
| whole frame, 640 × 480, llvmpipe offscreen | $(value frame640 scene_fps) fps ($(value frame640 scene_ms) ms) | | $(cmd frame640) |
| bare loop, 640 × 480 (same triangles and two textured quads) | $(value frame640 bare_fps) fps ($(value frame640 bare_ms) ms) | | same run |
| whole frame / bare loop, 640 × 480 | $(value frame640 ratio_percent) % | ≥ 90 % | same run |
| whole frame, 1024 × 768 | $(value frame1024 scene_fps) fps ($(value frame1024 scene_ms) ms) | | $(cmd frame1024) |
| bare loop, 1024 × 768 | $(value frame1024 bare_fps) fps ($(value frame1024 bare_ms) ms) | | same run |
| whole frame / bare loop, 1024 × 768 | $(value frame1024 ratio_percent) % | ≥ 90 % | same run |
| whole frame / (bare loop + text lines) | $(value frame640 ratio_text_percent) % at 640 × 480, $(value frame1024 ratio_text_percent) % at 1024 × 768 | | same runs |
| triangles per frame (mean over the runs) | $(value frame640 triangles_per_frame) | | same run |
| \`Metaballs::update\` without drawing (CPU, GL calls to a no-op sink) | $(median_of metaballs MetaballsUpdate) | | $(cmd metaballs) |
| start-up: process start to the first presented frame, without the dialog's wait | $(value startup startup_ms) ms | < 150 ms | $(cmd startup) |
| … of which before the dialog is up / after its answer | $(value startup before_dialog_ms) ms / $(value startup after_dialog_ms) ms | | same run |
| … after the answer: creating the window and GL context / drawing the first frame | $(value startup window_ms) ms / $(value startup first_frame_draw_ms) ms | | same run |
| decode picture 186 (background_left.wko) | $(decode_ms background_left) ms (OpenJPEG at the same size: $(opj_ms background_left) ms) | | $(cmd decode_background_left) |
| decode picture 187 (background_right.wko) | $(decode_ms background_right) ms (OpenJPEG: $(opj_ms background_right) ms) | | $(cmd decode_background_right) |
| decode picture 190 (environment.wko) | $(decode_ms environment) ms (OpenJPEG: $(opj_ms environment) ms) | | $(cmd decode_environment) |
| video export, 1920 × 1080 at 60 fps: render / encode / both as the tool runs them | $(value video1080 render_fps) / $(value video1080 encode_fps) / $(value video1080 export_fps) frames per second | | $(cmd video1080) |
| video export, 640 × 480 at 60 fps: render / encode / both | $(value video640 render_fps) / $(value video640 encode_fps) / $(value video640 export_fps) frames per second | | $(cmd video640) |
| whole video export / ffmpeg encoding the same frames, all processors: 640 × 480, 1920 × 1080, 3840 × 2160 | $(tool 640x480 all ratio), $(tool 1920x1080 all ratio), $(tool 3840x2160 all ratio) (tool $(tool 640x480 all tool_fps), $(tool 1920x1080 all tool_fps), $(tool 3840x2160 all tool_fps) fps) | ≥ 0.6 | $(cmd video_tool) |
| the same on 2 processors (taskset -c 0,1) | $(tool 640x480 0,1 ratio), $(tool 1920x1080 0,1 ratio), $(tool 3840x2160 0,1 ratio); the tool's (user + system) / wall $(tool 640x480 0,1 tool_cpu), $(tool 1920x1080 0,1 tool_cpu), $(tool 3840x2160 0,1 tool_cpu) (ffmpeg's own: $(tool 640x480 0,1 ffmpeg_cpu), $(tool 1920x1080 0,1 ffmpeg_cpu), $(tool 3840x2160 0,1 ffmpeg_cpu)) | ≥ 1.8 × wall | same run |
| intro executable, stripped | $stripped_bytes bytes (unstripped $intro_bytes) | | \`strip -o intro.stripped $b/app/intro\` |
| web build, headless Chromium, 640 × 480, unthrottled: batched / unbatched | $(web_cell batched 2) / $(web_cell unbatched 2) fps ($(web_ratio)) | | $(cmd web) |
| web build: intro.wasm, intro.js gzipped (-9) | $(web_cell intro.wasm 3) B, $(web_cell intro.js 3) B (as served: $(web_cell intro.wasm 2) B, $(web_cell intro.js 2) B) | | same run |
| frame rate of \`intro.exe\` under Wine / the Linux intro, one Xvfb, 640 × 480, in turns | ${windows_ratio:-not measured} (medians of the pairs: Wine $(windows_fps 10) fps, Linux $(windows_fps 5) fps) | | $(cmd windows_fps) |
| Windows release archive \`intro-windows-x86_64.zip\` (\`intro.exe\` stripped and its text) | $windows_zip bytes | | \`scripts/build-windows.sh\` |
HEAD
while read -r id type path; do
    file=$root/app/$path
    printf '| resource %s %s: `%s` | %s bytes | | `stat -c %%s %s` |\n' "$id" "$type" \
        "$(basename "$path")" "$(stat -c %s "$file")" "$(rel "$(cd "$(dirname "$file")" && pwd)/$(basename "$file")")"
done <<<"$assets"

cat <<'METHOD'

## How the figures are made

- **Frame rate** (`bench/frame/FrameBench.cpp`): the intro's own start-up steps
  from the projection on and the driver's `drawFrame` (the same function the
  intro's frame loop calls) in the offscreen context (EGL, llvmpipe), the frame
  read back with `glReadPixels` after every one;
  offscreen there is no buffer swap and no vsync. The scene advances a fixed 0.1 s
  per frame, so each run of 60 frames sweeps 6 s of the animation. The bare loop
  draws the very same triangles (collected from a second `Metaballs` with the same
  steps, outside the timing) in one `glBegin`/`glEnd`, with the same texture,
  sphere-map generation and rotation, after the two textured background quads: no
  field, no polygoniser, no text lines. A third loop adds the scene's text lines to
  the bare loop, from the same text state as the scene's run: its frames are the
  scene's frames, pixel for pixel (checked after every run: the outputs'
  `reps_with_other_pixels` counts the runs whose last frames differed). The loops
  take turns, 21 runs of each; medians. What separates the whole frame from the
  bare loop is the scene logic: the field and the polygoniser's work on the CPU
  (`Metaballs::update` without drawing, in the summary), a `glColor`,
  `glBegin` and `glEnd` per crossed cell instead of one for the frame, and the text
  lines (the difference between the two bare loops).
- **Start-up** (`bench/frame/startup.py`, `bench/frame/startup_probe.c`): the real
  intro on its own Xvfb with Mesa llvmpipe (GLX), SDL's dummy audio driver, and a
  small library preloaded with `LD_PRELOAD` that wraps `SDL_GL_SwapWindow` and the
  options dialog's `g_main_loop_run`. The clock starts just before the process is
  started; the figure is the time to the second buffer swap (the first one shows
  the undrawn back buffer, the second one the first drawn frame) minus the time the
  dialog's loop waited for the Return key, which the script sends as soon as the
  dialog shows. The intro itself has no switch to skip its dialog. The runs share
  one fresh home folder, so the first one starts with Mesa's shader cache empty
  and draws its first frame more slowly (the line marked "cold", and
  `cold_startup_ms`); it is left out of the medians, which are those of the runs
  with the cache filled, as on a machine where the intro has run before.
- **Decoding**: `wko_decode_bench` on each embedded picture, from the stream's
  bytes to 8-bit pixels, beside OpenJPEG on a JPEG 2000 stream of about the same
  size; median of 300 runs, the two decoders taking turns.
- **Video export** (`bench/video/VideoBench.cpp`): the capture tool's own pieces.
  *Render* draws N frames of the scene (the driver's `drawFrame`, read back) and
  copies the pixels aside; *encode* hands the N frames last rendered, with their
  sound, to the tool's own encoders and muxer (`PictureEncoder`: RGBA to YUV
  4:2:0, H.264 with x264's medium preset at CRF 18; `SoundTrack`: AAC at 256
  kbit/s on its thread; `MediaFile`: MP4 with its index moved to the front)
  writing a temporary file, setting up and draining the encoder included;
  *both* renders and encodes through the tool's `FramePipeline`, as its
  one-process export does (the encoder works on a frame while the next is drawn). The three take turns, 5 runs each
  (N = 600 frames, so that setting up and draining the encoder is a small part);
  medians. Encoder threads: one per processor, as the tool's default.
- **Whole video export** (`bench/video/tool_vs_ffmpeg.sh`): the capture tool
  itself (`--video`, its defaults: H.264 medium at CRF 18, AAC, its own choice of
  jobs) against ffmpeg's command line encoding the same frames (the tool's own
  export of the range decoded to y4m once, untimed) with the same settings and no
  sound: the encoder's own limit. 20 s at 640 × 480 and 1920 × 1080, 4 s at
  3840 × 2160; the two take turns three times, on processors 0 and 1 and on all
  (taskset); medians of the frame rates and of the pairs' ratios (tool / ffmpeg),
  and the CPU time over the wall time of each (ffmpeg's says what the processors
  gave at all on a shared machine). On 2 processors the renderer and
  the encoder share the same two, so the tool cannot reach the encoder alone;
  there the figure to watch is that both are kept busy.
- **Windows build under Wine** (`bench/windows/wine_fps.py`): the Linux intro
  and `intro.exe` (`scripts/build-windows.sh`) take turns on one Xvfb (800 × 600,
  Mesa llvmpipe through GLX for both, no window manager, no sound device), each
  accepting the dialog's default 640 × 480 window and running 10 s. The frame
  rate is read the same way for both: Wine's own `fps` debug channel for
  `intro.exe`, and for the Linux intro a small preloaded library
  (`bench/windows/swap_rate_probe.c`) that wraps `SDL_GL_SwapWindow` and prints
  the same "@ approx N fps" lines, about every 1.5 s; a run's figure is the
  median of its lines after the first. The ratio is taken pair by pair; its
  median over five pairs is the figure.
- **Sizes**: the intro executable built Release and stripped; each file of
  `app/resources.rc` as embedded; the Windows release archive.
METHOD

printf '\n## Outputs\n\n### Whole frame, 640 × 480\n\n%s\n' "$(cmd frame640)"
fence frame640
printf '\n### Whole frame, 1024 × 768\n\n%s\n' "$(cmd frame1024)"
fence frame1024
printf '\n### Start-up\n\n%s\n' "$(cmd startup)"
fence startup
printf '\n### Metaballs: update without drawing, and drawn offscreen at 640 × 480\n\n%s\n' "$(cmd metaballs)"
fence metaballs
printf '\n%s\n' "$(cmd metaballs_offscreen)"
fence metaballs_offscreen
for picture in background_left background_right environment; do
    printf '\n### Decoding %s.wko\n\n%s\n' "$picture" "$(cmd "decode_$picture")"
    fence "decode_$picture"
done
printf '\n### Text and background drawing\n\n%s\n' "$(cmd drawing)"
fence drawing
printf '\n%s\n' "$(cmd drawing_offscreen)"
fence drawing_offscreen
printf '\n### Music: loading the module, mixing\n\n%s\n' "$(cmd music)"
fence music
printf '\n### Build time of embedding a resource\n\n%s\n' "$(cmd embed)"
fence embed
printf '\n### Video export, 1920 × 1080\n\n%s\n' "$(cmd video1080)"
fence video1080
printf '\n### Video export, 640 × 480\n\n%s\n' "$(cmd video640)"
fence video640
printf '\n### Whole video export against ffmpeg on the same frames\n\n%s\n' "$(cmd video_tool)"
fence video_tool
printf '\n### Web build in headless Chromium\n\n%s\n\n' "$(cmd web)"
printf 'Frame rates of the intro at 640 × 480 with and without our GL layer'"'"'s batching\n'
printf '(headless Chromium, SwiftShader WebGL), and the sizes a browser downloads.\n\n'
cat "$work/web.txt"
printf '\n### intro.exe under Wine beside the Linux intro\n\n%s\n' "$(cmd windows_fps)"
fence windows_fps
printf '\n### Codec table: wko beside baseline JPEG and JPEG 2000\n\n%s\n' "$(cmd codec)"
printf '\nThe best stream of each codec within a byte budget of 0.25, 0.5 and 1 bits per\n'
printf 'pixel, for each picture at full size and as a 256 × 256 version; PSNR in dB.\n'
fence codec
# A measurement that one run cannot repeat (it needs the encoder before the change),
# kept as it was recorded.
printf '\n'
cat "$root/bench/codec_rd/rounding_before_after.md"
} >"$out"
log "wrote $out"
