#!/usr/bin/env bash
# Sets up a Debian 12 or 13 machine, builds the intro (Release, preset intro) and
# starts it.
#   scripts/run-intro.sh            build in ./build and run
#   BUILD_ROOT=/tmp/b scripts/run-intro.sh   build in /tmp/b/build instead
#   WERROR=1 scripts/run-intro.sh   warnings in our code fail the build (default 0:
#                                   a build to use)
# JOBS sets the parallelism (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/knobs.sh"
# The preset intro (src/platform/linux/presets.json) builds in BUILD_ROOT/build.
export BUILD_ROOT=${BUILD_ROOT:-$root}
jobs=${JOBS:-$(nproc)}

"$root/scripts/setup.sh"
(cd "$root" && cmake --preset intro -DINTRO_WERROR="$(knob_werror 0)" >/dev/null &&
    cmake --build --preset intro -j "$jobs")
exec "$BUILD_ROOT/build/app/intro"
