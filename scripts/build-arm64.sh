#!/usr/bin/env bash
# Builds the intro for 64-bit ARM Linux (aarch64) on a Debian 12 amd64 machine:
# the intro, its tools and tests, and the Debian package intro_VERSION_arm64.deb,
# cross-built in a Debian 12 tree of its own; the tests run there under
# qemu-user.
#
#   scripts/build-arm64.sh              make (or reuse) the tree, build, package
#   scripts/build-arm64.sh test [ARGS]  the same, then ctest --preset arm64 ARGS
#                                       in the tree (scripts/run-tests.sh arm64),
#                                       all tests but two (see below); with no
#                                       ARGS, WERROR=1 and not ARM64_ALL_TESTS,
#                                       that is the workflow preset arm64 itself
#                                       (configure, build, package, test)
#   scripts/build-arm64.sh shell        a shell in the tree, as the tests see it
#
# The tree: debootstrap of Debian 12 (bookworm), the arm64 architecture added to
# its dpkg, and the packages of `scripts/setup.sh arm64 --list` (the cross
# compilers, qemu-user, the Linux set's libraries as :arm64 and its tools as
# they are). It is kept in ARM64_TREE_CACHE (default /var/cache/intro-ci) as
# debian-12-arm64-HASH, HASH a digest of the package list and of this recipe:
# another list makes another tree. A tree is made in a temporary folder beside
# it and renamed into place once complete, so that a stopped run leaves none
# half made. Trees of other lists are removed.
#
# In the tree the source (and BUILD_ROOT) are bind-mounted at their own paths,
# so that the build folder's paths hold inside and out; every mount is made in a
# private mount namespace, and taken down when the step ends (a trap, and the
# namespace's end, whatever happens). The build and the tests run in a private
# user namespace (mapped to root) whose own binfmt_misc starts arm64 programs
# through the tree's qemu-aarch64: a test that starts a built program directly
# runs it as the target would. Nothing of the host's binfmt_misc changes.
#
# Folders: the build in $BUILD_ROOT/build-arm64 (preset arm64; BUILD_ROOT
# defaults to the source root), the package in ARM64_DIST (default
# $BUILD_ROOT/build-arm64/dist). JOBS sets the parallelism (default: nproc);
# DEBIAN_MIRROR the archive (default http://deb.debian.org/debian). WERROR=1
# makes warnings in our code fail the build (default 0: a build to use).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_ROOT=${BUILD_ROOT:-$root}
build_root=$(mkdir -p "$BUILD_ROOT" && cd "$BUILD_ROOT" && pwd)
jobs=${JOBS:-$(nproc)}
# The workflow preset takes its parallelism from these (in_tree passes them in).
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs
. "$root/scripts/lib/knobs.sh"
werror=$(knob_werror 0)
cache=${ARM64_TREE_CACHE:-/var/cache/intro-ci}
dist=${ARM64_DIST:-$build_root/build-arm64/dist}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
suite=bookworm
mode=${1:-build}
[ $# -gt 0 ] && shift

say() { echo "build-arm64: $*" >&2; }
fail() { say "$*"; exit 1; }

case $mode in build | test | shell) ;; *) say "unknown step '$mode' (build, test, shell)"; exit 2 ;; esac
[ "$(id -u)" = 0 ] || fail "needs root (debootstrap, chroot and mounts); run it as root"
[ "$(dpkg --print-architecture)" = amd64 ] || fail "made for an amd64 host, not $(dpkg --print-architecture)"
. "$root/scripts/lib/tree_tools.sh"
tree_tools_ready build-arm64 || exit 1

# The tree's name: its package list and the parts of this script that make it.
mapfile -t packages < <("$root/scripts/setup.sh" arm64 --list)
recipe="$suite $mirror ${packages[*]} $(sed -n '/^make_tree()/,/^}/p' "$0" | md5sum)"
key=$(echo "$recipe" | md5sum | cut -c1-16)
tree=$cache/debian-12-arm64-$key

