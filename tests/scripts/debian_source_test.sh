#!/usr/bin/env bash
# The private deb-src list of scripts/lib/debian_source.sh, made from a fixture
# of the system's apt lists: every enabled deb stanza or line, mirror by suite,
# with its keyring; disabled stanzas, deb-src-only ones, comments and keys
# written inline left out as they should be.
# Usage: debian_source_test.sh SOURCE_ROOT
set -u
root=$1
. "$root/scripts/lib/debian_source.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/apt/sources.list.d"

cat >"$work/apt/sources.list.d/debian.sources" <<'SOURCES'
# URIs: http://commented.example/debian
Types: deb
URIs: http://deb.example/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb deb-src
URIs: http://security.example/debian-security
Suites: bookworm-security
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
cat >"$work/apt/sources.list.d/other.sources" <<'SOURCES'
Types: deb
Enabled: no
URIs: http://disabled.example/debian
Suites: bookworm
Components: main

Types: deb-src
URIs: http://sources-only.example/debian
Suites: bookworm
Components: main

Types: deb
URIs: http://inline-key.example/debian
Suites: trixie
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w
 -----END PGP PUBLIC KEY BLOCK-----
SOURCES
cat >"$work/apt/sources.list" <<'LIST'
# deb http://commented.example/debian bookworm main
deb [signed-by=/etc/apt/keyrings/mirror.gpg] http://one-line.example/debian bookworm main non-free
deb-src http://already-src.example/debian bookworm main
LIST

expected='deb-src [signed-by=/etc/apt/keyrings/mirror.gpg] http://one-line.example/debian bookworm main non-free
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.example/debian bookworm main contrib
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.example/debian bookworm-updates main contrib
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://security.example/debian-security bookworm-security main
deb-src http://inline-key.example/debian trixie main'
actual=$(DEBIAN_SOURCE_APT=$work/apt debian_source_list | sort)
if [ "$actual" != "$expected" ]; then
    echo "debian_source_test: the deb-src list is" >&2
    echo "$actual" >&2
    echo "debian_source_test: expected" >&2
    echo "$expected" >&2
    exit 1
fi

# No deb line at all: a clear failure before apt is asked anything.
rm -f "$work/apt/sources.list" "$work/apt/sources.list.d/"*
message=$(DEBIAN_SOURCE_APT=$work/apt debian_source_fetch "$work/downloads" libxmp 2>&1) &&
    { echo "debian_source_test: a fetch without mirrors succeeded" >&2; exit 1; }
case $message in
    *"no mirror to fetch from"*) ;;
    *) echo "debian_source_test: a fetch without mirrors said: $message" >&2; exit 1 ;;
esac
echo "debian_source_test: ok"
