# tree_tools_ready NAME: makes sure the host has what making and entering a
# Debian tree takes (debootstrap; unshare, mount and chroot from util-linux and
# coreutils), installing debootstrap with apt-get when it is missing (these
# scripts run as root). NAME prefixes the message when that fails.
tree_tools_ready() {
    local name=$1 tool apt_get
    apt_get=(apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends debootstrap util-linux)
    for tool in debootstrap unshare chroot mount umount flock sha256sum; do
        command -v "$tool" >/dev/null && continue
        DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" >&2 ||
            { apt-get update -q >&2 && DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" >&2; } ||
            { echo "$name: no $tool, and it did not install (packages debootstrap, util-linux)" >&2; return 1; }
        command -v "$tool" >/dev/null ||
            { echo "$name: no $tool (packages debootstrap, util-linux, coreutils)" >&2; return 1; }
    done
}
