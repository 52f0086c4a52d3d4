// Whole pictures through encodePicture and the intro's decodeWko.
#include "BitStream.h"
#include "PictureCompare.h"
#include "TestSupport.h"
#include "WkoEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

using wkoenc::EncoderSettings;
using wkoenc::Picture;

// Encodes generated pictures with encodePicture, decodes the streams again and compares samples,
// sizes, header fields or PSNR with what the settings promise. The helpers encode and decode carry
// most round trips and record a failure without ending the test; tests that expect a refusal call
// encodePicture directly to see its result and message. The settings select quality, a byte
// budget, colour planes or a group count. Several tests walk their cases in a fixed order and
// compare with the previous one, so the order of those lists matters.
std::vector<uint8_t> encode(const Picture& picture, const EncoderSettings& settings) {
    std::vector<uint8_t> stream;
    std::string error;
    EXPECT_TRUE(wkoenc::encodePicture(picture, settings, &stream, &error)) << error;
    return stream;
}

// A stream that does not decode is recorded as a failure and gives a default Picture, so callers
// that index samples should assert the sizes first.
Picture decode(const std::vector<uint8_t>& stream) {
    Picture decoded;
    EXPECT_TRUE(wkoenc::decodeToPicture(stream, &decoded));
    return decoded;
}

// Quality 100 is not enough by itself: the conversion to YCbCr rounds, so the planes must stay R,
// G, B for an exact round trip.
EncoderSettings lossless() {
    EncoderSettings s;
    s.quality = 100;
    s.ycbcr = false;
    return s;
}

TEST(Encoder, LosslessRoundTripForAssortedSizes) {
    struct Size {
        int32_t width, height;
    };
    // Powers of two and padded sizes, square and not, down to single rows and columns.
    const Size sizes[] = {{1, 1},   {1, 7},   {7, 1},   {2, 2},    {3, 5},   {4, 4},
                          {16, 16}, {17, 9},  {64, 32}, {33, 65},  {100, 37}, {255, 1},
                          {1, 300}, {128, 4}, {5, 128}, {256, 256}};
    for (const Size s : sizes)
        for (int32_t channels : {1, 3}) {
            const Picture picture = wkoencTest::testPicture(s.width, s.height, channels, 5, 40);
            const Picture decoded = decode(encode(picture, lossless()));
            // Sizes are asserted before the samples, because the sample list alone cannot tell a 1
            // x 7 picture from a 7 x 1 one.
            ASSERT_EQ(decoded.width, s.width);
            ASSERT_EQ(decoded.height, s.height);
            ASSERT_EQ(decoded.channels, channels);
            // Comparing inside EXPECT_TRUE keeps a failure from printing the samples, up to 256 x
            // 256 x 3 = 196608 of them.
            EXPECT_TRUE(decoded.samples == picture.samples)
                << s.width << " x " << s.height << " x " << channels;
        }
}

TEST(Encoder, LosslessKeepsExtremeSamplesAndGroupCounts) {
    // Black and white checkers drive the coefficients to their largest magnitudes; a
    // 0 must not come back as a folded negative.
    Picture checkers = wkoencTest::testPicture(64, 64, 1);
    // x ^ y is odd where exactly one of the coordinates is odd: (0,0) and (1,1) are 0, (1,0) and
    // (0,1) are 255.
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) checkers.samples[y * 64 + x] = ((x ^ y) & 1) ? 255 : 0;
    for (int32_t groups = 1; groups <= 7; ++groups) {
        EncoderSettings settings = lossless();
        settings.groups = groups;
        EXPECT_TRUE(decode(encode(checkers, settings)).samples == checkers.samples)
            << groups << " groups";
    }
}

// One more column or row doubles the plane; the pad must not double the stream.
// (A mirrored pad is coded like picture content and costs about twice as much.)
TEST(Encoder, PaddingToTheNextPlaneCostsFewBits) {
    // 128 x 128 fills its plane exactly, so its stream is the measure of the content without any
    // padding.
    const Picture base = wkoencTest::testPicture(128, 128, 3, 4, 3);
    EncoderSettings settings;
    settings.quality = 60;
    const size_t baseSize = encode(base, settings).size();
    struct Size {
        int32_t width, height;
    };
    for (const Size s : {Size{129, 128}, Size{128, 129}, Size{129, 129}}) {
        // The same picture with its last column or row repeated.
        Picture grown = base;
        // The sizes are changed by hand, so the samples must be rebuilt to match: encodePicture
        // refuses a picture whose sample count differs from width x height x channels. Column 128
        // reads column 127 through the min, and rows work the same way.
        grown.width = s.width;
        grown.height = s.height;
        grown.samples.clear();
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x)
                for (int32_t c = 0; c < 3; ++c)
                    grown.samples.push_back(base.at(std::min(x, 127), std::min(y, 127), c));
        const std::vector<uint8_t> stream = encode(grown, settings);
        // At 129 x 129 the plane grows to 256 x 256, four times the samples, yet the stream may
        // grow by less than a fifth.
        EXPECT_LT(double(stream.size()), 1.2 * double(baseSize)) << s.width << " x " << s.height;
        EXPECT_GT(wkoenc::psnr(grown, decode(stream)), 33.0);
    }
}

