#!/usr/bin/env bash
# Sets up a Debian 12 or 13 machine, builds the intro (Release) and starts it.
#   scripts/run-intro.sh            build in ./build and run
#   BUILD_ROOT=/tmp/b scripts/run-intro.sh   build in /tmp/b/build instead
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_ROOT:-$root}/build
jobs=${JOBS:-$(nproc)}

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target intro -j "$jobs"
exec "$build/app/intro"
