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
#   scripts/setup.sh web        the web build's and its tests' packages instead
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
# The Windows set runs the 32-bit intro.exe as well, which Debian's Wine does
# only with 32-bit libraries: on an amd64 system it adds the i386 architecture
# to dpkg (dpkg --add-architecture i386, then apt-get update) and installs
# wine32:i386 with the 32-bit OpenGL and X libraries Wine loads.
#
# The lists below use Debian 12's names; the release is read from /etc/os-release
# and the few names another release spells differently are substituted. On a
# release not known here the script stops and says so;
# SETUP_DEBIAN_RELEASE=12 (or 13) uses that release's names anyway. Another
# install holding the package manager's lock is waited for (up to
# SETUP_LOCK_TIMEOUT seconds, default 900), not taken for a failure.
set -euo pipefail

set_name=linux
if [ "${1:-}" = windows ] || [ "${1:-}" = arm64 ]; then
    set_name=$1
    shift
fi

linux_packages=(
    # building
    cmake make g++ pkg-config
    # the intro: window and GL context, dialogs, OpenGL and GLU, the module player
    libsdl2-dev libx11-dev libgtk-3-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libxmp-dev
    # the tools and asset generators
    libpng-dev libfreetype-dev fonts-dejavu-core ffmpeg
    # the capture tool's video export (optional in the build; ffmpeg checks it)
    libavformat-dev libavcodec-dev libswscale-dev libswresample-dev
    # tests: GoogleTest, a headless X server with a window manager and its tools,
    # screenshots, offscreen Mesa, sound checks, a second XM player, fuzzing
    libgtest-dev libgmock-dev xvfb xauth openbox xdotool x11-utils imagemagick libegl-dev libopengl-dev libegl-mesa0
    sox openmpt123 clang libclang-rt-14-dev
    # benchmarks and the codecs they compare with
    libbenchmark-dev libopenjp2-7-dev libjpeg62-turbo-dev
    # the Debian package (cpack -G DEB): its dependencies from dpkg-shlibdeps
    dpkg-dev file
    scdoc lintian  # the man pages (docs/man) and the package's check
)
windows_packages=(
    cmake make pkg-config
    # the cross compilers (posix thread model) with windres and objdump
    g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
    # Debian's source packages of libxmp and GoogleTest: apt-get source, dpkg-source
    dpkg-dev xz-utils ca-certificates
    # the release archive; running the tests under Wine on a headless X server
    zip unzip wine wine64 xvfb xauth openbox xdotool x11-utils imagemagick sox
    # the runner's judge of GoogleTest's XML reports (tests/platform/windows)
    python3
    # the 32-bit intro.exe under Wine: its loader, and what Wine's 32-bit side
    # opens at run time (OpenGL with Mesa's llvmpipe; X extensions for display
    # modes, input and cursors; these are only recommended by wine32)
    wine32:i386 libgl1:i386 libgl1-mesa-dri:i386 libxrandr2:i386 libxi6:i386 libxcursor1:i386
    libxrender1:i386 libxinerama1:i386 libxcomposite1:i386 libxxf86vm1:i386 libxfixes3:i386
    # the program's icon: ImageMagick scales the picture, icotool packs the .ico
    icoutils
)
# The arm64 tree: every library of the Linux set (a -dev package, or Mesa's
# drivers and EGL vendor, which the tests load) for the target; the Linux set's
# programs (cmake, Xvfb, ImageMagick, ffmpeg...) for the host, which runs them
# natively. The host's
# compilers give way to the cross ones; clang and its runtime serve the fuzz
# build only, which the arm64 build has not.
arm64_packages=(crossbuild-essential-arm64 qemu-user)
for package in "${linux_packages[@]}"; do
    case $package in
        g++ | clang | libclang-rt-*) ;;
        lib*-dev | libgl1-mesa-dri | libegl-mesa0) arm64_packages+=("$package:arm64") ;;
        *) arm64_packages+=("$package") ;;
    esac
done
if [ "$set_name" = windows ]; then
    packages=("${windows_packages[@]}")
elif [ "$set_name" = arm64 ]; then
    packages=("${arm64_packages[@]}")
else
    packages=("${linux_packages[@]}")
fi

if [ "${1:-}" = "web" ]; then
    shift
    packages=(
        # building: the compiler, its optimiser, apt-get source's unpacker, the
        # compressor of the precompressed copies (gzip is essential already)
        cmake make emscripten binaryen dpkg-dev brotli
        # tests: three engines. Chromium headless through its WebDriver; Firefox ESR
        # through npm's puppeteer-core (node), WebKitGTK's MiniBrowser through
        # WebKitWebDriver, both on an Xvfb of the test's own
        chromium chromium-driver python3-selenium firefox-esr nodejs webkit2gtk-driver
        libwebkit2gtk-4.1-0 xvfb xauth
    )
    # npm: Debian's package where the installed nodejs does not bring its own
    # (a nodejs that does would conflict with it).
    command -v npm >/dev/null 2>&1 || packages+=(npm)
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
