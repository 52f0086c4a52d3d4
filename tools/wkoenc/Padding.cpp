#include "Padding.h"

namespace wkoenc {

namespace {

// The index that i (>= 0) reflects to in 0..n-1, mirroring about 0 and n - 1.
int32_t reflect(int32_t i, int32_t n) {
    if (n == 1) return 0;
    const int32_t period = 2 * (n - 1);
    i %= period;
    return i < n ? i : period - i;
}

}  // namespace

void padPlane(int16_t* plane, int32_t W, int32_t H, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y) {
        int16_t* row = plane + int64_t(y) * W;
        for (int32_t x = width; x < W; ++x) row[x] = row[reflect(x, width)];
    }
    for (int32_t y = height; y < H; ++y) {
        const int16_t* source = plane + int64_t(reflect(y, height)) * W;
        int16_t* row = plane + int64_t(y) * W;
        for (int32_t x = 0; x < W; ++x) row[x] = source[x];
    }
}

}  // namespace wkoenc
