#!/usr/bin/env bash
# Runs a command in a Debian tree of another release (debootstrap, minbase) with
# this source tree mounted at the same path, as CI does to prove the build on
# Debian 13 as well as on the host's release. Root only (debootstrap, chroot,
# mount).
#
#   scripts/debian-tree.sh trixie -- COMMAND [ARG...]
#
# The tree is made once and kept under INTRO_CI_CACHE (default
# /var/cache/intro-ci) as debian-RELEASE-KEY, KEY a hash of scripts/setup.sh
# and the package lists it reads: a changed list makes a new tree, and older
# trees of the release are removed. A tree is made in a temporary folder next to
# its place, from the archive the host's apt uses (its debian.sources, or
# MIRROR=...), gets the project's packages by scripts/setup.sh run inside it
# (every backend's set, the native one with the tools' and tests'), and is
# renamed into place only when all that worked; one
# without its ready mark, or that cannot run /bin/true, is made again.
#
# Inside: /proc, /sys and /dev (with /dev/shm) are the host's; /tmp is the
# host's too, so an X display's lock file and socket are seen from both sides
# (displays belong to the network namespace, which the tree shares). Whatever
# is mounted is unmounted when this script ends, however it ends; processes
# left running inside the tree by the command are stopped first. One run uses
# a tree at a time (a lock in INTRO_CI_CACHE): a second waits.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

