# intro.exe under Wine: the options dialog "Options" (centred, with its
# controls), Return gives the window "check" of 640 x 480 showing the scene, and
# Escape ends the run with exit code 0.
. "$(dirname "$0")/wine_e2e_lib.sh"
wine_e2e_init "$@"
e2e_start_x 1024x768 --wm

e2e_run_intro
dialog=$(wine_e2e_wait_dialog) || exit 1
shot=$(e2e_screenshot dialog.png) || e2e_fail "no screenshot"
read -r w h <<<"$(e2e_window_size "$dialog")"
read -r x y <<<"$(e2e_window_position "$dialog")"
spread=$(timeout 10 convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray \
    -format '%[fx:standard_deviation]' info:)
e2e_log "dialog $w x $h at $x,$y, spread $spread ($shot)"
# 192 x 175 dialog units: a unit is one to three pixels, the same for the height.
[ "$w" -ge 192 ] && [ "$w" -le 576 ] && [ "$h" -ge 175 ] && [ "$h" -le 525 ] ||
    e2e_fail "a dialog of $w x $h pixels for 192 x 175 units"
# Centred on the screen (the frame around it shifts the client area down a little).
centre_x=$((x + w / 2)) centre_y=$((y + h / 2))
[ "${centre_x#-}" -ge 492 ] && [ "$centre_x" -le 532 ] && [ "$centre_y" -ge 344 ] && [ "$centre_y" -le 424 ] ||
    e2e_fail "the dialog is not centred (its middle at $centre_x,$centre_y)"
awk -v v="$spread" 'BEGIN { exit !(v > 0.05) }' || e2e_fail "the dialog shows no controls (spread $spread)"

win=$(wine_e2e_return_starts "$dialog") || exit 1
size=$(e2e_window_size "$win")
[ "$size" = "640 480" ] || e2e_fail "the window is $size, not 640 480"
wine_e2e_scene_checks "$win"
wine_e2e_escape_ends "$win" 0
e2e_pass