# tree_mounts TREE: the folders a program in the tree needs from the host, each
# bind-mounted (in the caller's private mount namespace), and the trap that
# takes them down again. The source and the build root at their own paths.
# With private-tmp the tree's /tmp is a tmpfs of its own, mounted first, so that
# a source or build root under /tmp (a CI clone may be there) is bound on top of
# it rather than hidden by it.
tree_mounts() {
    local t=$1 dir
    mounted=()
    trap 'for ((i=${#mounted[@]}-1; i>=0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done' EXIT
    if [ "${2:-}" = private-tmp ]; then
        mount -t tmpfs -o mode=1777 tmpfs "$t/tmp"
        mounted+=("$t/tmp")
    fi
    for dir in /dev /sys "$root" "$build_root"; do
        mkdir -p "$t$dir"
        mount --rbind "$dir" "$t$dir"
        mount --make-rslave "$t$dir"
        mounted+=("$t$dir")
    done
    cp /etc/resolv.conf "$t/etc/resolv.conf" 2>/dev/null || true
}
export -f tree_mounts
export root build_root

# make_tree: debootstrap into a temporary folder beside the cache entry, the
# arm64 architecture, the packages (through setup.sh arm64, as on any machine),
# then the rename into place.
make_tree() {
    local work
    mkdir -p "$cache"
    work=$(mktemp -d "$cache/.debian-12-arm64-$key.XXXXXX")
    say "making the Debian 12 arm64 tree in $work (a few minutes; kept as $tree)"
    debootstrap --variant=minbase --include=ca-certificates "$suite" "$work" "$mirror" \
        >"$work.log" 2>&1 || { tail -n 30 "$work.log" >&2; rm -rf "$work"; fail "debootstrap failed (log: $work.log)"; }
    cat >"$work/etc/apt/sources.list" <<LIST
deb $mirror $suite main
deb $mirror $suite-updates main
deb ${mirror%/debian}/debian-security $suite-security main
LIST
    # The tree's apt installs without recommendations, as setup.sh's line says.
    echo 'APT::Install-Recommends "false";' >"$work/etc/apt/apt.conf.d/90intro"
    unshare --mount --pid --fork --propagation private bash -c '
        set -e
        tree_mounts "$1"
        mount -t proc proc "$1/proc"; mounted+=("$1/proc")
        chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
            bash -c "dpkg --add-architecture arm64 && apt-get update -q && \"\$0\"/scripts/setup.sh arm64" "$2"
    ' make-tree "$work" "$root" >>"$work.log" 2>&1 ||
        { tail -n 30 "$work.log" >&2; rm -rf "$work"; fail "the tree's packages did not install (log: $work.log)"; }
    apt_clean "$work"
    # Another run may have made the same tree meanwhile: theirs stays.
    if ! mv -T "$work" "$tree" 2>/dev/null; then
        rm -rf "$work"
    fi
    rm -f "$work.log"
    local other
    for other in "$cache"/debian-12-arm64-*; do
        [ "$other" = "$tree" ] || [ ! -d "$other" ] || { say "removing $other (another package list)"; rm -rf "$other"; }
    done
}
apt_clean() { rm -rf "$1"/var/cache/apt/archives/*.deb "$1"/var/lib/apt/lists/*_Packages; }

[ -x "$tree/usr/bin/qemu-aarch64" ] || make_tree
say "tree: $tree"

# in_tree COMMAND: runs COMMAND (bash) in the tree, in a private user, mount and
# pid namespace (root mapped to root) with its own /proc and /tmp and its own
# binfmt_misc, in which arm64 programs start through the tree's qemu-aarch64.
in_tree() {
    unshare --user --map-root-user --mount --pid --fork --propagation private bash -c '
        set -e
        t=$1; shift
        tree_mounts "$t" private-tmp
        mount -t proc proc "$t/proc"; mounted+=("$t/proc")
        mount -t tmpfs -o mode=1777 tmpfs "$t/dev/shm"; mounted+=("$t/dev/shm")
        mount -t binfmt_misc binfmt_misc "$t/proc/sys/fs/binfmt_misc"
        # The ELF header of a 64-bit little-endian aarch64 program (as Debian'"'"'s
        # qemu-user-binfmt registers it); the interpreter is found in the tree.
        printf "%s" ":qemu-aarch64:M::\\x7fELF\\x02\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\xb7\\x00:\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:/usr/bin/qemu-aarch64:" \
            >"$t/proc/sys/fs/binfmt_misc/register"
        chroot "$t" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
            BUILD_ROOT="$BUILD_ROOT" E2E_DISPLAYS="${E2E_DISPLAYS:-}" CTEST_OUTPUT_ON_FAILURE=1 \
            CMAKE_BUILD_PARALLEL_LEVEL="$CMAKE_BUILD_PARALLEL_LEVEL" CTEST_PARALLEL_LEVEL="$CTEST_PARALLEL_LEVEL" \
            QEMU_LD_PREFIX=/ "$@"
    ' in-tree "$tree" "$@"
}

if [ "$mode" = shell ]; then
    in_tree bash -c "cd \"$root\" && exec bash -i"
    exit
fi

# The package into the dist folder, renamed into place.
copy_package() {
    local debs deb
    debs=("$build_root"/build-arm64/package/intro_*_arm64.deb)
    deb=${debs[0]}
    [ -f "$deb" ] || fail "cpack made no arm64 package, but: $(cd "$build_root/build-arm64/package" && ls ./*.deb)"
    mkdir -p "$dist"
    cp "$deb" "$dist/.$(basename "$deb").tmp"
    mv "$dist/.$(basename "$deb").tmp" "$dist/$(basename "$deb")"
    say "wrote $dist/$(basename "$deb") ($(stat -c %s "$deb") bytes)"
}

# The stage as it is by hand in the tree: the workflow preset arm64 (configure,
# build, package, the tests but the two left out below), when nothing asks for
# more than it does.
if [ "$mode" = test ] && [ $# -eq 0 ] && [ "$werror" = ON ] && [ "${ARM64_ALL_TESTS:-0}" != 1 ]; then
    say "cmake --workflow --preset arm64 ($jobs jobs), in the tree"
    rm -rf "$build_root/build-arm64/package"
    in_tree bash -c 'cd "$1" && exec cmake --workflow --preset arm64' workflow "$root"
    copy_package
    exit 0
fi

# The build, in the tree: configure, build, package (cpack: dpkg-shlibdeps reads
# the arm64 libraries' symbols files, so Depends names their packages), and the
# package into the dist folder, renamed into place.
say "building (preset arm64, $jobs jobs)"
in_tree bash -c '
    set -euo pipefail
    cd "$1"
    cmake --preset arm64 -DINTRO_WERROR="$2" >/dev/null
    cmake --build --preset arm64 -j "$3"
    b=$BUILD_ROOT/build-arm64
    rm -rf "$b/package"
    cpack -G DEB -B "$b/package" --config "$b/CPackConfig.cmake" >"$b/cpack.log" 2>&1 ||
        { cat "$b/cpack.log" >&2; exit 1; }
' build "$root" "$werror" "$jobs"
copy_package

# The tests under qemu-user: all of them but these (ARM64_ALL_TESTS=1 runs
# these too), each left out for a reason of its own:
#   Soak.Short                      a fixed two-minute run that measures memory
#                                   growth: under qemu it would weigh the
#                                   emulator's translation cache; the release and
#                                   sanitize stages run it on the program itself
#   Tools.GenpicturesWritesSafely   a dozen runs of genpictures, four minutes of
#                                   emulated work; the same writer is checked under
#                                   qemu through the other tools' rows
#                                   (wkoenc, wkodec, genmusic, genfont), and this
#                                   row in every native stage
# An exclusion given in ARGS (-E REGEX) is added to these. The test preset arm64
# leaves out the same two (src/platform/linux/presets.json): keep them one list.
arm64_left_out='^(Soak\.Short|Tools\.GenpicturesWritesSafely)$'
if [ "$mode" = test ]; then
    exclude=
    [ "${ARM64_ALL_TESTS:-0}" = 1 ] || exclude=$arm64_left_out
    args=()
    while [ $# -gt 0 ]; do
        case $1 in
        -E | --exclude-regex)
            [ $# -ge 2 ] || fail "$1 needs a regular expression after it"
            exclude=${exclude:+$exclude|}$2
            shift 2
            ;;
        *) args+=("$1"); shift ;;
        esac
    done
    [ -z "$exclude" ] || args+=(-E "$exclude")
    say "tests under qemu-user: ctest --preset arm64 -j $jobs ${args[*]}"
    in_tree bash -c 'cd "$1" && shift && exec ctest --preset arm64 "$@"' test "$root" -j "$jobs" "${args[@]}"
fi
