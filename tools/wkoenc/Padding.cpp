#include "Padding.h"

#include "ForwardTransform.h"
#include "PlaneLayout.h"
#include "WkoTransform.h"

#include <vector>

namespace wkoenc {

namespace {

// The index that i (>= 0) reflects to in 0..n-1, mirroring about 0 and n - 1.
int32_t reflect(int32_t i, int32_t n) {
    if (n == 1) return 0;
    const int32_t period = 2 * (n - 1);
    i %= period;
    return i < n ? i : period - i;
}

// Plane positions of the detail coefficients beyond the picture's extent at their
// level: in the block of each band, the columns after xs and the rows after ys, the
// bounds that the decoder's band lists use.
std::vector<int32_t> outsideDetail(const PlaneLayout& layout) {
    const int32_t W = layout.planeWidth, H = layout.planeHeight;
    std::vector<int32_t> positions;
    for (int32_t l = 1; l <= layout.levels; ++l) {
        const int32_t w = W >> l, h = H >> l;
        const int32_t xs = w - ((W - layout.width) >> l);
        const int32_t ys = h - ((H - layout.height) >> l);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if (x <= xs && y <= ys) continue;
                positions.push_back(y * W + x + w);            // right band
                positions.push_back((y + h) * W + x);          // lower band
                positions.push_back((y + h) * W + x + w);      // diagonal band
            }
    }
    return positions;
}

}  // namespace

void mirrorPad(int16_t* plane, int32_t W, int32_t H, int32_t width, int32_t height) {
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

void smoothPad(int16_t* plane, const PlaneLayout& layout) {
    const int32_t W = layout.planeWidth, H = layout.planeHeight;
    mirrorPad(plane, W, H, layout.width, layout.height);
    if ((layout.width == W && layout.height == H) || layout.levels == 0) return;
    std::vector<int16_t> work(plane, plane + size_t(W) * H), scratch(size_t(W) * H);
    forwardTransform(work.data(), W, H, layout.levels);
    for (int32_t p : outsideDetail(layout)) work[p] = 0;
    inverseTransformWithScratch(work.data(), W, H, layout.levels, scratch.data());
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = y < layout.height ? layout.width : 0; x < W; ++x)
            plane[int64_t(y) * W + x] = work[int64_t(y) * W + x];
}

}  // namespace wkoenc