TEST(Encoder, HeaderDescribesPictureAndLayout) {
    struct Case {
        int32_t width, height, channels, groups;
        bool ycbcr;
        // Expected fields: YCbCr flag, size flag, channels - 1, log2 sizes, groups - 1, v.
        std::vector<int32_t> fields;
    };
    // With groups at 0 the encoder chooses: the two such rows expect one group more than the
    // smaller log2 size, 9 for 8 and 8, and 7 for 7 and 6. The last row asks for YCbCr but has a
    // single channel, so its flag is 0.
    const Case cases[] = {
        {256, 256, 3, 4, true, {1, 0, 2, 8, 8, 3, 11}},
        {256, 256, 3, 0, false, {0, 0, 2, 8, 8, 8, 1}},
        {100, 37, 1, 0, true, {0, 1, 99, 36, 0, 7, 6, 6, 2}},
    };
    for (const Case& c : cases) {
        EncoderSettings settings;
        settings.groups = c.groups;
        settings.ycbcr = c.ycbcr;
        const std::vector<uint8_t> stream =
            encode(wkoencTest::testPicture(c.width, c.height, c.channels), settings);
        // The length is given in bits, hence the factor of 8.
        BitStream* s = openBitStream(stream.data(), "rm", int32_t(stream.size() * 8));
        ASSERT_NE(s, nullptr);
        // A braced list is evaluated from left to right, so the two flags are read in stream
        // order.
        std::vector<int32_t> fields = {readBits(s, 1), readBits(s, 1)};
        // The size flag is set when the picture does not fill its plane. Width - 1 and height - 1
        // then follow in 16 bits each: 100 x 37 is stored as 99 and 36.
        if (fields[1] == 1) {
            fields.push_back(readBits(s, 16));
            fields.push_back(readBits(s, 16));
        }
        for (int32_t width : {4, 4, 4, 4, 5}) fields.push_back(readBits(s, width));
        closeBitStream(s, nullptr);
        EXPECT_EQ(fields, c.fields) << c.width << " x " << c.height;
    }
}

TEST(Encoder, LossyQualityStaysWithinPsnrBoundsAndShrinksTheStream) {
    const Picture picture = wkoencTest::testPicture(128, 96, 3, 2, 6);
    struct Case {
        double quality, minPsnr;
    };
    // Quality 100 in YCbCr loses only the colour conversion's rounding.
    const Case cases[] = {{100, 50}, {90, 37}, {75, 34}, {50, 32}, {20, 28}};
    // Lets the first case pass the size comparison, which has no earlier stream to look at.
    size_t previousSize = SIZE_MAX;
    for (const Case& c : cases) {
        EncoderSettings settings;
        settings.quality = c.quality;
        const std::vector<uint8_t> stream = encode(picture, settings);
        const double psnr = wkoenc::psnr(picture, decode(stream));
        EXPECT_GE(psnr, c.minPsnr) << "quality " << c.quality;
        EXPECT_LT(stream.size(), previousSize) << "quality " << c.quality;
        previousSize = stream.size();
    }
}

TEST(Encoder, ByteBudgetIsKeptAndSpent) {
    const Picture picture = wkoencTest::testPicture(128, 128, 3, 3, 8);
    double previousPsnr = 0;
    // Budgets rise, since each must give a strictly higher PSNR than the one before it.
    for (int64_t budget : {300, 1000, 2000, 4000, 8000, 16000}) {
        EncoderSettings settings;
        settings.maxBytes = budget;
        const std::vector<uint8_t> stream = encode(picture, settings);
        EXPECT_LE(int64_t(stream.size()), budget);
        // At least nine tenths must be spent: a budget of 300 allows streams of 270 to 300 bytes.
        EXPECT_GE(int64_t(stream.size()), budget * 9 / 10) << "budget " << budget;
        const double psnr = wkoenc::psnr(picture, decode(stream));
        EXPECT_GT(psnr, previousPsnr) << "budget " << budget;
        previousPsnr = psnr;
    }
}

TEST(Encoder, EveryBudgetIsMetDecodesAndLoweringNeverLoses) {
    struct Case {
        int32_t width, height, channels;
    };
    const Case cases[] = {{1, 1, 1},   {7, 5, 3},    {33, 17, 1},
                          {64, 48, 3}, {100, 60, 3}, {90, 130, 1}};
    for (const Case& c : cases) {
        const Picture picture = wkoencTest::testPicture(c.width, c.height, c.channels, 5, 10);
        EncoderSettings fine;
        fine.quality = 95;
        // The size at quality 95 sets the scale, so the budgets run from far too tight, a
        // sixteenth, to more than enough, three times.
        const int64_t size = int64_t(encode(picture, fine).size());
        for (int64_t part : {size / 16, size / 6, size / 3, size * 2 / 3, size, size * 3}) {
            const int64_t budget = std::max<int64_t>(part, 1);  // 0 would mean no budget
            SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.channels
                                            << ", budget " << budget);
            EncoderSettings settings;
            settings.maxBytes = budget;
            std::vector<uint8_t> stream;
            std::string error;
            if (!wkoenc::encodePicture(picture, settings, &stream, &error)) {
                // Only a budget below the all-zero stream may be refused.
                EXPECT_NE(error.find("cannot be coded in"), std::string::npos) << error;
                // A refusal is accepted only for tiny budgets, such as those that small pictures
                // like 1 x 1 lead to; from 16 bytes up it is a failure.
                EXPECT_LT(budget, 16);
                continue;
            }
            EXPECT_LE(int64_t(stream.size()), budget);
            const double psnr = wkoenc::psnr(picture, decode(stream));
            // Encodes again under the same budget with lowering switched off, as the baseline that
            // the first result must not fall below.
            settings.lowerValues = false;
            const std::vector<uint8_t> plain = encode(picture, settings);
            EXPECT_LE(int64_t(plain.size()), budget);
            // The small allowance is for floating-point rounding when both streams give the same
            // quality.
            EXPECT_GE(psnr, wkoenc::psnr(picture, decode(plain)) - 1e-9);
        }
    }
}

