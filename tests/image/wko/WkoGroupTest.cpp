// Coefficient groups and dequantisation.
#include "WkoFixtures.h"
#include "WkoGroup.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using wkoTest::BitWriter;

std::vector<int16_t> decode(const std::vector<uint8_t>& bytes, int32_t bits, int32_t count,
                            int32_t* result = nullptr, int32_t* nextBit = nullptr) {
    BitStream* s = openBitStream(bytes.data(), "rm", bits);
    std::vector<int16_t> values(static_cast<size_t>(count), 77);
    int32_t r = decodeGroup(values.data(), count, 0, s);
    if (result) *result = r;
    if (nextBit) *nextBit = readBits(s, 1);
    closeBitStream(s, nullptr);
    return values;
}

TEST(WkoGroup, WorkedExampleNineteenBits) {
    // P = 2, e = 0; pass 0: run, hit r = 0 at position 1 (sign +), runs of 1 and 2;
    // pass 1: run, hit r = 1 at position 3 (sign -), refinement 1 for position 1.
    struct Case { std::vector<uint8_t> bytes; std::vector<int16_t> expected; };
    const Case cases[] = {
        {{0x20, 0x41, 0xE0}, {0, 3, 0, -1}},
        {{0x22, 0x41, 0xE0}, {0, 14, 0, -6}},  // exponent field 0010: step 4
    };
    for (const Case& c : cases) {
        int32_t result = 0;
        EXPECT_EQ(decode(c.bytes, 19, 4, &result), c.expected);
        EXPECT_EQ(result, 4);
    }
}

TEST(WkoGroup, ZeroPassesReadsFourBitsAndClearsTheGroup) {
    BitWriter w;
    w.putText("0000 1");
    int32_t result = -1;
    int32_t next = 0;
    std::vector<int16_t> values = decode(w.bytes(), w.bitCount(), 5, &result, &next);
    EXPECT_EQ(values, std::vector<int16_t>(5, 0));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(next, 1);  // the marker right after the passes field
}

TEST(WkoGroup, MissingArgumentsReadNothing) {
    uint8_t bytes[] = {0xFF};
    BitStream* s = openBitStream(bytes, "rm", 8);
    int16_t values[2] = {5, 5};
    EXPECT_EQ(decodeGroup(values, 0, 0, s), 0);
    EXPECT_EQ(decodeGroup(nullptr, 2, 0, s), 0);
    EXPECT_EQ(decodeGroup(values, 2, 0, nullptr), 0);
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(readBits(s, 8), 0xFF);
    closeBitStream(s, nullptr);
}

TEST(WkoGroup, HitBeyondTheGroupMarksNothingAndReadsNoSign) {
    // Four values, P = 1: runs of 1 and 2 raise k to 2, then a hit with r = 3 points
    // past the last insignificant position. The bit after it must still be unread.
    BitWriter w;
    w.putText("0001 0000  0 0 1 11  1");
    int32_t next = 0;
    EXPECT_EQ(decode(w.bytes(), w.bitCount(), 4, nullptr, &next), std::vector<int16_t>(4, 0));
    EXPECT_EQ(next, 1);
}

TEST(WkoGroup, RandomBitsStayInsideTheGroup) {
    // Random bodies hit past the end all the time; guards around the group catch a
    // stray write even without a sanitizer.
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        const int32_t count = 1 + static_cast<int32_t>(rng() % 700);
        std::vector<uint8_t> bytes(1 + rng() % 400);
        for (auto& b : bytes) b = static_cast<uint8_t>(rng());
        const int16_t guard = 0x5A5A;
        std::vector<int16_t> values(static_cast<size_t>(count) + 32, guard);
        BitStream* s = openBitStream(bytes.data(), "rm", static_cast<int32_t>(bytes.size() * 8));
        decodeGroup(values.data() + 16, count, static_cast<int32_t>(rng() % 31), s);
        closeBitStream(s, nullptr);
        for (int i = 0; i < 16; ++i) {
            ASSERT_EQ(values[static_cast<size_t>(i)], guard) << round;
            ASSERT_EQ(values[values.size() - 1 - static_cast<size_t>(i)], guard) << round;
        }
    }
}

TEST(WkoGroup, ReferenceCodedGroupsDecodeToTheirValues) {
    // Sparse and dense groups over several passes: the cursor must step over
    // positions that became significant earlier, and k must carry across passes.
    std::mt19937 rng(99);
    for (int round = 0; round < 200; ++round) {
        const int32_t count = 1 + static_cast<int32_t>(rng() % 3000);
        const int32_t density = 1 + static_cast<int32_t>(rng() % 100);
        const int32_t maxBits = 1 + static_cast<int32_t>(rng() % 14);
        const int32_t e = static_cast<int32_t>(rng() % 5);
        std::vector<int32_t> quantised(static_cast<size_t>(count), 0);
        for (auto& v : quantised) {
            if (static_cast<int32_t>(rng() % 100) >= density) continue;
            v = static_cast<int32_t>(rng() % (1u << maxBits));
            if (rng() & 1) v = -v;
        }
        BitWriter w;
        wkoTest::encodeGroup(w, quantised, e);
        w.put(1, 1);  // a marker after the group
        int32_t next = 0;
        std::vector<int16_t> values = decode(w.bytes(), w.bitCount(), count, nullptr, &next);
        const int32_t q = 1 << e;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t v = quantised[static_cast<size_t>(i)];
            const int32_t expected = q < 2 || v == 0 ? v : (v > 0 ? v * q + q / 2 : v * q - q / 2);
            ASSERT_EQ(values[static_cast<size_t>(i)], static_cast<int16_t>(expected)) << round << " at " << i;
        }
        ASSERT_EQ(next, 1) << "group consumed a different number of bits, round " << round;
    }
}

TEST(WkoDequantise, ReconstructsAtTheMiddleOfEachStep) {
    struct Case { int32_t q; int16_t in; int16_t out; };
    const Case cases[] = {
        {4, 3, 14},   {4, -1, -6},  {4, 0, 0},    {1, 9, 9},     {0, -9, -9},
        {2, 1, 3},    {16, -7, -120},
        // Beyond 16 bits the 32-bit product wraps and only its low 16 bits remain.
        {32768, 16383, 9830}, {32768, -16383, -9830}, {1024, 100, -28160},
    };
    for (const Case& c : cases) {
        int16_t v = c.in;
        dequantise(&v, 1, c.q);
        EXPECT_EQ(v, c.out) << c.q << " x " << c.in;
    }
}

}  // namespace
