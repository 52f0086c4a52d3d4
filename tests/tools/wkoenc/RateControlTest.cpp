// The rate-distortion choices: each hull point must be what the decoder really gets
// back for that many bits, and the budget search must fill the budget well.
#include "GroupEncoder.h"
#include "RateControl.h"
#include "TestSupport.h"
#include "WkoGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using wkoencTest::ByteSink;

using wkoenc::GroupCoding;

TEST(RateControl, HullPointsAreWhatTheDecoderGetsBackForTheirBits) {
    const int32_t count = 3000;
    const std::vector<int16_t> coefficients = wkoencTest::bandLike(count, 11, 9);
    std::vector<float> weights(count);
    // Weights cycle through 0.5, 1.5 and 2.5, so a distortion computed without them would not
    // match the one measured below.
    for (int32_t i = 0; i < count; ++i) weights[i] = 0.5f + float(i % 3);
    const std::vector<GroupCoding> plain =
        wkoenc::groupCodings(coefficients.data(), weights.data(), count);
    // With lowered values at the slope of the hull's middle edge.
    const size_t middle = plain.size() / 2;
    // Distortion removed per extra bit: falling from 900 to 500 for 100 more bits gives a slope of
    // 4. The hull needs at least two points here, or middle - 1 would be out of range.
    const double slope = (plain[middle - 1].distortion - plain[middle].distortion) /
                         double(plain[middle].bits - plain[middle - 1].bits);
    const std::vector<GroupCoding> lowered = wkoenc::withLoweredValues(
        plain, coefficients.data(), weights.data(), count, {slope, slope / 2});
    // Without a lowered point in the second hull, the loop below would check nothing about
    // lowering.
    ASSERT_TRUE(std::any_of(lowered.begin(), lowered.end(),
                            [](const GroupCoding& c) { return c.loweringSlope > 0; }));
    for (const std::vector<GroupCoding>* hull : {&plain, &lowered}) {
        SCOPED_TRACE(hull == &plain ? "plain" : "lowered");
        ASSERT_GE(hull->size(), 4u);
        // The cheapest point codes no passes: every value decodes as zero and only the four-bit
        // pass count is written.
        EXPECT_EQ(hull->front().passes, 0);
        EXPECT_EQ(hull->front().bits, 4);
        EXPECT_EQ(hull->back().distortion, 0.0);  // exponent 0 keeps everything
        for (size_t i = 0; i < hull->size(); ++i) {
            const GroupCoding& c = (*hull)[i];
            // Each further point must cost more bits and remove some distortion; otherwise a
            // neighbour would make it pointless.
            if (i > 0) {
                EXPECT_GT(c.bits, (*hull)[i - 1].bits);
                EXPECT_LT(c.distortion, (*hull)[i - 1].distortion);
            }
            std::vector<int16_t> values(count);
            // Rebuilds the values this point stands for, including any lowering, so that the real
            // encoder can confirm the claimed bit count exactly.
            wkoenc::codingValues(coefficients.data(), weights.data(), count, c, values.data());
            ByteSink sink;
            ASSERT_TRUE(wkoenc::encodeGroup(values.data(), count, c.passes, c.exponent, sink));
            EXPECT_EQ(sink.total, c.bits);

            std::vector<int16_t> decoded(count);
            BitStream* stream = openBitStream(sink.bytes.data(), "rm", sink.total);
            decodeGroup(decoded.data(), count, 0, stream);
            closeBitStream(stream, nullptr);
            double distortion = 0;
            for (int32_t j = 0; j < count; ++j) {
                // The decoder has already applied the exponent, so its output compares directly
                // with the original coefficients, not with the quantised values.
                const double e = double(coefficients[j]) - decoded[j];
                distortion += weights[j] * e * e;
            }
            // The tolerance is relative for large sums but stays at 1e-6 when the distortion is 0,
            // as at the last point.
            EXPECT_NEAR(distortion, c.distortion, 1e-6 * (1 + distortion)) << "point " << i;
        }
    }
}

TEST(RateControl, BudgetChoiceFitsIsSaturatedAndBeatsEverySlopeThatFits) {
    std::vector<std::vector<GroupCoding>> hulls;
    // Groups differ in size (500, 1000 or 2000), scale (2 to 32) and weight (1 to 6), so a good
    // choice has to divide the bits unevenly.
    for (uint32_t g = 0; g < 6; ++g) {
        const int32_t count = 500 << (g % 3);
        const std::vector<int16_t> c = wkoencTest::bandLike(count, g, 2 + 6 * int32_t(g));
        const std::vector<float> weights(count, 1.0f + float(g));
        hulls.push_back(wkoenc::groupCodings(c.data(), weights.data(), count));
    }
    const int64_t fixedBits = 40;
    // A choice holds one index per group into that group's hull; the fixed bits count towards the
    // total as well.
    auto bitsOf = [&](const std::vector<int32_t>& choice) {
        int64_t total = fixedBits;
        for (size_t g = 0; g < hulls.size(); ++g) total += hulls[g][choice[g]].bits;
        return total;
    };
    auto distortionOf = [&](const std::vector<int32_t>& choice) {
        double total = 0;
        for (size_t g = 0; g < hulls.size(); ++g) total += hulls[g][choice[g]].distortion;
        return total;
    };

    std::vector<int32_t> choice;
    // Six groups at their four-bit minimum plus 40 fixed bits need 64, so 63 must be refused. The
    // loop starts at 64, which fits exactly.
    EXPECT_FALSE(wkoenc::chooseForBudget(hulls, fixedBits, fixedBits + 6 * 4 - 1, &choice));
    for (int64_t budget : {64, 500, 2000, 5000, 12000, 30000, 100000}) {
        ASSERT_TRUE(wkoenc::chooseForBudget(hulls, fixedBits, budget, &choice));
        const int64_t used = bitsOf(choice);
        EXPECT_LE(used, budget);
        // Moving any single group one point up must break the budget: with 480 bits used, a step
        // costing 30 more is too much for 500. Groups already at their last point have no next
        // step and are skipped.
        for (size_t g = 0; g < hulls.size(); ++g)
            if (size_t(choice[g]) + 1 < hulls[g].size()) {
                EXPECT_GT(used + hulls[g][choice[g] + 1].bits - hulls[g][choice[g]].bits, budget)
                    << "group " << g << " could still have been improved, budget " << budget;
            }
        // Sweeps the slope geometrically over nine decades. Choices above the budget are left out,
        // since they may reach a lower distortion simply by spending more.
        for (double lambda = 1e-3; lambda < 1e6; lambda *= 1.5) {
            const std::vector<int32_t> bySlope = wkoenc::chooseForSlope(hulls, lambda);
            if (bitsOf(bySlope) <= budget) {
                // The small margin absorbs rounding in the two sums.
                EXPECT_LE(distortionOf(choice), distortionOf(bySlope) + 1e-9) << budget;
            }
        }
    }
}

}  // namespace
