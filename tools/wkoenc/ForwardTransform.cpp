#include "ForwardTransform.h"

#include "WkoArithmetic.h"

#include <vector>

namespace wkoenc {

void forwardLift(int16_t* out, const int16_t* in, int32_t n) {
    const int32_t half = n / 2;
    int16_t* s = out;
    int16_t* d = out + half;
    // Details first: each odd sample minus the truncated mean of its even neighbours;
    // the last odd sample has only its left neighbour (the decoder mirrors it).
    for (int32_t j = 0; j + 1 < half; ++j)
        d[j] = wko::store16(in[2 * j + 1] - (in[2 * j] + in[2 * j + 2]) / 2);
    d[half - 1] = wko::store16(in[n - 1] - in[n - 2]);
    // Then the approximations from the stored (wrapped) details, so that the
    // decoder, which subtracts exactly these terms, recovers the even samples.
    s[0] = wko::store16(in[0] + d[0] / 2);
    for (int32_t j = 1; j < half; ++j)
        s[j] = wko::store16(in[2 * j] + (d[j - 1] + d[j]) / 4);
}

void forwardTransform(int16_t* plane, int32_t W, int32_t H, int32_t levels) {
    const int32_t longest = W > H ? W : H;
    std::vector<int16_t> line(longest), lifted(longest);
    for (int32_t lev = 0; lev < levels; ++lev) {
        const int32_t w = W >> lev;
        const int32_t h = H >> lev;
        for (int32_t y = 0; y < h; ++y) {
            int16_t* row = plane + static_cast<int64_t>(y) * W;
            forwardLift(lifted.data(), row, w);
            for (int32_t x = 0; x < w; ++x) row[x] = lifted[x];
        }
        for (int32_t x = 0; x < w; ++x) {
            for (int32_t y = 0; y < h; ++y) line[y] = plane[static_cast<int64_t>(y) * W + x];
            forwardLift(lifted.data(), line.data(), h);
            for (int32_t y = 0; y < h; ++y) plane[static_cast<int64_t>(y) * W + x] = lifted[y];
        }
    }
}

}  // namespace wkoenc
