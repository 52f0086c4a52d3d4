#!/usr/bin/env bash
# With no audio device at all the intro runs silently and still exits 0 on Escape
# (shut-down stops and closes a player that never opened its output). It says so
# in one line of its own on standard error, and ALSA's reports of its failed open
# stay quiet.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x 1024x768 --wm

# An ALSA configuration that defines no device at all: ALSA fails to open
# "default" whether or not the machine has a sound card.
: >"$E2E_TMP/empty-alsa.conf"

silent_run() {
    local label=$1 win said
    shift
    e2e_run_intro "$@"
    e2e_answer_options 20 || e2e_fail "$label: no options dialog"
    win=$(e2e_wait_window check 20) || e2e_fail "$label: no intro window after Return"
    e2e_sleep 1.5
    e2e_intro_running || e2e_fail "$label: the intro ended by itself"
    e2e_key "$win" Escape
    e2e_wait_exit 10 || e2e_fail "$label: the intro did not end after Escape"
    [ "$E2E_EXIT" = 0 ] || e2e_fail "$label: exit code $E2E_EXIT, expected 0"
    cp "$E2E_OUT/intro.stderr" "$E2E_OUT/$label.stderr"
    said=$(grep -c '^intro: no audio device (.*); the music stays silent$' "$E2E_OUT/intro.stderr")
    [ "$said" = 1 ] || e2e_fail "$label: \"no audio device\" said $said times: $(cat "$E2E_OUT/intro.stderr")"
    grep -q '^ALSA lib' "$E2E_OUT/intro.stderr" && e2e_fail "$label: ALSA's own reports: $(cat "$E2E_OUT/intro.stderr")"
    e2e_log "$label: $(grep 'no audio device' "$E2E_OUT/intro.stderr")"
}

silent_run no-such-driver SDL_AUDIODRIVER=no-such-driver
silent_run alsa-without-device SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$E2E_TMP/empty-alsa.conf"
e2e_pass
