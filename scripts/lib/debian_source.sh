# Debian source packages for the cross builds (web, Windows), fetched without
# touching the system's apt configuration. Source this file from bash.
#
#   debian_source_fetch DOWNLOADS PACKAGE...
#       downloads each package's .dsc and tarballs into DOWNLOADS (once: a package
#       whose .dsc is there already is not fetched again)
#   debian_source_unpack DOWNLOADS PACKAGE FOLDER
#       unpacks the newest of PACKAGE's .dsc in DOWNLOADS, with Debian's patches,
#       into FOLDER (made afresh)
#
# The private deb-src list repeats every enabled deb line of the system (deb822
# .sources files, sources.list and .list files), mirror by suite, with its
# Signed-By keyring: apt-get then picks the newest version over all suites
# (security updates included) and checks it against the keys the system trusts
# for that mirror. Failures print apt's own output and return 1. Messages go to
# stderr with the prefix in DEBIAN_SOURCE_NAME (default "debian-source"); the
# system's lists are read from DEBIAN_SOURCE_APT (default /etc/apt).

debian_source_say() { echo "${DEBIAN_SOURCE_NAME:-debian-source}: $*" >&2; }

# The system's deb lines as deb-src lines, one per mirror and suite, on stdout.
debian_source_list() {
    local file apt=${DEBIAN_SOURCE_APT:-/etc/apt}
    for file in "$apt"/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk '
            function flush() {
                if (deb && enabled && uris != "" && suites != "") {
                    n = split(uris, u, " "); m = split(suites, s, " ")
                    for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
                        printf "deb-src %s%s %s %s\n", (key ~ /^\// ? "[signed-by=" key "] " : ""),
                               u[i], s[j], components
                }
                deb = 0; enabled = 1; uris = ""; suites = ""; components = "main"; key = ""
            }
            BEGIN { enabled = 1; components = "main" }
            /^[[:space:]]*#/ { next }
            /^[[:space:]]*$/ { flush(); next }
            tolower($1) == "types:" { deb = ($0 ~ /[[:space:]]deb([[:space:]]|$)/) }
            tolower($1) == "enabled:" { enabled = (tolower($2) != "no") }
            tolower($1) == "uris:" { sub(/^[^:]*:[[:space:]]*/, ""); uris = $0 }
            tolower($1) == "suites:" { sub(/^[^:]*:[[:space:]]*/, ""); suites = $0 }
            tolower($1) == "components:" { sub(/^[^:]*:[[:space:]]*/, ""); components = $0 }
            # A path to a keyring; a key written inline (a block of lines) is left
            # to the keys apt trusts anyway.
            tolower($1) == "signed-by:" { key = $2 }
            END { flush() }' "$file"
    done
    for file in "$apt/sources.list" "$apt"/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file"
    done
}

debian_source_fetch() {
    local downloads=$1 package missing=()
    shift
    for package in "$@"; do
        ls "$downloads/${package}"_*.dsc >/dev/null 2>&1 || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0

    local apt="$downloads/apt"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" 2>/dev/null || {
        debian_source_say "cannot make the download folder $apt (is $downloads writable?)"
        return 1
    }
    debian_source_list | sort -u >"$apt/sources.list.tmp"
    if [ ! -s "$apt/sources.list.tmp" ]; then
        debian_source_say "no deb line in ${DEBIAN_SOURCE_APT:-/etc/apt}/sources.list or sources.list.d: no mirror to fetch from"
        return 1
    fi
    mv "$apt/sources.list.tmp" "$apt/sources.list"
    local options=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=-"
                   -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Debug::NoLocking=1")
    # As root apt hands downloads to its _apt user, who cannot write here.
    [ "$(id -u)" -eq 0 ] && options+=(-o "APT::Sandbox::User=root")
    debian_source_say "fetching the source packages of ${missing[*]} (deb-src list $apt/sources.list)"
    apt-get "${options[@]}" update >"$apt/update.log" 2>&1 || {
        cat "$apt/update.log" >&2
        debian_source_say "apt-get update of the private deb-src list failed"
        return 1
    }
    (cd "$downloads" && apt-get "${options[@]}" source --download-only "${missing[@]}") >"$apt/source.log" 2>&1 || {
        cat "$apt/source.log" >&2
        debian_source_say "apt-get source ${missing[*]} failed"
        return 1
    }
}

debian_source_unpack() {
    local downloads=$1 package=$2 folder=$3 dsc
    dsc=$(ls "$downloads/${package}"_*.dsc 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$dsc" ]; then
        debian_source_say "no source package of $package in $downloads"
        return 1
    fi
    rm -rf "$folder"
    dpkg-source --no-check -x "$dsc" "$folder" >/dev/null || {
        debian_source_say "dpkg-source could not unpack $dsc"
        return 1
    }
}
