#include "WkoTransform.h"

#include "WkoArithmetic.h"
#include "WkoVectorClones.h"

#include <cstdlib>
#include <cstring>

using wko::divTrunc;
using wko::store16;

int32_t bitLength(int32_t v) {
    int32_t bits = 0;
    while (v > 0) {
        v >>= 1;
        bits++;
    }
    return bits;
}

WkoPoint zOrderPosition(int32_t k, int32_t w, int32_t h) {
    const int32_t bx = bitLength(w) - 1;
    const int32_t by = bitLength(h) - 1;
    WkoPoint p = {0, 0};
    int32_t next = bx + by - 1;  // index of the next bit of k to hand out
    auto take = [&](int32_t& coordinate) {
        coordinate = (coordinate << 1) | ((k >> next) & 1);
        next--;
    };
    if (by >= bx) {
        for (int32_t i = 0, xBits = 0; i < by; ++i) {
            take(p.y);
            if (xBits < bx) {
                take(p.x);
                xBits++;
            }
        }
    } else {
        for (int32_t i = 0, yBits = 0; i < bx; ++i) {
            take(p.x);
            if (yBits < by) {
                take(p.y);
                yBits++;
            }
        }
    }
    return p;
}

namespace {

// Fills list (w * h entries) for one scale: the z-ordered part inside the inclusive
// extent (xs, ys), then the rest of the rows 0..ys to the right of xs, then the rows
// below ys.
void fillBandList(int32_t* list, int32_t W, int32_t w, int32_t h, int32_t xs, int32_t ys) {
    int32_t n = 0;
    const int32_t count = w * h;
    // zOrderPosition routes each bit of k to a fixed bit of x or y, whatever the
    // other bits are, so a position is the OR (here: sum) of what each byte of k
    // contributes, and each byte's contribution the sum of its single bits'. The
    // tables hold the bytes' contributions, built from the single bits: only those
    // go through zOrderPosition. It reads only the bits of k below
    // bitLength(w) - 1 + bitLength(h) - 1, all of them below count; a higher bit
    // contributes nothing.
    int32_t xPart[4][256], yPart[4][256];
    for (int32_t b = 0; b < 4; ++b) {
        xPart[b][0] = 0;
        yPart[b][0] = 0;
        for (int32_t bit = 0; bit < 8; ++bit) {
            const int64_t k = int64_t(1) << (8 * b + bit);
            const WkoPoint p = k < count ? zOrderPosition(static_cast<int32_t>(k), w, h) : WkoPoint{0, 0};
            xPart[b][1 << bit] = p.x;
            yPart[b][1 << bit] = p.y;
        }
        for (int32_t c = 3; c < 256; ++c) {
            const int32_t low = c & -c;
            if (low == c) continue;
            xPart[b][c] = xPart[b][c - low] + xPart[b][low];
            yPart[b][c] = yPart[b][c - low] + yPart[b][low];
        }
    }
    // The three high bytes change once every 256 positions.
    for (int32_t high = 0; high < count; high += 256) {
        const int32_t b1 = (high >> 8) & 255, b2 = (high >> 16) & 255, b3 = (high >> 24) & 255;
        const int32_t baseX = xPart[1][b1] + xPart[2][b2] + xPart[3][b3];
        const int32_t baseY = yPart[1][b1] + yPart[2][b2] + yPart[3][b3];
        const int32_t stretch = count - high < 256 ? count - high : 256;
        for (int32_t c = 0; c < stretch; ++c) {
            const int32_t x = baseX + xPart[0][c];
            const int32_t y = baseY + yPart[0][c];
            if (x <= xs && y <= ys) list[n++] = y * W + x;
        }
    }
    const int32_t rowsInside = h < ys + 1 ? h : ys + 1;
    for (int32_t y = 0; y < rowsInside; ++y)
        for (int32_t x = xs + 1; x < w; ++x) list[n++] = y * W + x;
    for (int32_t y = ys + 1; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) list[n++] = y * W + x;
}

}  // namespace

int32_t** buildBandMaps(int32_t W, int32_t width, int32_t H, int32_t height, int32_t levels) {
    if (W <= 2 || H <= 2) return nullptr;
    if (levels < 0 || levels > 29 || width < 1 || width > W || height < 1 || height > H) return nullptr;
    if ((W >> (levels + 1)) < 1 || (H >> (levels + 1)) < 1) return nullptr;

    int32_t** lists = static_cast<int32_t**>(std::calloc(static_cast<size_t>(levels) + 2, sizeof(int32_t*)));
    if (!lists) return nullptr;
    for (int32_t i = 1; i <= levels + 1; ++i) {
        const int32_t w = W >> i;
        const int32_t h = H >> i;
        lists[i] = static_cast<int32_t*>(std::malloc(static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(int32_t)));
        if (!lists[i]) {
            freeBandMaps(lists, levels);
            return nullptr;
        }
        // The picture's extent at this scale, counted from the plane's far edges.
        const int32_t xs = w - ((W - width) >> i);
        const int32_t ys = h - ((H - height) >> i);
        fillBandList(lists[i], W, w, h, xs, ys);
    }
    return lists;
}

void freeBandMaps(int32_t** lists, int32_t levels) {
    if (!lists) return;
    for (int32_t i = 1; i <= levels + 1; ++i) std::free(lists[i]);
    std::free(lists);
}

