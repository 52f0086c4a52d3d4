// Streams that are not hand-made: valid headers followed by random bodies. Missing
// bits read as 0, so every such stream decodes; random hits often point beyond
// their group, which must stay harmless. Checked against what must hold whatever
// the body: the size and channels the header gives, determinism, and (in the
// sanitizer build) no invalid access.
#include "WkoDecoder.h"
#include "WkoFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using wkoTest::BitWriter;
using wkoTest::HeaderFields;

struct Shape {
    int32_t width, height;  // 0: as large as the plane
    int32_t channels, log2W, log2H, groups, baseExponent;
};

// Exact coverage, groups short of the plane, tiny and lopsided planes.
const Shape shapes[] = {
    {0, 0, 3, 8, 8, 4, 11},   {0, 0, 1, 5, 5, 3, 7},    {200, 100, 3, 8, 7, 4, 10},
    {10, 5, 2, 4, 3, 2, 6},   {0, 0, 4, 3, 3, 4, 1},    {1, 1, 1, 0, 0, 1, 1},
    {0, 0, 3, 1, 7, 2, 7},    {0, 0, 5, 6, 2, 1, 9},    {17, 3, 1, 9, 2, 5, 3},
    {0, 0, 3, 6, 6, 2, 5},    {33, 65, 16, 6, 7, 1, 14}, {0, 0, 1, 10, 10, 11, 1},
};

std::vector<uint8_t> randomStream(const Shape& s, bool ycbcr, size_t bodyBytes, std::mt19937& rng) {
    BitWriter w;
    HeaderFields h;
    h.ycbcr = ycbcr;
    h.width = s.width;
    h.height = s.height;
    h.channels = s.channels;
    h.log2Width = s.log2W;
    h.log2Height = s.log2H;
    h.groups = s.groups;
    h.baseExponent = s.baseExponent;
    wkoTest::writeHeader(w, h);
    for (size_t i = 0; i < bodyBytes; ++i) w.put(rng() & 0xFF, 8);
    return w.bytes();
}

using wkoTest::decodeBytes;

TEST(WkoRandomStreams, DecodeToTheHeadersShapeAndRepeat) {
    std::mt19937 rng(2024);
    for (const Shape& s : shapes) {
        for (int round = 0; round < 12; ++round) {
            const bool ycbcr = (round & 1) != 0;
            const size_t body = round < 2 ? 0 : static_cast<size_t>(rng() % (round < 8 ? 64 : 20000));
            const std::vector<uint8_t> bytes = randomStream(s, ycbcr, body, rng);
            auto first = decodeBytes(bytes);
            ASSERT_TRUE(first) << "shape " << (&s - shapes) << " round " << round;
            EXPECT_EQ(first->width, s.width ? s.width : 1 << s.log2W);
            EXPECT_EQ(first->height, s.height ? s.height : 1 << s.log2H);
            EXPECT_EQ(first->bitsPerPixel, 8 * s.channels);
            auto second = decodeBytes(bytes);
            ASSERT_TRUE(second);
            const size_t n = static_cast<size_t>(first->width) * first->height * s.channels;
            ASSERT_EQ(0, std::memcmp(first->pixels, second->pixels, n)) << "not deterministic";
        }
    }
}

TEST(WkoRandomStreams, AnyPrefixOfAStreamDecodes) {
    std::mt19937 rng(77);
    const Shape s = {0, 0, 3, 6, 6, 3, 9};
    const std::vector<uint8_t> bytes = randomStream(s, true, 3000, rng);
    for (size_t size = 5; size < bytes.size(); size += 1 + rng() % 97) {
        auto image = decodeBytes(bytes, nullptr, static_cast<int64_t>(size));
        ASSERT_TRUE(image) << size;
        EXPECT_EQ(image->width, 64);
    }
}

TEST(WkoRandomStreams, RandomHeadersAreRefusedOrDecodedByTheFormatsRules) {
    // Header fields drawn across their valid and invalid ranges; what must happen
    // follows from the format's rules alone.
    std::mt19937 rng(5);
    for (int round = 0; round < 2000; ++round) {
        Shape s;
        const bool sized = rng() & 1;
        s.log2W = static_cast<int32_t>(rng() % 8);
        s.log2H = static_cast<int32_t>(rng() % 8);
        s.width = sized ? 1 + static_cast<int32_t>(rng() % 160) : 0;
        s.height = sized ? 1 + static_cast<int32_t>(rng() % 160) : 0;
        s.channels = 1 + static_cast<int32_t>(rng() % 5);
        s.groups = 1 + static_cast<int32_t>(rng() % 6);
        s.baseExponent = static_cast<int32_t>(rng() % 18);
        const std::vector<uint8_t> bytes = randomStream(s, rng() & 1, rng() % 300, rng);

        const int64_t planeW = int64_t(1) << s.log2W, planeH = int64_t(1) << s.log2H;
        const int64_t end = s.baseExponent ? (int64_t(1) << (s.baseExponent - 1)) << (2 * (s.groups - 1)) : 0;
        WkoStatus expected = wkoOk;
        if (s.baseExponent == 0) expected = wkoNoBaseCount;
        else if (s.width > planeW || s.height > planeH) expected = wkoPictureLargerThanPlane;
        else if (end > planeW * planeH) expected = wkoGroupsPastPlane;

        WkoStatus status = wkoOk;
        std::unique_ptr<Image> image(
            decodeWkoWithStatus(bytes.data(), static_cast<int32_t>(bytes.size()), false, &status));
        ASSERT_EQ(status, expected) << "round " << round << ": " << wkoStatusText(status);
        ASSERT_EQ(image != nullptr, expected == wkoOk);
        if (image) {
            EXPECT_EQ(image->width, sized ? s.width : planeW);
            EXPECT_EQ(image->height, sized ? s.height : planeH);
            EXPECT_EQ(image->bitsPerPixel, 8 * s.channels);
        }
    }
}

}  // namespace
