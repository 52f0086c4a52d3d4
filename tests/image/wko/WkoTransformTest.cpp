// Coefficient order (z-order, band lists, scatter) and the inverse transform.
#include "WkoTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<int32_t, int32_t>>;

// Zero and negative values count as 0 bits. Callers derive the number of transform levels as
// bitLength of the shorter side minus 2, so 256 gives 9 - 2 = 7 and a side of 2 gives 0.
TEST(WkoBitLength, CountsSignificantBits) {
    const std::pair<int32_t, int32_t> cases[] = {
        {1, 1}, {2, 2}, {3, 2}, {4, 3}, {255, 8}, {256, 9}, {0, 0}, {-5, 0}, {INT32_MAX, 31}};
    for (const auto& c : cases) EXPECT_EQ(bitLength(c.first), c.second) << c.first;
}

// The bits of k are dealt out to x and y from the lowest up, and the longer side takes its surplus
// bits first. In 8 x 2, bits 0 and 1 go to x, bit 2 to y and bit 3 to x, so k = 4 is (0, 1) and k
// = 8 is (4, 0).
TEST(WkoZOrder, TakesAlternateBitsLongerSideFirst) {
    struct Case { int32_t w, h; Points order; };
    const Case cases[] = {
        {4, 4, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {3, 0}, {2, 1}, {3, 1}, {0, 2}}},
        {8, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 0},
                {6, 0}, {7, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
        {2, 8, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {0, 4}}},
        {1, 1, {{0, 0}}},
        {1, 4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
    };
    for (const Case& c : cases) {
        for (size_t k = 0; k < c.order.size(); ++k) {
            WkoPoint p = zOrderPosition(static_cast<int32_t>(k), c.w, c.h);
            EXPECT_EQ(std::make_pair(p.x, p.y), c.order[k]) << c.w << "x" << c.h << " k " << k;
        }
    }
}

// Band lists hold offsets into the whole plane, so W is the plane width even when the points lie
// in a smaller block.
std::vector<int32_t> indices(const Points& points, int32_t W) {
    std::vector<int32_t> out;
    for (const auto& p : points) out.push_back(p.second * W + p.first);
    return out;
}

TEST(WkoBandMaps, PicturePartComesFirstWithInclusiveBounds) {
    // 10 x 5 picture in a 16 x 8 plane; level 1 is an 8 x 4 block with xs 5, ys 3.
    const int32_t levels = bitLength(8) - 2;
    // The bounds are the block size less half the unused margin: xs = 8 - (16 - 10) / 2 = 5 and ys
    // = 4 - (8 - 5) / 2 = 3. Here ys is the block's last row, so only columns are split off.
    int32_t** lists = buildBandMaps(16, 10, 8, 5, levels);
    ASSERT_NE(lists, nullptr);
    std::vector<int32_t> expected;
    for (int32_t k = 0; k < 32; ++k) {
        WkoPoint p = zOrderPosition(k, 8, 4);
        if (p.x <= 5) expected.push_back(p.y * 16 + p.x);
    }
    // Columns 0 to 5 over four rows make 24. An exclusive bound would give 20 and shift each later
    // coefficient to a wrong place.
    ASSERT_EQ(expected.size(), 24u);
    for (int32_t v : indices({{6, 0}, {7, 0}, {6, 1}, {7, 1}, {6, 2}, {7, 2}, {6, 3}, {7, 3}}, 16))
        expected.push_back(v);
    EXPECT_EQ(std::vector<int32_t>(lists[1], lists[1] + 32), expected);
    freeBandMaps(lists, levels);
}

