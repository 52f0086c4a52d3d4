# The release archive as a viewer gets it (WINE_ZIP): it holds intro.exe and
# README.txt and nothing else; its intro.exe is this build's, stripped (WINE_STRIP
# strips the built one to compare); README.txt has Windows line ends. Unpacked
# into an empty folder and started there under a prefix that Wine makes on that
# first start, it shows the dialog, Return gives the scene in a 640 x 480 window
# "check", and Escape ends the run with exit code 0.
. "$(dirname "$0")/wine_e2e_lib.sh"
WINE_E2E_FRESH=1
wine_e2e_init "$@"
e2e_require unzip
built=$E2E_INTRO
[ -n "${WINE_ZIP:-}" ] && [ -n "${WINE_STRIP:-}" ] || e2e_fail "WINE_ZIP and WINE_STRIP must be set"
[ -f "$WINE_ZIP" ] || e2e_fail "no archive $WINE_ZIP: scripts/build-windows.sh writes it"

entries=$(unzip -Z1 "$WINE_ZIP" | sort | tr '\n' ' ')
[ "$entries" = "README.txt intro.exe " ] || e2e_fail "the archive holds: $entries"
viewer=$E2E_TMP/viewer
mkdir "$viewer"
(cd "$viewer" && unzip -q "$WINE_ZIP") || e2e_fail "the archive does not unpack"
"$WINE_STRIP" -o "$E2E_TMP/stripped.exe" "$built" || e2e_fail "cannot strip $built"
# Byte for byte but for the PE header's time stamp and checksum, which strip
# writes anew: at 8 and 88 bytes past the header's start (its offset at 60).
pe=$(od -An -tu4 -j60 -N4 "$viewer/intro.exe" | tr -d ' ')
[ "$(stat -c %s "$E2E_TMP/stripped.exe")" = "$(stat -c %s "$viewer/intro.exe")" ] &&
    cmp -l "$E2E_TMP/stripped.exe" "$viewer/intro.exe" |
    awk -v pe="$pe" '{ o = $1 - 1 - pe } !((o >= 8 && o < 12) || (o >= 88 && o < 92)) { bad = 1 } END { exit bad }' ||
    e2e_fail "the archive's intro.exe is not this build's (rebuild the archive: scripts/build-windows.sh)"
lines=$(wc -l <"$viewer/README.txt")
crlf=$(grep -c $'\r$' "$viewer/README.txt")
[ "$lines" -gt 0 ] && [ "$crlf" = "$lines" ] || e2e_fail "README.txt: $crlf of $lines lines end in CR LF"
e2e_log "$(basename "$WINE_ZIP"): $(stat -c %s "$WINE_ZIP") bytes, intro.exe $(stat -c %s "$viewer/intro.exe") bytes"

e2e_start_x 1024x768 --wm
E2E_INTRO=$viewer/intro.exe
cd "$viewer"
e2e_start_intro_window
size=$(e2e_window_size "$E2E_WINDOW")
[ "$size" = "640 480" ] || e2e_fail "the window is $size, not 640 480"
wine_e2e_scene_checks "$E2E_WINDOW"
e2e_log "the scene: $(e2e_screenshot scene.png)"
wine_e2e_escape_ends "$E2E_WINDOW" 0
e2e_pass
