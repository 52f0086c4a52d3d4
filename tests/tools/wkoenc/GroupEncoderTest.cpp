// The group coder against the decoder's decodeGroup: exact bits for the format's
// worked example, and round trips that must consume exactly the bits written.
#include "GroupEncoder.h"
#include "RateControl.h"
#include "TestSupport.h"
#include "WkoGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using wkoencTest::ByteSink;

using wkoenc::BitSink;
using wkoenc::encodeGroup;

// Collects bits as text ("0110...").
class BitText : public BitSink {
public:
    void put(uint32_t bits, int count) override {
        for (int i = count - 1; i >= 0; --i) text += ((bits >> i) & 1) ? '1' : '0';
    }
    std::string text;
};


// Decodes one group from the bits and reports how many bits were left unread
// (negative when the decoder read past them).
std::vector<int16_t> decodeBits(const ByteSink& sink, int32_t count, int32_t* unread) {
    std::vector<int16_t> values(count, 123);
    BitStream* stream = openBitStream(sink.bytes.data(), "rm", sink.total);
    EXPECT_NE(stream, nullptr);
    decodeGroup(values.data(), count, 0, stream);
    *unread = stream->bitsLeft;
    closeBitStream(stream, nullptr);
    return values;
}

TEST(GroupEncoder, WritesTheWorkedExampleBitForBit) {
    // 0, 3, 0, -1 in two passes: a run, a hit at position 1, two runs ending the
    // scan; then a run, a hit with r = 1 (position 3, negative), and the refinement
    // bit of position 1. The exponent field changes only the four bits after P.
    struct Case {
        int32_t exponent;
        const char* bits;
        std::vector<int16_t> decoded;
    };
    const Case cases[] = {
        {0, "0010" "0000" "0100" "0001" "111", {0, 3, 0, -1}},
        {2, "0010" "0010" "0100" "0001" "111", {0, 14, 0, -6}},
    };
    const std::vector<int16_t> values = {0, 3, 0, -1};
    for (const Case& c : cases) {
        BitText text;
        ASSERT_TRUE(encodeGroup(values.data(), 4, 2, c.exponent, text));
        EXPECT_EQ(text.text, c.bits) << "exponent " << c.exponent;

        ByteSink sink;
        ASSERT_TRUE(encodeGroup(values.data(), 4, 2, c.exponent, sink));
        int32_t unread = 0;
        EXPECT_EQ(decodeBits(sink, 4, &unread), c.decoded);
        EXPECT_EQ(unread, 0);
    }
}

// Round trips of value patterns that drive the run exponent through its range: long
// zero stretches (k grows, and the last run overshoots the group's end), clusters
// (k shrinks after hits), full 15-bit magnitudes, and more passes than needed.
TEST(GroupEncoder, DecodeGroupReadsBackEveryPatternAndNoMoreBits) {
    struct Pattern {
        const char* name;
        int32_t count;
        std::function<int16_t(int32_t)> value;
        int32_t extraPasses;
    };
    auto noise = [](int32_t i, uint32_t modulus) {
        return int32_t(wkoencTest::hash32(uint32_t(i) * 2654435761U) % modulus);
    };
    const Pattern patterns[] = {
        {"one value", 1, [](int32_t) { return int16_t(-7); }, 0},
        {"last of many", 5000, [](int32_t i) { return int16_t(i == 4999 ? 5 : 0); }, 0},
        {"first of many", 5000, [](int32_t i) { return int16_t(i == 0 ? -2 : 0); }, 0},
        {"alternating signs", 64, [](int32_t i) { return int16_t(i % 2 ? 1 : -1); }, 0},
        {"sparse", 20000,
         [&](int32_t i) {
             return int16_t(noise(i, 100) == 0 ? noise(i + 7, 200) - 100 : 0);
         },
         0},
        {"dense full range", 3000,
         [&](int32_t i) { return int16_t(noise(i, 65535) - 32767); }, 0},
        {"laplacian-like", 10000,
         [&](int32_t i) {
             const int32_t m = noise(i, 1024);
             const int32_t magnitude = m < 600 ? 0 : m < 900 ? 1 : m < 1000 ? 3 : m;
             return int16_t(noise(i + 1, 2) ? magnitude : -magnitude);
         },
         0},
        {"clusters and gaps", 4096,
         [](int32_t i) { return int16_t((i / 256) % 3 == 0 ? (i % 5) - 2 : 0); }, 0},
        {"more passes than needed", 300, [](int32_t i) { return int16_t(i % 7 - 3); }, 3},
    };
    for (const Pattern& p : patterns) {
        std::vector<int16_t> values(p.count);
        for (int32_t i = 0; i < p.count; ++i) values[i] = p.value(i);
        const int32_t passes = wkoenc::passesNeeded(values.data(), p.count) + p.extraPasses;
        ASSERT_LE(passes, 15) << p.name;
        for (int32_t exponent : {0, 3}) {
            ByteSink sink;
            ASSERT_TRUE(encodeGroup(values.data(), p.count, passes, exponent, sink)) << p.name;
            EXPECT_EQ(sink.total, wkoenc::groupBits(values.data(), p.count, passes, exponent));
            int32_t unread = 0;
            const std::vector<int16_t> decoded = decodeBits(sink, p.count, &unread);
            EXPECT_EQ(unread, 0) << p.name;
            int32_t mismatches = 0;
            for (int32_t i = 0; i < p.count; ++i)
                if (decoded[i] != wkoenc::reconstruct(values[i], exponent)) ++mismatches;
            EXPECT_EQ(mismatches, 0) << p.name << " exponent " << exponent;
        }
    }
}

TEST(GroupEncoder, AllZeroGroupIsFourBitsAndBadArgumentsWriteNothing) {
    const std::vector<int16_t> zeros(50, 0);
    BitText text;
    ASSERT_TRUE(encodeGroup(zeros.data(), 50, 0, 9, text));
    EXPECT_EQ(text.text, "0000");

    const std::vector<int16_t> values = {0, 4, -1};  // needs 3 passes
    struct Refused {
        int32_t passes;
        int32_t exponent;
    };
    for (const Refused r : {Refused{2, 0}, Refused{16, 0}, Refused{3, 16}, Refused{-1, 0}}) {
        BitText refused;
        EXPECT_FALSE(encodeGroup(values.data(), 3, r.passes, r.exponent, refused));
        EXPECT_EQ(refused.text, "");
    }
    const int16_t lowest = -32768;  // its magnitude needs 16 bits, beyond the format
    BitText refused;
    EXPECT_FALSE(encodeGroup(&lowest, 1, 15, 0, refused));
    EXPECT_EQ(refused.text, "");
}

}  // namespace