TEST(WkoBandMaps, RowsBelowThePictureComeLast) {
    // 3 x 3 picture in 8 x 8: level 1 (4 x 4) has xs = 4 - 2 = 2, ys = 2.
    int32_t** lists = buildBandMaps(8, 3, 8, 3, 2);
    ASSERT_NE(lists, nullptr);
    std::vector<int32_t> expected;
    for (int32_t k = 0; k < 16; ++k) {
        WkoPoint p = zOrderPosition(k, 4, 4);
        if (p.x <= 2 && p.y <= 2) expected.push_back(p.y * 8 + p.x);
    }
    // After the nine picture positions the strip to the right comes first, row by row, and then
    // the rows below at full width. This is not z-order, which would reach (0, 3) before (3, 2).
    for (int32_t v : indices({{3, 0}, {3, 1}, {3, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}}, 8)) expected.push_back(v);
    EXPECT_EQ(std::vector<int32_t>(lists[1], lists[1] + 16), expected);
    freeBandMaps(lists, 2);
}

// A position missing from a list would lose a coefficient, and a repeated one would overwrite
// another. The cases include one-pixel pictures, lopsided planes and a picture just past half the
// plane width, where the split between picture and margin is most extreme.
TEST(WkoBandMaps, EveryListIsAPermutationOfItsBlock) {
    struct Case { int32_t W, width, H, height; };
    const Case cases[] = {{256, 256, 256, 256}, {256, 200, 128, 100}, {64, 1, 4, 1},
                          {4, 3, 32, 17},       {16, 10, 8, 5},        {1024, 513, 8, 8}};
    for (const Case& c : cases) {
        const int32_t levels = bitLength(std::min(c.W, c.H)) - 2;
        int32_t** lists = buildBandMaps(c.W, c.width, c.H, c.height, levels);
        ASSERT_NE(lists, nullptr);
        // Lists are numbered from 1, and there is one more than there are levels. With 256 x 256
        // and 7 levels, list 8 describes a single position.
        for (int32_t i = 1; i <= levels + 1; ++i) {
            const int32_t w = c.W >> i, h = c.H >> i;
            std::vector<int32_t> list(lists[i], lists[i] + w * h);
            std::vector<int32_t> block;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) block.push_back(y * c.W + x);
            // Sorting drops the order, which other tests check, and leaves only membership. The
            // block is built in ascending offsets, so the two compare directly.
            std::sort(list.begin(), list.end());
            ASSERT_EQ(list, block) << c.W << "x" << c.H << " picture " << c.width << "x" << c.height << " list " << i;
        }
        freeBandMaps(lists, levels);
    }
}

// With no margin around the picture, the inclusive bounds take in the whole block and no strips
// are appended.
TEST(WkoBandMaps, FullPictureListsArePlainZOrder) {
    int32_t** lists = buildBandMaps(32, 32, 16, 16, 2);
    ASSERT_NE(lists, nullptr);
    for (int32_t i = 1; i <= 3; ++i) {
        const int32_t w = 32 >> i, h = 16 >> i;
        for (int32_t k = 0; k < w * h; ++k) {
            WkoPoint p = zOrderPosition(k, w, h);
            ASSERT_EQ(lists[i][k], p.y * 32 + p.x) << i << " " << k;
        }
    }
    freeBandMaps(lists, 2);
}

// A shorter side of 1 or 2 leaves no level to split, so a null result is normal here and not only
// a sign of refusal. Freeing null must be accepted for the same reason.
TEST(WkoBandMaps, SmallPlanesHaveNoLists) {
    const int32_t cases[][2] = {{2, 2}, {2, 256}, {256, 2}, {1, 1}, {1, 64}};
    for (const auto& c : cases) EXPECT_EQ(buildBandMaps(c[0], c[0], c[1], c[1], 0), nullptr) << c[0] << "x" << c[1];
    EXPECT_EQ(buildBandMaps(8, 9, 8, 8, 2), nullptr);  // picture wider than its plane
    freeBandMaps(nullptr, 3);
}

