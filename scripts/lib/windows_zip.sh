#!/usr/bin/env bash
# The Windows release archive: intro.exe, stripped, and its text (app/intro-windows.txt
# with Windows line ends), written beside the target and renamed over it when
# complete. scripts/build-windows.sh makes it for use; the Windows tests' fixture
# Windows.ReleaseZipMade makes it for the test that runs it unpacked.
#
#   scripts/lib/windows_zip.sh STRIP EXE ZIP
#       STRIP the MinGW strip tool of EXE's architecture, EXE the built intro.exe,
#       ZIP the archive to write (intro-windows-ARCH.zip)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
strip=${1:?usage: windows_zip.sh STRIP EXE ZIP}
exe=${2:?usage: windows_zip.sh STRIP EXE ZIP}
zip=${3:?usage: windows_zip.sh STRIP EXE ZIP}
[ -f "$exe" ] || { echo "windows-zip: no $exe (build the intro first)" >&2; exit 1; }
command -v zip >/dev/null || { echo "windows-zip: zip is missing (scripts/setup.sh windows installs it)" >&2; exit 1; }
stage=$zip.stage
rm -rf "$stage" "$zip.tmp"
mkdir -p "$stage"
"$strip" -o "$stage/intro.exe" "$exe"
sed 's/$/\r/' "$root/app/intro-windows.txt" >"$stage/README.txt"
(cd "$stage" && zip -q -X -9 "$zip.tmp" intro.exe README.txt)
mv "$zip.tmp" "$zip"
rm -rf "$stage"
echo "windows-zip: wrote $zip ($(stat -c %s "$zip") bytes)" >&2
