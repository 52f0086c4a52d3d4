#!/usr/bin/env bash
# The fixture Web.NativeCaptureToolBuilt: the native capture tool whose frames the
# browser cases compare with, configured and built with its own preset
# (web-capture: build-web/native under BUILD_ROOT), so that the web stage needs no
# other build before it. An up-to-date build costs a second.
#
#   build_native_capture.sh SOURCE BUILD_ROOT
#
# The parallelism is the stage's (CMAKE_BUILD_PARALLEL_LEVEL, else JOBS, else 2).
set -euo pipefail
source_dir=${1:?usage: build_native_capture.sh SOURCE BUILD_ROOT}
export BUILD_ROOT=${2:?usage: build_native_capture.sh SOURCE BUILD_ROOT}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-${JOBS:-2}}
cd "$source_dir"
log=$BUILD_ROOT/build-web/native-configure.log
mkdir -p "$BUILD_ROOT/build-web"
cmake --preset web-capture >"$log" 2>&1 || {
    cat "$log" >&2
    echo "build-native-capture: configuring the preset web-capture failed (it needs offscreen drawing: EGL and Mesa)" >&2
    exit 1
}
cmake --build --preset web-capture -j "$jobs"
tool=$BUILD_ROOT/build-web/native/tools/capture/capture
[ -x "$tool" ] || { echo "build-native-capture: the build made no $tool" >&2; exit 1; }
echo "build-native-capture: $tool"
