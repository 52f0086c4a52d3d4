# Wine prefixes for the Windows tests; source it from bash.
#
#   wine_prefix_ensure DIR   makes DIR a ready Wine prefix unless it is one (a
#                            stamp file says so); several processes may call it
#                            at once (a lock serialises the first set-up)
#   wine_prefix_start_server [DIR]
#                            starts the wine server of WINEPREFIX (or DIR), to
#                            stay 30 s after its last program, and Wine's own
#                            background programs with it, all detached from our
#                            output (ctest waits for every holder of a test's
#                            output, and the first program of a fresh server
#                            would start them holding its own)
#   wine_prefix_clone TEMPLATE DIR
#                            DIR becomes a prefix of its own made from a ready
#                            TEMPLATE: the system folders hard-linked (Wine
#                            never writes into them), the registry copied
#
# A prefix belongs to one wine server, and that server to the X display its first
# window went to: tests on different displays need prefixes of their own.
# Mono and Gecko are not installed (no .NET, no HTML engine: nothing of ours
# needs them, and their installers would ask on screen).
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

wine_prefix_ensure() {
    local dir=$1
    [ -f "$dir/.intro-ready" ] && return 0
    mkdir -p "$(dirname "$dir")"
    (
        flock 9
        if [ ! -f "$dir/.intro-ready" ]; then
            rm -rf "$dir"
            # No display: wineboot then opens no window.
            env -u DISPLAY WINEPREFIX="$dir" wineboot -i </dev/null >/dev/null 2>&1 9>&- &&
                env -u DISPLAY WINEPREFIX="$dir" wineserver -w 9>&- &&
                touch "$dir/.intro-ready"
        fi
    ) 9>"$dir.lock"
    [ -f "$dir/.intro-ready" ] || { echo "wine_prefix: could not set up a Wine prefix in $dir" >&2; return 1; }
}

wine_prefix_clone() {
    local template=$1 dir=$2 file
    wine_prefix_ensure "$template" || return 1
    rm -rf "$dir"
    mkdir -p "$(dirname "$dir")"
    cp -al "$template" "$dir" || return 1
    for file in "$template"/*.reg; do
        cp --remove-destination "$file" "$dir/$(basename "$file")" || return 1
    done
}

wine_prefix_start_server() {
    local dir=${1:-$WINEPREFIX}
    (
        flock 9
        # 0 when it started a server, 2 when one runs already. The lock's
        # descriptor stays here: the server and Wine's programs outlive us.
        if WINEPREFIX=$dir wineserver -p30 </dev/null >/dev/null 2>&1 9>&-; then
            WINEPREFIX=$dir wine cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
        fi
    ) 9>"$dir.lock"
}
