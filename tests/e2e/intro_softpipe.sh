# On a slow reference rasterizer (Mesa softpipe) the pixel format is software
# only: the window goes, the warning box explains why, and once it is closed the
# intro gives up with exit code 1 (or, with the options dialog, asks again, and
# Cancel gives 1).
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x 800x600

e2e_run_intro GALLIUM_DRIVER=softpipe
found=$(e2e_wait_any_window 20 Options Warning) || e2e_fail "neither the options dialog nor the warning came up"
if [ "${found%% *}" = Options ]; then
    e2e_key "${found#* }" Return
fi
box=$(e2e_wait_window Warning 20) || e2e_fail "no warning box"
if timeout 5 xdotool search --onlyvisible --name '^check$' >/dev/null 2>&1; then
    e2e_fail "the window is still shown beside the warning"
fi
shot=$(e2e_screenshot warning.png) || e2e_fail "no screenshot"
e2e_log "warning box: $shot"
e2e_key "$box" Return

found=$(e2e_wait_any_window 10 Options) && e2e_key "${found#* }" Escape
e2e_wait_exit 10 || e2e_fail "still running 10 s after the warning was closed"
[ "$E2E_EXIT" = 1 ] || e2e_fail "exit code $E2E_EXIT, not 1"
e2e_pass
