#!/usr/bin/env bash
# Installs the Debian 12 or 13 packages the intro, its tools and its tests need.
#
# Only missing packages are installed: as root directly, otherwise with sudo when
# it works without a password prompt (or with one, on a terminal). When neither
# is possible the apt-get line to run is printed and the script fails, so that
# the build does not start half-equipped. Nothing happens when all are present.
#
#   scripts/setup.sh            check and install
#   scripts/setup.sh --list     print the package list, one per line
#   scripts/setup.sh web [--list]
#                               the web build's and its tests' packages instead
#                               (emscripten; Chromium, Firefox ESR, WebKitGTK and
#                               their drivers; Xvfb; node for puppeteer-core)
#   scripts/setup.sh windows [--list]
#                               the same for the Windows build and its tests
#                               (scripts/build-windows.sh): MinGW-w64, Wine and
#                               what fetches and unpacks Debian's source packages
#   scripts/setup.sh arm64 [--list]
#                               the Debian tree of the arm64 build
#                               (scripts/build-arm64.sh): the Linux set's
#                               libraries as :arm64, the cross compilers and
#                               qemu-user, the Linux set's tools as they are
#
# The sets are files, one package a line (# starts a comment): a backend's in its
# folder, src/platform/<backend>/debian-packages, named by the backend; the
# native build's (no name, or the native backend's) is that backend's list with
# the tools' and tests' list, scripts/debian-packages. A line
# "PACKAGE unless-command COMMAND" asks for the package only where no COMMAND is
# on the PATH.
#
# The Windows set runs the 32-bit intro.exe as well, which Debian's Wine does
# only with 32-bit libraries: on an amd64 system it adds the i386 architecture
# to dpkg (dpkg --add-architecture i386, then apt-get update) and installs
# wine32:i386 with the 32-bit OpenGL and X libraries Wine loads.
#
# The lists use Debian 12's names; the release is read from /etc/os-release
# and the few names another release spells differently are substituted. On a
# release not known here the script stops and says so;
# SETUP_DEBIAN_RELEASE=12 (or 13) uses that release's names anyway. Another
# install holding the package manager's lock is waited for (up to
# SETUP_LOCK_TIMEOUT seconds, default 900), not taken for a failure.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# The backend whose build makes the tools and the tests (src/platform/Backends.cmake:
# INTRO_BUILDS_NATIVE_TOOLS): its set is the one without a name.
native_backend=linux

set_name=$native_backend
if [ $# -gt 0 ] && [ "$1" != --list ]; then
    set_name=$1
    shift
fi

# read_packages FILE: the file's packages, one a line, without its comments.
read_packages() {
    local line package condition command
    [ -f "$1" ] || { echo "setup: $1 is missing" >&2; return 1; }
    while IFS= read -r line || [ -n "$line" ]; do
        line=${line%%#*}
        read -r package condition command <<<"$line" || true
        [ -n "$package" ] || continue
        case $condition in
            "") ;;
            unless-command)
                [ -n "$command" ] || { echo "setup: $1: '$line': unless-command names no command" >&2; return 1; }
                ! command -v "$command" >/dev/null 2>&1 || continue
                ;;
            *) echo "setup: $1: '$line': one package a line (or PACKAGE unless-command COMMAND)" >&2; return 1 ;;
        esac
        echo "$package"
    done <"$1"
}

# The native set: the native backend's packages, then the tools' and tests'.
list=$(read_packages "$root/src/platform/$native_backend/debian-packages" &&
    read_packages "$root/scripts/debian-packages") || exit 1
mapfile -t native_packages <<<"$list"

if [ "$set_name" = "$native_backend" ]; then
    packages=("${native_packages[@]}")
elif [ "$set_name" = arm64 ]; then
    # The arm64 tree: every library of the native set (a -dev package, or Mesa's
    # drivers and EGL vendor, which the tests load) for the target; the native
    # set's programs (cmake, Xvfb, ImageMagick, ffmpeg...) for the host, which
    # runs them natively. The host's compilers give way to the cross ones; clang
    # and its runtime serve the fuzz build only, which the arm64 build has not.
    packages=(crossbuild-essential-arm64 qemu-user)
    for package in "${native_packages[@]}"; do
        case $package in
            g++ | clang | libclang-rt-*) ;;
            lib*-dev | libgl1-mesa-dri | libegl-mesa0) packages+=("$package:arm64") ;;
            *) packages+=("$package") ;;
        esac
    done
elif [[ $set_name =~ ^[a-z0-9_]+$ ]] && [ -f "$root/src/platform/$set_name/debian-packages" ]; then
    list=$(read_packages "$root/src/platform/$set_name/debian-packages") || exit 1
    mapfile -t packages <<<"$list"
else
    known=$(cd "$root/src/platform" && printf '%s ' */debian-packages | sed 's|/debian-packages||g')
    echo "setup: no package set called '$set_name': the sets are ${known}and arm64" \
        "(src/platform/<backend>/debian-packages)" >&2
    exit 1
