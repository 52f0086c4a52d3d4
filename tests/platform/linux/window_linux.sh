#!/usr/bin/env bash
# The Linux backend's window tests, once with Mesa's fast rasterizer (llvmpipe)
# and once with its slow one (softpipe), which the pixel format must tell apart.
# Runs inside an X session of its own (tests/viewer/xsession.py gives DISPLAY).
#   window_linux.sh <window_linux_tests binary>
binary=$1
[ -x "$binary" ] || { echo "window_linux: not an executable: $binary" >&2; exit 1; }
GALLIUM_DRIVER=llvmpipe "$binary" || { echo "window_linux: FAIL with llvmpipe" >&2; exit 1; }
GALLIUM_DRIVER=softpipe "$binary" --gtest_filter='WindowLinux.PixelFormat*:WindowLinux.Chosen*' ||
    { echo "window_linux: FAIL with softpipe" >&2; exit 1; }
