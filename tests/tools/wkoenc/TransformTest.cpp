// The forward transform and the coefficient order against the decoder's inverses:
// every 16-bit plane must come back exactly, wrapped values included.
#include "ForwardTransform.h"
#include "PlaneLayout.h"
#include "TestSupport.h"
#include "WkoTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Hashes index and seed, so the same arguments give the same samples on each run and a failure can
// be repeated. The remainder becomes signed before 32768 is taken off: 0 gives -32768 and 65535
// gives 32767, the whole 16-bit range.
std::vector<int16_t> randomSamples(size_t count, uint32_t seed) {
    std::vector<int16_t> v(count);
    for (size_t i = 0; i < count; ++i)
        v[i] = int16_t(int32_t(wkoencTest::hash32(uint32_t(i) * 0x9E3779B9U + seed) % 65536) -
                       32768);
    return v;
}

TEST(ForwardTransform, LiftUndoesTheDecodersWorkedExamples) {
    struct Case {
        std::vector<int16_t> samples, coefficients;
    };
    // The second case needs divisions toward zero: -3 / 2 is -1.
    const Case cases[] = {{{9, 17, 20, 15}, {10, 20, 3, -5}}, {{1, -2, 1, -2}, {0, 0, -3, -3}}};
    // In the first case 3 is 17 - (9 + 20) / 2 and -5 is 15 - 20, the last sample having no right
    // neighbour. Rounding -3 / 2 down to -2 would turn the leading zeros of the second case into
    // -1.
    for (const Case& c : cases) {
        std::vector<int16_t> out(4);
        wkoenc::forwardLift(out.data(), c.samples.data(), 4);
        EXPECT_EQ(out, c.coefficients);
    }
}

TEST(ForwardTransform, InverseLiftRestoresAnySamplesOfAnyEvenLength) {
    for (int32_t n = 2; n <= 64; n += 2)
        for (uint32_t seed = 0; seed < 20; ++seed) {
            std::vector<int16_t> samples = randomSamples(n, seed * 131 + n);
            // The first two seeds replace the random samples with extremes: all at the minimum,
            // then neighbours 65535 apart, a difference that does not fit 16 bits and comes back
            // only if both directions wrap alike.
            if (seed == 0) std::fill(samples.begin(), samples.end(), int16_t(-32768));
            if (seed == 1)
                for (int32_t i = 0; i < n; ++i) samples[i] = int16_t(i % 2 ? 32767 : -32768);
            std::vector<int16_t> coefficients(n), back(n);
            wkoenc::forwardLift(coefficients.data(), samples.data(), n);
            inverseLift(back.data(), coefficients.data(), n);
            ASSERT_EQ(back, samples) << "n " << n << " seed " << seed;
        }
}

TEST(ForwardTransform, InverseTransformRestoresPlanesOfEveryShape) {
    struct Shape {
        int32_t W, H;
    };
    for (const Shape s : {Shape{1, 1}, Shape{2, 8}, Shape{8, 2}, Shape{4, 4}, Shape{16, 4},
                          Shape{4, 32}, Shape{64, 64}, Shape{256, 32}}) {
        // The shorter side sets the depth: 64 has 7 bits and gives 5 levels, 4 gives 1. Sides of 1
        // and 2 leave nothing to split, so the first three shapes run with 0 levels.
        const int32_t levels = std::max(0, bitLength(std::min(s.W, s.H)) - 2);
        for (int32_t grain : {0, 1}) {
            // A full-range random plane (values wrap inside the transform) and a
            // picture-like one.
            const wkoenc::Picture picture = wkoencTest::testPicture(s.W, s.H, 1);
            std::vector<int16_t> plane =
                grain ? randomSamples(size_t(s.W) * s.H, 7)
                      : std::vector<int16_t>(picture.samples.begin(), picture.samples.end());
            const std::vector<int16_t> original = plane;
            wkoenc::forwardTransform(plane.data(), s.W, s.H, levels);
            // Without this check two transforms that did nothing would pass. With 0 levels the
            // plane is meant to stay as it is.
            if (levels > 0) {
                EXPECT_NE(plane, original);
            }
            ASSERT_TRUE(inverseTransform(plane.data(), s.W, s.H, levels));
            EXPECT_EQ(plane, original) << s.W << " x " << s.H;
        }
    }
}