fi

# The release (SETUP_OS_RELEASE: another os-release file, for the tests), and
# the names that differ on it from Debian 12's (list name=this release's name).
os_release=$(. "${SETUP_OS_RELEASE:-/etc/os-release}" 2>/dev/null &&
    echo "${ID:-?}|${VERSION_ID:-}|${VERSION_CODENAME:-}|${PRETTY_NAME:-unknown system}") || os_release="?|||no /etc/os-release"
IFS='|' read -r os_id os_version os_codename os_name <<<"$os_release"
release=${SETUP_DEBIAN_RELEASE:-}
if [ -z "$release" ] && [ "$os_id" = debian ]; then
    case $os_version:$os_codename in
    12:* | :bookworm) release=12 ;;
    13:* | :trixie) release=13 ;;
    esac
fi
case $release in
12) renamed=() ;;
# clang 19 is 13's compiler; its sanitizer and libFuzzer runtimes match it.
13) renamed=(libclang-rt-14-dev=libclang-rt-19-dev) ;;
*)
    echo "setup: this system is $os_name (ID=$os_id VERSION_ID=${os_version:-none} VERSION_CODENAME=${os_codename:-none})," >&2
    echo "  whose package names are not known here: Debian 12 (bookworm) and 13 (trixie) are." >&2
    [ -z "${SETUP_DEBIAN_RELEASE:-}" ] || echo "  SETUP_DEBIAN_RELEASE=$SETUP_DEBIAN_RELEASE is neither." >&2
    echo "  SETUP_DEBIAN_RELEASE=12 or SETUP_DEBIAN_RELEASE=13 uses that release's names anyway." >&2
    exit 1
    ;;
esac
# Whether the archive has a package of this name. (A name apt knows only from
# another package's Breaks has no Package: entry; grep reads all of apt-cache's
# answer, so that pipefail sees no broken pipe.)
known_to_apt() {
    apt-cache show --no-all-versions "$1" 2>/dev/null | grep '^Package:' >/dev/null
}
# WebKitGTK's driver is called webkitgtk-webdriver where the archive has that
# name (later releases; webkit2gtk-driver is then an empty transitional package).
if known_to_apt webkitgtk-webdriver; then
    renamed+=(webkit2gtk-driver=webkitgtk-webdriver)
fi
for i in "${!packages[@]}"; do
    for pair in "${renamed[@]}"; do
        [ "${packages[$i]}" = "${pair%%=*}" ] && packages[i]=${pair#*=}
    done
done

if [ "${1:-}" = "--list" ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

# A name without an architecture means the system's own (or an arch-all package):
# once the i386 architecture is added, dpkg also lists a package's i386 copy under
# the plain name, one line each.
native=$(dpkg --print-architecture)
installed() {
    case $1 in
        *:*) dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -qx 'install ok installed' ;;
        *) dpkg-query -W -f='${Architecture} ${Status}\n' "$1" 2>/dev/null |
               grep -Eqx "($native|all) install ok installed" ;;
    esac
}
missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

# Packages of another architecture need it added to dpkg before apt-get update.
foreign=""
for package in "${missing[@]}"; do
    case $package in
        *:i386) dpkg --print-foreign-architectures | grep -qx i386 || foreign="dpkg --add-architecture i386 && " ;;
        *:arm64) dpkg --print-foreign-architectures | grep -qx arm64 || foreign="dpkg --add-architecture arm64 && " ;;
    esac
done
# Another install holding dpkg's lock is waited for, not an error.
lock="-o DPkg::Lock::Timeout=${SETUP_LOCK_TIMEOUT:-900}"
install_line="${foreign}apt-get $lock update && DEBIAN_FRONTEND=noninteractive apt-get $lock install -y --no-install-recommends ${missing[*]}"
echo "setup: installing ${#missing[@]} missing package(s): ${missing[*]}" >&2

status=0
if [ "$(id -u)" -eq 0 ]; then
    sh -c "$install_line" || status=$?
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
    sudo sh -c "$install_line" || status=$?
else
    echo "setup: cannot install as $(id -un) (not root, no usable sudo). Run as root:" >&2
    echo "  $install_line" >&2
    exit 1
fi
if [ "$status" != 0 ]; then
    # The usual cause on a new release: a name it does not have (or spells
    # another way). Those are named; apt-get's own message is above.
    unknown=()
    for package in "${missing[@]}"; do
        known_to_apt "$package" || unknown+=("$package")
    done
    echo "setup: apt-get failed ($status) on $os_name, installing with Debian $release's names." >&2
    if [ ${#unknown[@]} -gt 0 ]; then
        echo "  Debian $release's archive has no package called: ${unknown[*]}" >&2
        echo "  (scripts/setup.sh: the lists, or the names that differ on $release)" >&2
    fi
    exit "$status"
fi