void scatterCoefficients(int16_t* dst, const int16_t* src, int32_t* const* lists,
                         int32_t W, int32_t H, int32_t levels) {
    if (!lists) {
        std::memcpy(dst, src, static_cast<size_t>(W) * static_cast<size_t>(H) * sizeof(int16_t));
        return;
    }
    const int32_t top = levels + 1;
    const int32_t* coarsest = lists[top];
    const int32_t coarsestCount = (W >> top) * (H >> top);
    for (int32_t t = 0; t < coarsestCount; ++t) dst[coarsest[t]] = *src++;

    for (int32_t i = top; i >= 1; --i) {
        const int32_t w = W >> i;
        const int32_t h = H >> i;
        const int32_t count = w * h;
        const int32_t* list = lists[i];
        const int32_t lower = h * W;
        for (int32_t t = 0; t < count; ++t) {
            dst[list[t] + w] = src[0];
            dst[list[t] + lower] = src[1];
            src += 2;
        }
        for (int32_t t = 0; t < count; ++t) dst[list[t] + lower + w] = *src++;
    }
}

WKO_VECTOR_CLONES void inverseLift(int16_t* out, const int16_t* in, int32_t n) {
    const int32_t half = n / 2;
    if (half < 1) return;
    const int16_t* s = in;
    const int16_t* d = in + half;
    // Sums are int32 (promoted from int16); each store keeps the low 16 bits, and the
    // odd outputs use the stored (wrapped) evens. Computed in blocks: first the evens,
    // then the odds, then interleaved, so that each loop runs over whole vectors.
    const int32_t block = 256;
    int16_t even[block + 1];
    int16_t odd[block];
    even[0] = store16(s[0] - divTrunc(d[0], 2));  // the detail before d[0] is d[0]
    for (int32_t j0 = 0; j0 < half; j0 += block) {
        const int32_t j1 = half - j0 < block ? half : j0 + block;
        const int32_t m = j1 - j0;
        // even[t] holds out[2 (j0 + t)]; even[0] carries over from the last block.
        const int32_t lastEven = j1 < half ? m : m - 1;
        const int16_t* sj = s + j0;
        const int16_t* dj = d + j0;
        for (int32_t t = 1; t <= lastEven; ++t) even[t] = store16(sj[t] - divTrunc(dj[t - 1] + dj[t], 4));
        const int32_t pairs = j1 < half ? m : m - 1;  // odds with an even on each side
        for (int32_t t = 0; t < pairs; ++t) odd[t] = store16(divTrunc(even[t] + even[t + 1], 2) + dj[t]);
        if (j1 == half) odd[m - 1] = store16(even[m - 1] + d[half - 1]);  // mirrored last even
        int16_t* o = out + 2 * j0;
        for (int32_t t = 0; t < m; ++t) {
            o[2 * t] = even[t];
            o[2 * t + 1] = odd[t];
        }
        even[0] = even[m];
    }
}

namespace {

// inverseLift applied to every column x < w of an h-row region at once, from the
// rows of `in` into the rows of `out` (both with row stride W). Row-wise loops keep
// the access sequential; the arithmetic is exactly inverseLift's.
WKO_VECTOR_CLONES void inverseLiftColumns(int16_t* out, const int16_t* in, int32_t W, int32_t w,
                                          int32_t h) {
    const int32_t half = h / 2;
    auto inRow = [&](int32_t r) { return in + static_cast<size_t>(r) * static_cast<size_t>(W); };
    auto outRow = [&](int32_t r) { return out + static_cast<size_t>(r) * static_cast<size_t>(W); };
    {
        const int16_t* s0 = inRow(0);
        const int16_t* d0 = inRow(half);
        int16_t* o0 = outRow(0);
        for (int32_t x = 0; x < w; ++x) o0[x] = store16(s0[x] - divTrunc(d0[x], 2));
    }
    for (int32_t j = 1; j < half; ++j) {
        const int16_t* sj = inRow(j);
        const int16_t* dPrev = inRow(half + j - 1);
        const int16_t* dj = inRow(half + j);
        int16_t* even = outRow(2 * j);
        int16_t* odd = outRow(2 * j - 1);
        const int16_t* evenPrev = outRow(2 * j - 2);
        for (int32_t x = 0; x < w; ++x) even[x] = store16(sj[x] - divTrunc(dPrev[x] + dj[x], 4));
        for (int32_t x = 0; x < w; ++x) odd[x] = store16(divTrunc(evenPrev[x] + even[x], 2) + dPrev[x]);
    }
    {
        const int16_t* dLast = inRow(2 * half - 1);
        const int16_t* evenLast = outRow(2 * half - 2);
        int16_t* oLast = outRow(2 * half - 1);
        for (int32_t x = 0; x < w; ++x) oLast[x] = store16(evenLast[x] + dLast[x]);
    }
}

bool transformFits(int32_t W, int32_t H, int32_t levels) {
    if (levels > 30) return false;
    return (W >> (levels - 1)) >= 2 && (H >> (levels - 1)) >= 2;
}

}  // namespace

void inverseTransformWithScratch(int16_t* plane, int32_t W, int32_t H, int32_t levels,
                                 int16_t* scratch) {
    if (levels <= 0 || !transformFits(W, H, levels)) return;
    for (int32_t lev = levels - 1; lev >= 0; --lev) {
        const int32_t w = W >> lev;
        const int32_t h = H >> lev;
        // Columns from the plane into the scratch, then rows from the scratch back.
        inverseLiftColumns(scratch, plane, W, w, h);
        for (int32_t y = 0; y < h; ++y) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(W);
            inverseLift(plane + row, scratch + row, w);
        }
    }
}

bool inverseTransform(int16_t* plane, int32_t W, int32_t H, int32_t levels) {
    if (levels <= 0) return true;
    if (!plane || !transformFits(W, H, levels)) return false;
    int16_t* scratch = static_cast<int16_t*>(
        std::malloc(static_cast<size_t>(W) * static_cast<size_t>(H) * sizeof(int16_t)));
    if (!scratch) return false;
    inverseTransformWithScratch(plane, W, H, levels, scratch);
    std::free(scratch);
    return true;
}
