#!/bin/bash
# Every tool's exit codes and messages, in one table: 0 done, 1 failed (file or
# system), 2 usage, 3 refused input; messages read "tool: path: reason", a usage
# error is its line and "Try 'tool --help'." (never the whole help), and no
# library speaks for itself on standard error. Last, every tool whose standard
# output cannot be written says so and fails.
#
#   exit_codes.sh BIN_DIR SOURCE_DIR
#
# BIN_DIR is the build's tools folder (wkoenc/wkoenc, wkodec/wkodec, ...). A tool
# that was not built (genfont without FreeType) is skipped with a note.
set -u
bin=$1
src=$2
data=$src/tests/tools/data
pictures=$src/assets/pictures
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
work=$(mktemp -d "${TMPDIR:-/tmp}/exit_codes.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

# Inputs made here.
printf 'not a picture\n' >"$work/text.png"
cp "$work/text.png" "$work/text.ttf"
: >"$work/empty.wko"
: >"$work/empty.png"
head -c 100 "$pictures/environment.png" >"$work/cut.png"     # ends inside its pixels
printf '\000' >"$work/refused.wko"                       # base exponent 0
head -c 300 "$pictures/environment.wko" >"$work/cut.wko"  # ends inside its groups
mkdir "$work/folder"

# row TOOL CODE TEXT ARGS...: runs the tool with ARGS, wants exit status CODE and
# TEXT in what it prints; a failure's first line on stderr starts "TOOL: ".
row() {
    local tool=$1 code=$2 text=$3
    shift 3
    local exe=$bin/$tool/$tool
    if [ ! -x "$exe" ]; then
        echo "note: $tool not built, its rows skipped"
        return
    fi
    "$exe" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    local problem=
    [ "$status" -eq "$code" ] || problem="exit $status, want $code"
    [ -z "$text" ] || cat "$work/out" "$work/err" | grep -qF -- "$text" || problem="$problem; no '$text'"
    if [ "$code" -ne 0 ] && ! head -n 1 "$work/err" | grep -q "^$tool: "; then
        problem="$problem; first stderr line is not '$tool: ...'"
    fi
    if [ "$code" -eq 2 ] && { [ "$(wc -l <"$work/err")" -ne 2 ] ||
        [ "$(sed -n 2p "$work/err")" != "Try '$tool --help'." ]; }; then
        problem="$problem; a usage error is not its line and the hint"
    fi
    grep -qi "libpng" "$work/err" && problem="$problem; libpng spoke on stderr"
    if [ -n "$problem" ]; then
        echo "FAIL: $tool $*: $problem"
        sed 's/^/    out: /' "$work/out"
        sed 's/^/    err: /' "$work/err"
        failures=$((failures + 1))
    fi
}

out=$work/o
#   tool        code  says                                          arguments
row wkoenc      0 "Exit status: 0 done; 1 failed"                  --help
row wkoenc      2 "needs an input PNG and an output file"
row wkoenc      2 "unknown option --frob"                          --frob "$pictures/environment.png" "$out.wko"
row wkoenc      2 "--quality takes 0 to 100, not '101'"            --quality 101 "$pictures/environment.png" "$out.wko"
row wkoenc      2 "needs an input PNG and an output file"          "$pictures/environment.png"
row wkoenc      2 "--bytes takes a size in bytes, 1 to 1099511627776, not '12k'" --bytes 12k "$pictures/environment.png" "$out.wko"
row wkoenc      2 "--groups needs a value"                         "$pictures/environment.png" "$out.wko" --groups
row wkoenc      2 "choose one of --bytes, --quality and --lossless" --bytes 900 --lossless "$pictures/environment.png" "$out.wko"
row wkoenc      1 "wkoenc: $work/missing.png: No such file or directory" "$work/missing.png" "$out.wko"
row wkoenc      1 "wkoenc: $work/folder: is a directory"           "$work/folder" "$out.wko"
row wkoenc      1 "wkoenc: /no/such/dir/a.wko: No such file or directory" "$pictures/environment.png" /no/such/dir/a.wko
row wkoenc      1 "wkoenc: $work/folder: is a directory"           "$pictures/environment.png" "$work/folder"
row wkoenc      3 "text.png: cannot be read as a PNG file"         "$work/text.png" "$out.wko"
row wkoenc      3 "empty.png: empty file"                          "$work/empty.png" "$out.wko"
row wkoenc      3 "cut.png: cannot be decoded as a PNG file (the file ends early)" "$work/cut.png" "$out.wko"
row wkoenc      3 "transparent.png: has transparent pixels"        "$data/transparent.png" "$out.wko"
row wkoenc      3 "grey16.png: has 16-bit samples"                 --lossless "$data/grey16.png" "$out.wko"
row wkoenc      0 "against the input rounded to 8 bits"            "$data/grey16.png" "$out.wko"
row wkoenc      3 "cannot be coded in 10 bytes"                    --bytes 10 "$pictures/environment.png" "$out.wko"
row wkoenc      3 "can be coded with 1 to 9 groups"                --groups 12 "$pictures/environment.png" "$out.wko"
row wkoenc      0 "lossless"                                       --lossless "$pictures/environment.png" "$out.wko"
row wkoenc      2 "--bytes takes a size in bytes, 1 to 1099511627776, not '0'" --bytes 0 "$pictures/environment.png" "$out.wko"
# A wko stream under another format's name: refused, naming what it writes.
row wkoenc      2 "$out.jpg: wkoenc writes a wko picture, not JPEG; name the output .wko" "$pictures/environment.png" "$out.jpg"
row wkoenc      2 "$out.PNG: wkoenc writes a wko picture, not PNG" "$pictures/environment.png" "$out.PNG"
row wkoenc      2 "wkoenc writes a wko picture, not WebP"          "$pictures/environment.png" "$out.webp"
row wkoenc      0 ""                                               "$pictures/environment.png" "$out.bin"

row wkodec      0 "Exit status: 0 done; 1 failed"                  --help
row wkodec      2 "needs an input wko file and an output file"     "$pictures/environment.wko"
row wkodec      2 "unknown option --frob"                          --frob "$pictures/environment.wko" "$out.png"
row wkodec      2 "unknown output format"                          "$pictures/environment.wko" "$out.bmp"
row wkodec      1 "wkodec: $work/missing.wko: No such file or directory" "$work/missing.wko" "$out.png"
row wkodec      1 "wkodec: $work/folder: is a directory"           "$work/folder" "$out.png"
row wkodec      1 "wkodec: /no/such/dir/o.png: No such file or directory" "$pictures/environment.wko" /no/such/dir/o.png
row wkodec      3 "empty.wko: empty file"                          "$work/empty.wko" "$out.png"
row wkodec      3 "signature of the PNG format"                    "$pictures/environment.png" "$out.png"
row wkodec      0 ""                                               --force "$pictures/environment.png" "$out.png"
row wkodec      3 "refused.wko: not a valid wko stream: base exponent 0" "$work/refused.wko" "$out.png"
row wkodec      3 "cannot be written to $out.pgm (use .png)"       "$pictures/environment.wko" "$out.pgm"
row wkodec      0 "cut.wko: the stream ends before its last group" "$work/cut.wko" "$out.png"
row wkodec      0 ""                                               "$pictures/environment.wko" "$out.ppm"

row genpictures 0 "Exit status: 0 done; 1 failed"                  --help
row genpictures 2 "needs an output directory"
row genpictures 2 "unknown option --frob"                          --frob "$work"
row genpictures 2 "one output directory only"                      "$work" "$work"
row genpictures 1 "genpictures: /no/such/dir/background_left.png: No such file or directory" /no/such/dir

row genmusic    0 "Exit status: 0 done; 1 failed"                  --help
row genmusic    2 "needs one output file"
row genmusic    2 "unknown option --frob"                          --frob
row genmusic    1 "genmusic: /no/such/dir/x.xm: No such file or directory" /no/such/dir/x.xm
row genmusic    1 "genmusic: $work/folder: is a directory"         "$work/folder"

row genfont     0 "Exit status: 0 done; 1 failed"                  --help
row genfont     2 "needs a font, a sheet file"                     "$font"
row genfont     1 "genfont: $work/missing.ttf: No such file or directory" "$work/missing.ttf" "$out.raw"
row genfont     1 "genfont: $work/folder: is a directory"          "$work/folder" "$out.raw"
row genfont     3 "text.ttf: not a font FreeType can read"         "$work/text.ttf" "$out.raw"
if [ -r "$font" ]; then
row genfont     1 "genfont: /no/such/dir/f.raw: No such file or directory" "$font" /no/such/dir/f.raw
fi

row genfont     2 "unknown option --frob"                          --frob "$font" "$out.raw"

# capture's refusals name what the option takes (no frame is rendered for them).
row capture     2 "--size takes WIDTHxHEIGHT, each 1 to 4096, not '5000x5000'" --size 5000x5000
row capture     2 "--from takes 0 to 3600 seconds, not '-5'"       --from -5
row capture     2 "--to takes 0 to 3600 seconds, not '3601'"       --to 3601
row capture     2 "--every takes 1 to 1000, not '0'"               --every 0
row capture     2 "--step takes seconds above 0, at most 1, not '0'" --step 0
row capture     2 "--jobs takes 1 to 64, not '0'"                  --video "$out.mp4" --jobs 0
row capture     2 "--fps takes 1 to 240, not '500'"                --video "$out.mp4" --fps 500
row capture     2 "--threads takes 0 to 64, not '65'"              --video "$out.mp4" --threads 65
row capture     2 "--crf takes 0 to 51 for H.264 (.mp4, .m4v), not '60'" --video "$out.mp4" --crf 60
row capture     2 "--size takes even sides for a video (4:2:0 colour), each 2 to 4096, not '641x480'" --video "$out.mp4" --size 641x480
row capture     2 "--to (2) must not be before --from (5)"         --from 5 --to 2
row genpictures 2 "--preview needs a directory"                    "$work" --preview

# Standard output that cannot be written (a full device here; a pipe whose
# reader left gives "Broken pipe" the same way): the tool says so and fails.
for tool in wkoenc wkodec genpictures genmusic genfont capture; do
    exe=$bin/$tool/$tool
    [ -x "$exe" ] || continue
    "$exe" --help >/dev/full 2>"$work/err"
    status=$?
    if [ "$status" -ne 1 ] || [ "$(cat "$work/err")" != "$tool: standard output: No space left on device" ]; then
        echo "FAIL: $tool --help >/dev/full: exit $status, says $(cat "$work/err")"
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ] && echo "every tool's exit codes and messages are as documented"
exit $((failures > 0))