TEST(WkoScatter, EightByEightOrder) {
    int32_t** lists = buildBandMaps(8, 8, 8, 8, 2);
    ASSERT_NE(lists, nullptr);
    std::vector<int16_t> src(64), dst(64, -1);
    // Each source value is its own index, so a destination cell tells which coefficient landed
    // there. The -1 fill marks cells that were not written.
    for (int16_t i = 0; i < 64; ++i) src[static_cast<size_t>(i)] = i;
    scatterCoefficients(dst.data(), src.data(), lists, 8, 8, 2);
    // The order goes from coarse to fine. The first four values fill the 2 x 2 corner. The next
    // eight alternate between the band to its right and the band below, (2, 0) then (0, 2), and
    // the last four fill the diagonal band.
    const Points first16 = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}, {3, 0}, {1, 2},
                            {2, 1}, {0, 3}, {3, 1}, {1, 3}, {2, 2}, {3, 2}, {2, 3}, {3, 3}};
    for (size_t v = 0; v < first16.size(); ++v)
        EXPECT_EQ(dst[static_cast<size_t>(first16[v].second * 8 + first16[v].first)], static_cast<int16_t>(v)) << v;
    // Level 1: pairs at (4,0)/(0,4), (5,0)/(1,4), (4,1)/(0,5), ... then the diagonal.
    const Points pairs = {{4, 0}, {0, 4}, {5, 0}, {1, 4}, {4, 1}, {0, 5}};
    for (size_t v = 0; v < pairs.size(); ++v)
        EXPECT_EQ(dst[static_cast<size_t>(pairs[v].second * 8 + pairs[v].first)], static_cast<int16_t>(16 + v));
    // Level 1 starts at value 16 and has two bands of 16 values taken in pairs, so its diagonal
    // band begins at 16 + 2 * 16 = 48. That band is not interleaved and follows the list on its
    // own.
    EXPECT_EQ(dst[4 * 8 + 4], 48);
    EXPECT_EQ(dst[4 * 8 + 5], 49);
    EXPECT_EQ(dst[5 * 8 + 4], 50);
    EXPECT_EQ(dst[7 * 8 + 7], 63);
    freeBandMaps(lists, 2);
}

TEST(WkoScatter, PlacesEveryValueOnceAndCopiesWithoutLists) {
    int32_t** lists = buildBandMaps(64, 50, 16, 9, 3);
    ASSERT_NE(lists, nullptr);
    std::vector<int16_t> src(1024), dst(1024, -1);
    for (int16_t i = 0; i < 1024; ++i) src[static_cast<size_t>(i)] = i;
    scatterCoefficients(dst.data(), src.data(), lists, 64, 16, 3);
    std::vector<int16_t> sorted = dst;
    std::sort(sorted.begin(), sorted.end());
    // The source is already ascending, so equality after sorting proves that each value was placed
    // once and that no -1 is left.
    EXPECT_EQ(sorted, src);
    freeBandMaps(lists, 3);

    std::vector<int16_t> copy(8, 0);
    // Without lists the coefficients are copied in stream order. The destination has room for
    // exactly 4 * 2 values while the source has 1024, so the count must come from the plane size.
    scatterCoefficients(copy.data(), src.data(), nullptr, 4, 2, 0);
    EXPECT_EQ(copy, std::vector<int16_t>(src.begin(), src.begin() + 8));
}

TEST(WkoLift, WorkedVectors) {
    struct Case { std::vector<int16_t> in, out; };
    // The first half of the input holds averages, the second half details. In the first row, the
    // evens are 10 - 3 / 2 = 9 and 20 - (3 - 5) / 4 = 20, with division toward zero. The odds add
    // the mean of their even neighbours: 3 + (9 + 20) / 2 = 17, and at the end, where only one
    // neighbour exists, -5 + 20 = 15.
    const Case cases[] = {
        {{10, 20, 3, -5}, {9, 17, 20, 15}},
        {{0, 0, -3, -3}, {1, -2, 1, -2}},  // toward minus infinity would give 2 first
        {{5, -7}, {5 - (-7) / 2, 5 - (-7) / 2 - 7}},
        // 32767 - (-32768) / 2 wraps: the odd output uses the wrapped even one.
        {{32767, 0, -32768, 0}, {-16385, 28672, 8192, 8192}},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> out(c.in.size(), 0);
        inverseLift(out.data(), c.in.data(), static_cast<int32_t>(c.in.size()));
        EXPECT_EQ(out, c.out);
    }
}

