#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the intro (Release) and starts it.
#   scripts/run-intro.sh            build in ./build and run
# The build folder can be changed with BUILD_DIR=...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
jobs=${JOBS:-$(nproc)}

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target intro -j "$jobs"
exec "$build/app/intro"
