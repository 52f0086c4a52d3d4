#!/usr/bin/env bash
# Installs the web tests' node packages (tests/platform/web/package.json, exactly as
# package-lock.json locks them: puppeteer-core, which drives Firefox) into
# FOLDER/node_modules with npm ci, unless that folder already holds this lock's
# install. The registry is npm's own; nothing is installed globally.
#
#   scripts/lib/web_test_node.sh FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
folder=${1:?usage: web_test_node.sh FOLDER}
source_dir="$root/tests/platform/web"

if ! command -v npm >/dev/null 2>&1; then
    echo "web-test-node: npm is missing: install Debian's npm (apt-get install npm) or a nodejs that has it" >&2
    exit 1
fi
mkdir -p "$folder"
if cmp -s "$source_dir/package-lock.json" "$folder/package-lock.json" &&
    cmp -s "$source_dir/package.json" "$folder/package.json" &&
    [ -f "$folder/node_modules/puppeteer-core/package.json" ] && [ -f "$folder/installed" ]; then
    exit 0
fi
rm -f "$folder/installed"
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$folder/"
echo "web-test-node: npm ci in $folder (puppeteer-core for the Firefox tests)" >&2
(cd "$folder" && npm ci --no-audit --no-fund --loglevel=error) || {
    echo "web-test-node: npm ci failed in $folder" >&2
    exit 1
}
# Marks a complete install: a broken one is done again next time.
touch "$folder/installed"