TEST(WkoTransform, ConstantApproximationFillsThePlane) {
    struct Case { int32_t W, H; };
    for (const Case c : {Case{256, 256}, Case{64, 16}, Case{8, 32}, Case{4, 4}}) {
        const int32_t levels = bitLength(std::min(c.W, c.H)) - 2;
        std::vector<int16_t> plane(static_cast<size_t>(c.W * c.H), 0);
        // Only the coarsest block is filled, 8 x 2 for the 64 x 16 plane with its 3 levels. With
        // zero details an even output equals its average and an odd one the mean of two equal
        // values, so the constant spreads unchanged.
        const int32_t bw = c.W >> levels, bh = c.H >> levels;
        for (int32_t y = 0; y < bh; ++y)
            for (int32_t x = 0; x < bw; ++x) plane[static_cast<size_t>(y * c.W + x)] = -77;
        ASSERT_TRUE(inverseTransform(plane.data(), c.W, c.H, levels));
        EXPECT_EQ(plane, std::vector<int16_t>(plane.size(), -77)) << c.W << "x" << c.H;
    }
}

// Straight from the algorithm: one column at a time through inverseLift, then
// each row, coarsest level first.
void referenceTransform(std::vector<int16_t>& plane, int32_t W, int32_t H, int32_t levels) {
    // Each level's output is the coarse corner that the next, twice as large, level reads, so the
    // levels cannot be reordered. Columns must also precede rows: rounding and 16-bit wrapping
    // make the two orders differ.
    for (int32_t lev = levels - 1; lev >= 0; --lev) {
        const int32_t w = W >> lev, h = H >> lev;
        std::vector<int16_t> in(static_cast<size_t>(std::max(w, h))), out(in.size());
        for (int32_t x = 0; x < w; ++x) {
            // inverseLift works on adjacent values, so a column, whose samples lie W apart, is
            // gathered first and written back afterwards.
            for (int32_t y = 0; y < h; ++y) in[static_cast<size_t>(y)] = plane[static_cast<size_t>(y * W + x)];
            inverseLift(out.data(), in.data(), h);
            for (int32_t y = 0; y < h; ++y) plane[static_cast<size_t>(y * W + x)] = out[static_cast<size_t>(y)];
        }
        for (int32_t y = 0; y < h; ++y) {
            std::copy(plane.begin() + y * W, plane.begin() + y * W + w, in.begin());
            inverseLift(out.data(), in.data(), w);
            std::copy(out.begin(), out.begin() + w, plane.begin() + y * W);
        }
    }
}

TEST(WkoTransform, MatchesColumnThenRowLifting) {
    std::mt19937 rng(3);
    struct Case { int32_t W, H, levels; };
    // The last case runs one level on a plane that could hold three, so the level count must be
    // taken from the argument and not derived from the size.
    for (const Case c : {Case{32, 32, 4}, Case{64, 8, 2}, Case{4, 128, 1}, Case{16, 16, 1}}) {
        std::vector<int16_t> plane(static_cast<size_t>(c.W * c.H));
        for (auto& v : plane) v = static_cast<int16_t>(rng());  // full range: wrapping matters
        std::vector<int16_t> expected = plane;
        referenceTransform(expected, c.W, c.H, c.levels);
        ASSERT_TRUE(inverseTransform(plane.data(), c.W, c.H, c.levels));
        EXPECT_EQ(plane, expected) << c.W << "x" << c.H;
    }
}

// Zero levels succeeds without touching the plane. Too many levels is refused before the first
// write, which is why the same values are expected after both calls.
TEST(WkoTransform, ZeroLevelsLeavesThePlane) {
    std::vector<int16_t> plane = {1, -2, 3, -4};
    EXPECT_TRUE(inverseTransform(plane.data(), 2, 2, 0));
    EXPECT_EQ(plane, (std::vector<int16_t>{1, -2, 3, -4}));
    EXPECT_FALSE(inverseTransform(plane.data(), 2, 2, 3));  // more levels than the plane has
    EXPECT_EQ(plane, (std::vector<int16_t>{1, -2, 3, -4}));
}

}  // namespace
