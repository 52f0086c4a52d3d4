# The Linux backend's window tests on an Xvfb of their own, once with Mesa's fast
# rasterizer (llvmpipe) and once with its slow one (softpipe), which the pixel
# format must tell apart.
#   window_linux.sh <window_linux_tests binary>
. "$(dirname "$0")/../../e2e/lib.sh"
binary=$1
shift
e2e_init
e2e_start_x 800x600
[ -x "$binary" ] || e2e_fail "not an executable: $binary"
e2e_log_sdl_of "$binary"

GALLIUM_DRIVER=llvmpipe "$binary" || e2e_fail "with llvmpipe"
GALLIUM_DRIVER=softpipe "$binary" --gtest_filter='WindowLinux.PixelFormat*:WindowLinux.Chosen*' \
    || e2e_fail "with softpipe"
e2e_pass