fail() {
    echo "debian-tree: $*" >&2
    exit 1
}
[ $# -ge 3 ] && [ "$2" = -- ] || fail "usage: $0 RELEASE -- COMMAND [ARG...] (e.g. trixie -- scripts/run-tests.sh)"
release=$1
shift 2
[ "$(id -u)" = 0 ] || fail "needs root (debootstrap, chroot and mount); run it as root"
. "$root/scripts/lib/tree_tools.sh"
tree_tools_ready debian-tree || exit 1

cache=${INTRO_CI_CACHE:-/var/cache/intro-ci}
mkdir -p "$cache"
package_lists=("$root"/src/platform/*/debian-packages)
key=$(cat "$root/scripts/setup.sh" "$root/scripts/debian-packages" "${package_lists[@]}" | sha256sum | cut -c1-16)
tree=$cache/debian-$release-$key

# The archive: the host's (its first deb822 URIs line, or a one-line deb entry).
mirror=${MIRROR:-}
if [ -z "$mirror" ]; then
    mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n1)
fi
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
    mirror=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)
fi
[ -n "$mirror" ] || fail "no Debian archive found in /etc/apt (set MIRROR=http://...)"
host_codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

# mounted_under DIR: whether anything is mounted at DIR or below it.
mounted_under() {
    awk -v dir="$1" '$5 == dir || index($5, dir "/") == 1 { found = 1 } END { exit !found }' /proc/self/mountinfo
}
# remove_tree DIR: deletes a tree of ours, never while anything is mounted in it
# (a bind-mounted source tree would go with it).
remove_tree() {
    [ -e "$1" ] || return 0
    case $1 in "$cache"/debian-* | "$cache"/.build-*) ;; *) fail "refusing to remove $1" ;; esac
    mounted_under "$1" && fail "$1 has mounts in it; not removing it (umount -R it first)"
    rm -rf --one-file-system "$1"
}

mounts=()
# add_mount OPTION... SOURCE TARGET: one mount, remembered for unmount_tree; a
# failed one ends the run (the trap unmounts those made before it).
add_mount() {
    local target=${*: -1}
    mount "$@" || fail "mount $* failed"
    mounts+=("$target")
    case $1 in --rbind) mount --make-rslave "$target" || fail "mount --make-rslave $target failed" ;; esac
}
# Mounts of the tree at $1: the host's kernel views, /tmp and the source tree.
mount_tree() {
    local t=$1 dir
    for dir in proc sys dev tmp; do mkdir -p "$t/$dir"; done
    mkdir -p "$t$root"
    add_mount -t proc proc "$t/proc"
    add_mount --rbind /sys "$t/sys"
    add_mount --rbind /dev "$t/dev"
    add_mount --bind /tmp "$t/tmp"
    add_mount --bind "$root" "$t$root"
    # A BUILD_ROOT outside the source tree, at its own path as well.
    if [ -n "${BUILD_ROOT:-}" ] && case $BUILD_ROOT/ in "$root"/*) false ;; *) true ;; esac; then
        mkdir -p "$BUILD_ROOT" "$t$BUILD_ROOT"
        add_mount --bind "$BUILD_ROOT" "$t$BUILD_ROOT"
    fi
    cp -L /etc/resolv.conf "$t/etc/resolv.conf" 2>/dev/null || true
    trust_hosts_authorities "$t"
}
# The certificate authorities the host's administrator added
# (/usr/local/share/ca-certificates) are trusted in the tree too: where the
# host reaches the npm registry through a proxy of its own, so does the tree.
trust_hosts_authorities() {
    local t=$1 local_cas=/usr/local/share/ca-certificates
    [ -d "$local_cas" ] && [ -x "$t/usr/sbin/update-ca-certificates" ] || return 0
    if ! diff -rq "$local_cas" "$t$local_cas" >/dev/null 2>&1; then
        rm -rf "${t:?}$local_cas"
        cp -a "$local_cas" "$t$local_cas"
        chroot "$t" update-ca-certificates >/dev/null 2>&1 ||
            echo "debian-tree: update-ca-certificates failed in the tree" >&2
    fi
}
# Stops what the command left running in the tree (ours: started in it), then
# unmounts in reverse order; a busy mount is detached lazily, never left.
unmount_tree() {
    local t=$1 i link pid
    for link in /proc/[0-9]*/root; do
        pid=${link#/proc/}
        pid=${pid%/root}
        [ "$(readlink "$link" 2>/dev/null)" = "$t" ] && kill -KILL "$pid" 2>/dev/null || true
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount -R "${mounts[i]}" 2>/dev/null || umount -R -l "${mounts[i]}" ||
            echo "debian-tree: could not unmount ${mounts[i]}" >&2
    done
    mounts=()
}
cleanup() {
    local status=$?
    [ -n "${entered:-}" ] && unmount_tree "$entered"
    [ -n "${building:-}" ] && ! mounted_under "$building" && rm -rf --one-file-system "$building"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# in_tree DIR COMMAND...: the command in the tree, with a plain environment
# and the variables the project's scripts read.
in_tree() {
    local t=$1 name
    shift
    # Node reads the system's authorities only when told to.
    local pass=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
        LANG=C.UTF-8 TERM="${TERM:-dumb}" NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt)
    for name in STAGES JOBS CTEST_ARGS WERROR FUZZ_SECONDS E2E_DISPLAYS BUILD_ROOT \
        SETUP_LOCK_TIMEOUT SETUP_DEBIAN_RELEASE WINDOWS_ARCHS; do
        [ -n "${!name+x}" ] && pass+=("$name=${!name}")
    done
    chroot "$t" /usr/bin/env -i "${pass[@]}" /bin/sh -c 'cd "$0" && exec "$@"' "$root" "$@"
}

exec 9>"$cache/debian-$release.lock"
flock 9
# With the lock held, a mount under one of this release's trees is a leftover
# of a run that was killed (kill -9) before its trap ran: detached first.
awk -v prefix="$cache/debian-$release-" -v building="$cache/.build-$release." \
    'index($5, prefix) == 1 || index($5, building) == 1 { print $5 }' /proc/self/mountinfo |
    sort -r | while read -r leftover; do
    echo "debian-tree: unmounting $leftover, left by an earlier run" >&2
    umount -l "$leftover" 2>/dev/null || true
done

if [ -f "$tree/.intro-ci-ready" ] && chroot "$tree" /bin/true 2>/dev/null; then
    echo "debian-tree: using $tree" >&2
else
    remove_tree "$tree"
    for old in "$cache/debian-$release-"* "$cache/.build-$release."*; do
        [ -e "$old" ] && remove_tree "$old"
    done
    building=$(mktemp -d "$cache/.build-$release.XXXXXX")
    echo "debian-tree: making a Debian $release tree from $mirror ($(date -u +%H:%M:%S))" >&2
    mkdir -p "$cache/debs"
    debootstrap --variant=minbase --cache-dir="$cache/debs" "$release" "$building/root" "$mirror" \
        >"$building/debootstrap.log" 2>&1 ||
        { tail -n 20 "$building/debootstrap.log" >&2; fail "debootstrap $release failed (log above)"; }
    # The host's sources with the release's name: the same archive, updates and
    # security archive.
    if [ -n "$host_codename" ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed "s/\\b$host_codename\\b/$release/g" /etc/apt/sources.list.d/debian.sources \
            >"$building/root/etc/apt/sources.list.d/debian.sources"
        rm -f "$building/root/etc/apt/sources.list"
    fi
    entered=$building/root
    mount_tree "$entered"
    in_tree "$entered" apt-get -o DPkg::Lock::Timeout=900 update >/dev/null ||
        fail "apt-get update failed in the $release tree"
    # apt's long output goes to a log; its end is shown when a set fails.
    for list in "${package_lists[@]}"; do
        set=$(basename "$(dirname "$list")")
        echo "debian-tree: scripts/setup.sh $set in the tree" >&2
        in_tree "$entered" scripts/setup.sh "$set" >>"$building/setup.log" 2>&1 ||
            { tail -n 30 "$building/setup.log" >&2; fail "scripts/setup.sh $set failed in the $release tree (log above)"; }
    done
    in_tree "$entered" apt-get clean
    unmount_tree "$entered"
    entered=
    date -u >"$building/root/.intro-ci-ready"
    mv -T "$building/root" "$tree"
    rm -rf --one-file-system "$building"
    building=
    echo "debian-tree: made $tree ($(date -u +%H:%M:%S))" >&2
fi

entered=$tree
mount_tree "$entered"
# In the background, so that a signal to this script is handled at once (bash
# runs a trap only after its foreground command ends): the trap then stops
# what runs in the tree and unmounts. Standard input stays the command's.
status=0
exec 3<&0
in_tree "$entered" "$@" <&3 3<&- &
wait $! || status=$?
exit "$status"
