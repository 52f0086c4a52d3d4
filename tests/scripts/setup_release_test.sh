#!/usr/bin/env bash
# scripts/setup.sh picks the package names by the release /etc/os-release names:
# Debian 12's and 13's, with the override for any other system; on a system it
# does not know it stops, names the system and says what to do.
# Usage: setup_release_test.sh SOURCE_DIR
set -euo pipefail
setup=$1/scripts/setup.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# case: os-release lines | override | expected status | a line --list must print
# (status 0) or a text the message must contain (status 1)
while IFS='|' read -r lines override want expect; do
    [ -n "$lines" ] || continue
    printf '%b\n' "$lines" >"$work/os-release"
    status=0
    out=$(env SETUP_OS_RELEASE="$work/os-release" ${override:+SETUP_DEBIAN_RELEASE=$override} \
        bash "$setup" --list 2>&1) || status=$?
    if [ "$status" != "$want" ]; then
        echo "FAIL [$lines] override=$override: status $status, expected $want: $out"
        failures=$((failures + 1))
    elif [ "$want" = 0 ] && ! grep -qx -- "$expect" <<<"$out"; then
        echo "FAIL [$lines] override=$override: --list lacks $expect"
        failures=$((failures + 1))
    elif [ "$want" = 1 ] && ! grep -qF -- "$expect" <<<"$out"; then
        echo "FAIL [$lines] override=$override: the message lacks \"$expect\": $out"
        failures=$((failures + 1))
    else
        echo "ok   [$lines] override=$override"
    fi
done <<'CASES'
ID=debian\nVERSION_ID="12"\nVERSION_CODENAME=bookworm||0|libclang-rt-14-dev
ID=debian\nVERSION_ID="13"\nVERSION_CODENAME=trixie||0|libclang-rt-19-dev
ID=debian\nVERSION_CODENAME=trixie||0|libclang-rt-19-dev
ID=debian\nVERSION_CODENAME=forky\nPRETTY_NAME="Debian GNU/Linux forky/sid"||1|Debian GNU/Linux forky/sid (ID=debian VERSION_ID=none VERSION_CODENAME=forky)
ID=ubuntu\nVERSION_ID="24.04"\nVERSION_CODENAME=noble||1|SETUP_DEBIAN_RELEASE=12 or SETUP_DEBIAN_RELEASE=13
ID=ubuntu\nVERSION_ID="24.04"\nVERSION_CODENAME=noble|13|0|libclang-rt-19-dev
ID=debian\nVERSION_ID="13"|12|0|libclang-rt-14-dev
ID=debian\nVERSION_ID="13"|14|1|VERSION_ID=13
CASES
# Every set lists its packages on both releases, the same number of them: the
# native one (no name), each backend's (src/platform/<backend>/debian-packages)
# and arm64's.
sets=("")
for list in "$1"/src/platform/*/debian-packages; do
    sets+=("$(basename "$(dirname "$list")")")
done
[ ${#sets[@]} -gt 1 ] || { echo "FAIL no src/platform/*/debian-packages under $1"; failures=$((failures + 1)); }
for set in "${sets[@]}" arm64; do
    for release in 12 13; do
        SETUP_DEBIAN_RELEASE=$release bash "$setup" $set --list >"$work/list-$release" ||
            { echo "FAIL setup.sh $set --list on $release"; failures=$((failures + 1)); }
    done
    [ "$(wc -l <"$work/list-12")" = "$(wc -l <"$work/list-13")" ] ||
        { echo "FAIL setup.sh $set --list: 12 and 13 list different numbers of packages"; failures=$((failures + 1)); }
done
exit $((failures > 0))
