// Lowering quantised values where the group coder's bits saved outweigh the error:
// small planes whose right choice is known from the coder's exact sizes, and groups
// like real bands where the lowering must never make rate + lambda x distortion worse.
#include "GroupEncoder.h"
#include "RateControl.h"
#include "RdoQuantiser.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using wkoenc::groupBits;
using wkoenc::lowerWherePays;
using wkoenc::passesNeeded;

struct Span {
    int32_t from, to, value;  // positions from..to (inclusive) get value
};

// One group of exponent 0 (coefficients = values) with a single value that can lose a
// bit plane; every other value is 0 or not a power of two.
struct KnownCase {
    const char* name;
    std::vector<Span> spans;  // applied in order on 64 zeros
    int32_t candidate;        // the one power-of-two magnitude
    float candidateWeight;
    double lambda;
    bool lowered;
};

const KnownCase kKnownCases[] = {
    // A 1 far from any other value in the last pass: lowering it to 0 removes a whole
    // run code and its sign for one unit of error.
    {"lone 1 saves its run code", {{0, 0, 5}, {40, 40, 1}}, 40, 1.0f, 4.0, true},
    // The same, but its error weighs more than the bits are worth.
    {"lone 1 with a heavy weight", {{0, 0, 5}, {40, 40, 1}}, 40, 100.0f, 4.0, false},
    // A lone 4 in pass 1 whose lowering to 3 moves it into a dense run of 3s in pass 2:
    // its isolated run code goes, a cheap one comes, and a refinement bit goes.
    {"lone 4 joins a run of 3s", {{0, 0, 9}, {10, 50, 3}, {30, 30, 4}}, 30, 1.0f, 4.0, true},
    // A 2 inside a dense run of 3s (all significant in the same pass): taking it out
    // of the run saves nothing, and in the last pass it becomes a lone hit. No slope
    // pays for that.
    {"2 in a run of 3s would become lone", {{0, 0, 5}, {10, 50, 3}, {30, 30, 2}}, 30, 1.0f, 1e6,
     false},
    // No slope, no lowering: quality 100 and --lossless stay exact.
    {"slope 0 keeps everything", {{0, 0, 5}, {40, 40, 1}}, 40, 1.0f, 0.0, false},
};

TEST(Lowering, KnownChoicesAgreeWithTheCodersExactBits) {
    const int32_t count = 64;
    for (const KnownCase& c : kKnownCases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> values(count, 0);
        for (const Span& s : c.spans)
            for (int32_t i = s.from; i <= s.to; ++i) values[i] = int16_t(s.value);
        std::vector<float> weights(count, 1.0f);
        weights[c.candidate] = c.candidateWeight;
        const int32_t passes = passesNeeded(values.data(), count);
        const int32_t magnitude = values[c.candidate];

        std::vector<int16_t> result = values;
        const int32_t lowered = lowerWherePays(values.data(), weights.data(), count, passes, 0,
                                               c.lambda, result.data());

        std::vector<int16_t> expected = values;
        if (c.lowered) expected[c.candidate] = int16_t(magnitude - 1);
        EXPECT_EQ(result, expected);
        EXPECT_EQ(lowered, c.lowered ? 1 : 0);

        // The table's expectation is the one the exact sizes give.
        std::vector<int16_t> candidate = values;
        candidate[c.candidate] = int16_t(magnitude - 1);
        const int64_t saved = groupBits(values.data(), count, passes, 0) -
                              groupBits(candidate.data(), count, passes, 0);
        EXPECT_EQ(c.lowered, c.candidateWeight * 1.0 < c.lambda * double(saved))
            << "exact bits saved: " << saved;
    }
}

double lagrangian(const std::vector<int16_t>& coefficients, const std::vector<float>& weights,
                  const std::vector<int16_t>& values, int32_t exponent, double lambda) {
    const int32_t count = int32_t(values.size());
    double distortion = 0;
    for (int32_t i = 0; i < count; ++i) {
        const double e = coefficients[i] - wkoenc::reconstruct(values[i], exponent);
        distortion += double(weights[i]) * e * e;
    }
    const int32_t passes = passesNeeded(values.data(), count);
    return distortion + lambda * double(groupBits(values.data(), count, passes, exponent));
}

TEST(Lowering, NeverRaisesRatePlusLambdaTimesDistortionOnBandLikeGroups) {
    const int32_t count = 4000;
    for (uint32_t seed = 1; seed <= 4; ++seed)
        for (double scale : {0.6, 2.0, 9.0})
            for (int32_t exponent : {0, 1, 3})
                for (double lambdaPerStep : {0.05, 0.3, 2.0}) {
                    SCOPED_TRACE(testing::Message() << "seed " << seed << " scale " << scale
                                                    << " exponent " << exponent << " lambda "
                                                    << lambdaPerStep);
                    const std::vector<int16_t> c = wkoencTest::bandLike(count, seed, scale * (1 << exponent));
                    std::vector<float> weights(count);
                    for (int32_t i = 0; i < count; ++i) weights[i] = 0.5f + float(i % 5) / 4;
                    // A slope in units of the squared step, so that every exponent sees
                    // the same trade.
                    const double lambda = lambdaPerStep * double(1 << exponent) * (1 << exponent);
                    std::vector<int16_t> plain(count);
                    wkoenc::quantise(c.data(), count, exponent, 4, plain.data());
                    std::vector<int16_t> lowered = plain;
                    lowerWherePays(c.data(), weights.data(), count,
                                   passesNeeded(plain.data(), count), exponent, lambda,
                                   lowered.data());
                    for (int32_t i = 0; i < count; ++i) {
                        // A power of two may lose one, and a 2 that became 1 may
                        // become 0 in the last pass.
                        const int32_t before = std::abs(plain[i]), after = std::abs(lowered[i]);
                        ASSERT_TRUE(after == before ||
                                    (after == before - 1 && (before & (before - 1)) == 0) ||
                                    (before == 2 && after == 0))
                            << "position " << i << ": " << before << " became " << after;
                        ASSERT_TRUE(after == 0 || (lowered[i] < 0) == (plain[i] < 0)) << i;
                    }
                    EXPECT_LE(lagrangian(c, weights, lowered, exponent, lambda),
                              lagrangian(c, weights, plain, exponent, lambda));
                }
}

}  // namespace
