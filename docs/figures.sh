#!/usr/bin/env bash
# Writes docs/figures.md: the sizes of what a viewer gets (the programs as the
# package ships them, the package, the web page's files as built and as sent,
# the Windows zips), with the commit they were measured on. These change with
# nearly every commit, so the README gives none of them and links here.
#
#   docs/figures.sh
#
# Builds the package first (the `package` preset, a few seconds). The web page
# and the Windows zips are measured where their scripts made them
# (scripts/build-web.sh: dist/web; scripts/build-windows.sh: the zips under
# BUILD_ROOT); what is not there is said so in the file, not guessed.
# Environment: BUILD_ROOT (default: the source root), OUT (default
# docs/figures.md), JOBS (build parallelism, default 4).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_ROOT=${BUILD_ROOT:-$root}
out=${OUT:-$root/docs/figures.md}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

(cd "$root" && CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-4} cmake --workflow --preset package) >"$work/package.log" 2>&1 ||
    { cat "$work/package.log" >&2; echo "figures: the package build failed" >&2; exit 1; }
deb=$(ls "$BUILD_ROOT"/build-package/intro_*.deb | head -n 1)
dpkg-deb -x "$deb" "$work/deb"

commit=$(git -C "$root" rev-parse --short HEAD)
subject=$(git -C "$root" log -1 --format=%s)
[ -z "$(git -C "$root" status --porcelain --untracked-files=no)" ] || commit="$commit with local changes"
size() { stat -c %s "$1"; }
# A build made before the newest commit that changed what goes into it (anything
# but the documents) may not be this commit's: the file says so.
changed=$(git -C "$root" log -1 --format=%ct -- . ':!*.md' ':!docs')
stale() { [ "$(stat -c %Y "$1")" -lt "$changed" ]; }

{
    echo "# Figures"
    echo
    echo "Written by \`docs/figures.sh\`; do not edit by hand, run it again. Sizes in bytes."
    echo
    echo "Measured on commit $commit ($subject), $(date -u '+%Y-%m-%d %H:%M UTC');"
    echo "$(. /etc/os-release && echo "$PRETTY_NAME"), $(dpkg --print-architecture)."
    echo
    echo "## The package and its programs"
    echo
    echo "| file | bytes |"
    echo "|---|---|"
    echo "| \`$(basename "$deb")\` | $(size "$deb") |"
    for program in intro wkoenc wkodec; do
        echo "| \`/usr/bin/$program\` (stripped, as packaged) | $(size "$work/deb/usr/bin/$program") |"
    done
    echo
    echo "## The web page"
    echo
    dist=$root/dist/web
    if [ -f "$dist/intro.wasm" ]; then
        echo "What a browser fetches from \`dist/web/\` (\`scripts/build-web.sh\`):"
        echo
        echo "| file | as built | gzip -9 | brotli -q 11 |"
        echo "|---|---|---|---|"
        total=0 total_gz=0 total_br=0
        for file in index.html intro.js intro.wasm icon.png; do
            built=$(size "$dist/$file")
            gz=$built br=$built
            [ -f "$dist/$file.gz" ] && gz=$(size "$dist/$file.gz")
            [ -f "$dist/$file.br" ] && br=$(size "$dist/$file.br")
            total=$((total + built)) total_gz=$((total_gz + gz)) total_br=$((total_br + br))
            if [ "$file" = icon.png ]; then
                echo "| \`$file\` (sent as it is) | $built | | |"
            else
                echo "| \`$file\` | $built | $gz | $br |"
            fi
        done
        echo "| all | $total | $total_gz | $total_br |"
        if stale "$dist/intro.wasm"; then
            echo
            echo "(\`dist/web\` is older than the newest change to the sources: run \`scripts/build-web.sh\` first for this commit's figures.)"
        fi
    else
        echo "Not measured: no \`dist/web/\` (\`scripts/build-web.sh\` makes it)."
    fi
    echo
    echo "## The Windows zips"
    echo
    found=no
    for zip in "$BUILD_ROOT/build-windows/intro-windows-x86_64.zip" "$BUILD_ROOT/build-windows-i686/intro-windows-i686.zip"; do
        [ -f "$zip" ] || continue
        [ "$found" = yes ] || { echo "| file | bytes | intro.exe inside |"; echo "|---|---|---|"; }
        found=yes
        exe=$(unzip -l "$zip" intro.exe | awk '$4 == "intro.exe" { print $1 }')
        note=
        stale "$zip" && note=" (older than the newest change to the sources)"
        echo "| \`$(basename "$zip")\`$note | $(size "$zip") | $exe |"
    done
    [ "$found" = yes ] || echo "Not measured: no zip (\`scripts/build-windows.sh\` makes them)."
} >"$work/figures.md"
mv "$work/figures.md" "$out.tmp"
mv "$out.tmp" "$out"
echo "figures: wrote $out" >&2