TEST(Encoder, SameInputGivesTheSameBytesEveryTime) {
    const Picture first = wkoencTest::testPicture(96, 80, 3, 7, 9);
    const Picture other = wkoencTest::testPicture(50, 70, 1, 8, 4);
    EncoderSettings byBudget, byQuality;
    byBudget.maxBytes = 1500;
    byQuality.quality = 60;
    // Both ways of choosing the quantisation are tried, the search for a budget and the fixed
    // quality.
    for (const EncoderSettings& settings : {byBudget, byQuality}) {
        const std::vector<uint8_t> once = encode(first, settings);
        encode(other, settings);  // nothing carries over from one picture to the next
        EXPECT_EQ(encode(first, settings), once);
    }
}

// The tool's stop: a set flag ends the encode in any mode with "stopped" and the
// stream untouched; an unset one changes no byte.
TEST(Encoder, ACancelFlagStopsTheEncodeAndAnUnsetOneChangesNothing) {
    const Picture picture = wkoencTest::testPicture(96, 80, 3, 7, 9);
    EncoderSettings budget;
    budget.maxBytes = 1500;
    for (const EncoderSettings& mode : {EncoderSettings(), budget, lossless()}) {
        std::atomic<int> flag{0};
        EncoderSettings settings = mode;
        // The settings hold only a pointer, so the flag must outlive the encode calls that use
        // them.
        settings.cancel = &flag;
        // mode is the same settings without a flag, so equal bytes show that watching the flag
        // leaves the result alone.
        EXPECT_EQ(encode(picture, settings), encode(picture, mode));

        // Any non-zero value counts as a stop. It is set before the call, so the encode must
        // notice a request that is already there.
        flag = 2;
        // Marker bytes: a stopped encode must neither clear nor extend the caller's stream.
        std::vector<uint8_t> stream = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(wkoenc::encodePicture(picture, settings, &stream, &error));
        EXPECT_EQ(error, "was not coded: stopped");
        EXPECT_EQ(stream, (std::vector<uint8_t>{1, 2, 3}));
    }
}

TEST(Encoder, RefusesWhatTheFormatOrTheDecoderCannotHold) {
    struct Case {
        const char* name;
        Picture picture;
        EncoderSettings settings;
        const char* message;
    };
    EncoderSettings tooManyGroups;
    // One more than a 256 x 256 plane takes; the message names the range 1 to 9.
    tooManyGroups.groups = 10;
    EncoderSettings tinyBudget;
    tinyBudget.maxBytes = 5;
    Picture tooWide = wkoencTest::testPicture(1, 1, 1);
    tooWide.width = 40000;
    // Resized to match the new width, so the refusal comes from the size and not from a wrong
    // sample count.
    tooWide.samples.assign(40000, 0);
    Picture tooManySamples = wkoencTest::testPicture(1, 1, 1);
    // One column past 8192 doubles the plane's width. The sample list again matches the picture,
    // 8193 x 8192 samples, and the case table below holds a copy of it.
    tooManySamples.width = 8193;  // an 16384 x 8192 plane: 2^27 samples
    tooManySamples.height = 8192;
    tooManySamples.samples.assign(size_t(8193) * 8192, 0);
    Picture mismatched = wkoencTest::testPicture(4, 4, 3);
    // Leaves 47 samples where 4 x 4 x 3 = 48 are needed.
    mismatched.samples.pop_back();
    const Case cases[] = {
        {"too wide", tooWide, EncoderSettings(), "is 40000 x 1 pixels"},
        {"too many samples", tooManySamples, EncoderSettings(), "is too large"},
        {"too many groups", wkoencTest::testPicture(256, 256, 3), tooManyGroups,
         "1 to 9 groups"},
        {"budget too small", wkoencTest::testPicture(64, 64, 3), tinyBudget,
         "cannot be coded in 5 bytes"},
        {"samples missing", mismatched, EncoderSettings(), "is not a picture"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> stream = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(wkoenc::encodePicture(c.picture, c.settings, &stream, &error)) << c.name;
        // Only a part of the message is looked for, so the wording around it may change without
        // breaking this test.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