// gatherCoefficients must list the plane in exactly the order in which
// scatterCoefficients places the sequence, for full and padded pictures.
TEST(CoefficientOrder, ScatterPutsEveryGatheredCoefficientBack) {
    struct Size {
        int32_t width, height;
    };
    for (const Size s : {Size{1, 1}, Size{2, 5}, Size{5, 2}, Size{8, 8}, Size{10, 5},
                         Size{17, 9}, Size{64, 33}, Size{100, 256}, Size{256, 256}}) {
        wkoenc::PlaneLayout layout;
        std::string error;
        ASSERT_TRUE(wkoenc::makePlaneLayout(s.width, s.height, 0, &layout, &error)) << error;
        const int32_t W = layout.planeWidth, H = layout.planeHeight;
        const std::vector<int16_t> plane = randomSamples(size_t(W) * H, 3);
        std::vector<int16_t> sequence(plane.size()), back(plane.size(), 0);
        wkoenc::gatherCoefficients(layout, plane.data(), sequence.data());
        // The maps get plane and picture size for each axis, because the two differ when the
        // picture is padded.
        int32_t** lists = buildBandMaps(W, s.width, H, s.height, layout.levels);
        scatterCoefficients(back.data(), sequence.data(), lists, W, H, layout.levels);
        freeBandMaps(lists, layout.levels);
        EXPECT_EQ(back, plane) << s.width << " x " << s.height;
    }
}

TEST(CoefficientOrder, GroupsCoverTheSequenceWithTheHeadersBaseExponent) {
    // groups is the number asked for, 0 leaving the choice to makePlaneLayout; baseExponent is the
    // value expected back.
    struct Case {
        int32_t width, height, groups, baseExponent;
    };
    // 256 x 256 in 4 groups is the intro's own pictures' layout: v = 11, 1024 values
    // in group 0. The default cuts at every level.
    const Case cases[] = {{256, 256, 4, 11}, {256, 256, 0, 1}, {200, 100, 0, 2},
                          {1, 1, 0, 1},      {2, 64, 0, 8},    {512, 8, 0, 7}};
    for (const Case& c : cases) {
        wkoenc::PlaneLayout layout;
        std::string error;
        ASSERT_TRUE(wkoenc::makePlaneLayout(c.width, c.height, c.groups, &layout, &error));
        EXPECT_EQ(layout.baseExponent, c.baseExponent) << c.width << " x " << c.height;
        // The running total checks two things: each group starts where the one before ended, with
        // no gap or overlap, and the last one ends at the sample count.
        int64_t covered = 0;
        for (int32_t g = 0; g < layout.groups; ++g) {
            EXPECT_EQ(layout.groupStart(g), covered);
            covered += layout.groupCount(g);
        }
        EXPECT_EQ(covered, layout.sampleCount());
    }
}

// The rate-distortion weights must predict what an error in one coefficient does to
// the decoded plane.
TEST(CoefficientOrder, WeightsPredictTheSquaredErrorAfterTheInverseTransform) {
    wkoenc::PlaneLayout layout;
    std::string error;
    ASSERT_TRUE(wkoenc::makePlaneLayout(128, 128, 0, &layout, &error));
    const int32_t W = 128, H = 128;
    int32_t** lists = buildBandMaps(W, W, H, H, layout.levels);
    const int32_t probes[] = {0, 3, 20, 100, 700, 3000, 9000, 14000};  // coarse to fine
    for (int32_t t : probes) {
        std::vector<int16_t> sequence(size_t(W) * H, 0), plane(sequence.size());
        // Large enough that the rounding of the integer inverse stays small beside it, yet far
        // from the 16-bit limits, where wrapping would spoil the ratio.
        const int32_t amplitude = 400;
        sequence[t] = amplitude;
        scatterCoefficients(plane.data(), sequence.data(), lists, W, H, layout.levels);
        ASSERT_TRUE(inverseTransform(plane.data(), W, H, layout.levels));
        double energy = 0;
        for (int16_t v : plane) energy += double(v) * v;
        // Energy grows with the square of the amplitude, so a weight of 2 predicts 2 * 160000 =
        // 320000, and the test accepts about 288000 to 352000.
        const double predicted = layout.weight[t] * amplitude * amplitude;
        EXPECT_NEAR(energy / predicted, 1.0, 0.1) << "coefficient " << t;
    }
    freeBandMaps(lists, layout.levels);
}

}  // namespace
