// decodeWko end to end over fixture streams: colour conversion, pixel assembly,
// header cases, the channel rule and the refusals.
#include "WkoDecoder.h"
#include "WkoFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using wkoTest::BitWriter;
using wkoTest::HeaderFields;

using wkoTest::decodeBytes;
using wkoTest::pixelsOf;
using wkoTest::samplesStream;

// The expected values round to nearest instead of truncating. For 100, 200, 50 the blue sum is 100
// + 1.772 * 72 = 227.58 and gives 228, while red is 100 - 1.402 * 78 = -9.4 and clamps to 0. A
// change of rounding constant shows up in that row first.
TEST(WkoColour, FixedPointConversion) {
    struct Case { int16_t y, cb, cr, r, g, b; };
    const Case cases[] = {
        {128, 128, 128, 128, 128, 128}, {255, 128, 128, 255, 255, 255}, {0, 128, 128, 0, 0, 0},
        {76, 85, 255, 254, 0, 0},       {255, 128, 255, 255, 164, 255}, {100, 200, 50, 0, 131, 228},
        // The red sum passes 2^31 and wraps negative, so red is 0, not 255.
        {32767, 128, 20000, 0, 255, 255},
        {-300, 128, 128, 0, 0, 0},      {300, 128, 128, 255, 255, 255},
    };
    for (const Case& c : cases) {
        // The outputs start at -1, which no case expects, so a channel that yccToRgb fails to
        // write cannot match by chance.
        int16_t r = -1, g = -1, b = -1;
        EXPECT_EQ(yccToRgb(1, &c.y, &c.cb, &c.cr, &r, &g, &b), 1);
        EXPECT_EQ(r, c.r) << c.y << " " << c.cb << " " << c.cr;
        EXPECT_EQ(g, c.g) << c.y << " " << c.cb << " " << c.cr;
        EXPECT_EQ(b, c.b) << c.y << " " << c.cb << " " << c.cr;
    }
}

// The outputs here are the input arrays themselves, so yccToRgb must read all three samples of a
// pixel before it stores any of them. Writing red over y first, for instance, would spoil the
// green and blue of the same pixel.
TEST(WkoColour, InPlaceAndRefusals) {
    int16_t y[2] = {76, 255}, cb[2] = {85, 128}, cr[2] = {255, 255};
    EXPECT_EQ(yccToRgb(2, y, cb, cr, y, cb, cr), 2);
    EXPECT_EQ((std::vector<int16_t>{y[0], cb[0], cr[0], y[1], cb[1], cr[1]}),
              (std::vector<int16_t>{254, 0, 0, 255, 164, 255}));
    // A refused call returns 0 and leaves the outputs alone. The 9 has to survive a count of zero,
    // a missing input and a missing output, even though in the last case two of the three outputs
    // are valid.
    int16_t out = 9;
    EXPECT_EQ(yccToRgb(0, y, cb, cr, &out, &out, &out), 0);
    EXPECT_EQ(yccToRgb(1, y, nullptr, cr, &out, &out, &out), 0);
    EXPECT_EQ(yccToRgb(1, y, cb, cr, &out, &out, nullptr), 0);
    EXPECT_EQ(out, 9);
}

// The plane is 4 x 2, too small for a transform level, so the coded samples reach assembly
// unchanged. The second coded row comes out first, and each sample becomes its magnitude capped at
// 255: -3 gives 3, while 300 and -300 both give 255.
TEST(WkoAssembly, OneChannelRowsBottomUpWithMagnitudes) {
    HeaderFields h;
    h.log2Width = 2;
    h.log2Height = 1;
    auto image = decodeBytes(samplesStream(h, {{-3, 300, 7, -300, 0, 1, 2, 255}}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->bitsPerPixel, 8);
    EXPECT_EQ(pixelsOf(*image), (std::vector<uint8_t>{0, 1, 2, 255, 3, 255, 7, 255}));
}

TEST(WkoAssembly, SmallPictureInLargePlaneTakesItsCorner) {
    // The plane is 256 x 128 and the picture 200 x 100, so the row stride of the source differs
    // from that of the result. A mix-up of the two shears the image.
    WkoPicture picture = {1, 256, 128, 200, 100, nullptr};
    std::vector<int16_t> plane(256 * 128);
    // The pattern runs from -128 to 127, so no magnitude reaches the 255 cap and each output byte
    // can be traced to its sample.
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 256; ++x) plane[static_cast<size_t>(y * 256 + x)] = static_cast<int16_t>((x * 7 + y * 13) % 256 - 128);
    // The samples belong to the vector and the pointer array to the stack, so assembleImage may
    // only borrow them. The returned image is the caller's to delete.
    int16_t* planes[1] = {plane.data()};
    picture.planes = planes;
    std::unique_ptr<Image> image(assembleImage(&picture));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 200);
    ASSERT_EQ(image->height, 100);
    for (int32_t i = 0; i < 100; ++i) {
        for (int32_t x = 0; x < 200; ++x) {
            // Flipping is done within the picture height, not the plane height: output row 0 comes
            // from plane row 99, and rows 100 to 127 are not used.
            const int32_t v = plane[static_cast<size_t>((99 - i) * 256 + x)];
            ASSERT_EQ(image->pixels[i * 200 + x], v < 0 ? -v : v) << "row " << i << " column " << x;
        }
    }
}

TEST(WkoDecode, HeaderGivesPictureAndPlaneSizes) {
    struct Case { int32_t width, height, log2W, log2H, channels, bpp; };
    const Case cases[] = {
        {0, 0, 8, 8, 3, 24},     // no size fields: the picture is the plane
        {200, 100, 8, 7, 1, 8},  // size fields: the plane stays as coded
        {1, 1, 0, 0, 1, 8},      {0, 0, 1, 9, 3, 24}, {5, 300, 3, 9, 2, 16},
    };
    for (const Case& c : cases) {
        BitWriter w;
        HeaderFields h;
        h.width = c.width;
        h.height = c.height;
        h.channels = c.channels;
        h.log2Width = c.log2W;
        h.log2Height = c.log2H;
        // A base exponent v makes the first group 2^(v - 1) coefficients long, so this value lets
        // one group cover the plane exactly. For 256 x 256 it is 17, and 2^16 = 65536.
        h.baseExponent = c.log2W + c.log2H + 1;
        wkoTest::writeHeader(w, h);
        for (int32_t i = 0; i < c.channels; ++i) w.put(0, 4);  // every group empty
        auto image = decodeBytes(w.bytes());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.width ? c.width : 1 << c.log2W);
        EXPECT_EQ(image->height, c.height ? c.height : 1 << c.log2H);
        EXPECT_EQ(image->bitsPerPixel, c.bpp);
        EXPECT_EQ(pixelsOf(*image), std::vector<uint8_t>(pixelsOf(*image).size(), 0));
    }
}

// Conversion needs both the header flag and at least three channels. The last row shows it
// touching the first three only: the fourth sample, -9, goes straight to assembly and comes out as
// its magnitude 9.
TEST(WkoDecode, ConvertsOnlyWithTheFlagAndThreeChannels) {
    struct Case { bool flag; std::vector<std::vector<int32_t>> channels; std::vector<uint8_t> pixel; };
    const Case cases[] = {
        {true, {{76}, {85}, {255}}, {254, 0, 0}},
        {false, {{76}, {85}, {255}}, {76, 85, 255}},
        {true, {{76}, {85}}, {76, 85}},                       // two channels: no conversion
        {true, {{-76}}, {76}},                                // one channel: grey as coded
        {true, {{255}, {128}, {255}, {-9}}, {255, 164, 255, 9}},  // a fourth channel stays
    };
    for (const Case& c : cases) {
        HeaderFields h;
        h.ycbcr = c.flag;
        auto image = decodeBytes(samplesStream(h, c.channels));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->bitsPerPixel, 8 * static_cast<int32_t>(c.channels.size()));
        EXPECT_EQ(pixelsOf(*image), c.pixel);
    }
}

// Interleaving and the bottom-up row order apply together. The first bytes pair the lower rows of
// both planes, 3 with 13 and 4 with 14, and only then follow 1, 11, 2, 12.
TEST(WkoDecode, ChannelsAreInterleavedInOrder) {
    HeaderFields h;
    h.log2Width = 1;
    h.log2Height = 1;
    auto image = decodeBytes(samplesStream(h, {{1, 2, 3, 4}, {11, 12, 13, 14}}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitsPerPixel, 16);
    EXPECT_EQ(pixelsOf(*image), (std::vector<uint8_t>{3, 13, 4, 14, 1, 11, 2, 12}));
}

TEST(WkoDecode, GroupsShortOfThePlaneLeaveZeros) {
    // A 4 x 4 plane (one level) whose single group covers only the 2 x 2 coarsest
    // approximation: with the details left 0 the picture is that value everywhere.
    BitWriter w;
    HeaderFields h;
    h.log2Width = 2;
    h.log2Height = 2;
    // Exponent 3 gives a group of 2^2 = 4 coefficients out of the plane's 16. The other 12 are not
    // in the stream and must be zero, not leftover memory.
    h.baseExponent = 3;
    wkoTest::writeHeader(w, h);
    wkoTest::encodeGroup(w, {-40, -40, -40, -40}, 0);
    w.put(0xFFFFFFFFu, 32);  // bits after the last group are ignored
    auto image = decodeBytes(w.bytes());
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelsOf(*image), std::vector<uint8_t>(16, 40));
}

// Apart from the error under test, most rows keep the header valid, so the status shows which rule
// fired. Where a header breaks two rules, as "largest codable" does, the expected status also
// fixes the order: plane size is judged before group extent.
TEST(WkoDecode, RefusesStreamsItCannotDecodeSafely) {
    struct Case { const char* what; HeaderFields h; WkoStatus status; };
    auto header = [](int32_t width, int32_t height, int32_t channels, int32_t lw, int32_t lh, int32_t groups, int32_t v) {
        HeaderFields h;
        h.width = width;
        h.height = height;
        h.channels = channels;
        h.log2Width = lw;
        h.log2Height = lh;
        h.groups = groups;
        h.baseExponent = v;
        return h;
    };
    // The groups together end at 2^(v - 1) * 4^(groups - 1), which may equal the plane size but
    // not pass it. On a 4 x 4 plane, v = 6 ends at 32, past 16. With v = 5 the first group fits
    // exactly, but the second moves the end to 64. Sixteen groups at v = 31 end at 2^60, so the
    // sum needs 64 bits.
    const Case cases[] = {
        {"base exponent 0", header(0, 0, 3, 8, 8, 4, 0), wkoNoBaseCount},
        {"wider than plane", header(300, 10, 1, 8, 8, 1, 17), wkoPictureLargerThanPlane},
        {"taller than plane", header(10, 65536, 1, 8, 8, 1, 17), wkoPictureLargerThanPlane},
        {"largest codable", header(0, 0, 16, 15, 15, 16, 31), wkoPlaneTooLarge},
        {"one plane too many", header(0, 0, 2, 13, 13, 1, 27), wkoPlaneTooLarge},
        {"16384 x 16384 grey", header(0, 0, 1, 14, 14, 1, 29), wkoPlaneTooLarge},
        {"group 0 past plane", header(0, 0, 1, 2, 2, 1, 6), wkoGroupsPastPlane},
        {"last group past plane", header(0, 0, 1, 2, 2, 2, 5), wkoGroupsPastPlane},
        {"many groups past plane", header(0, 0, 3, 8, 8, 16, 31), wkoGroupsPastPlane},
    };
    for (const Case& c : cases) {
        BitWriter w;
        wkoTest::writeHeader(w, c.h);
        w.put(0xFFFFFFFFu, 32);
        WkoStatus status = wkoOk;
        EXPECT_FALSE(decodeBytes(w.bytes(), &status)) << c.what;
        EXPECT_EQ(status, c.status) << c.what << ": " << wkoStatusText(status);
    }
}

// The last argument chooses the source: true for a file path, false for memory. A size of zero is
// refused for memory but is what callers pass with a path, so the size check has to depend on the
// source.
TEST(WkoDecode, SourcesThatCannotBeOpened) {
    const uint8_t byte = 0xFF;
    WkoStatus status = wkoOk;
    EXPECT_EQ(decodeWkoWithStatus(&byte, 0, false, &status), nullptr);
    EXPECT_EQ(status, wkoCannotOpen);
    EXPECT_EQ(decodeWko(&byte, -1, false), nullptr);
    EXPECT_EQ(decodeWko(nullptr, 100, false), nullptr);
    EXPECT_EQ(decodeWkoWithStatus("/nonexistent/picture.wko", 0, true, &status), nullptr);
    EXPECT_EQ(status, wkoCannotOpen);
    EXPECT_EQ(readWkoPicture(nullptr), nullptr);
}

TEST(WkoDecode, FileAndMemorySourcesAgree) {
    HeaderFields h;
    h.ycbcr = true;
    h.log2Width = 1;
    h.log2Height = 1;
    const std::vector<uint8_t> bytes = samplesStream(h, {{10, 200, 30, 128}, {128, 40, 250, 3}, {90, 128, 7, 255}});
    const std::string path = wkoTest::tempPath("decoder.wko");
    ASSERT_TRUE(wkoTest::writeFile(path, bytes));
    std::unique_ptr<Image> fromFile(decodeWko(path.c_str(), 0, true));
    // The file is removed before the assertions, since a failed ASSERT returns from the test at
    // once and would leave it behind.
    std::remove(path.c_str());
    auto fromMemory = decodeBytes(bytes);
    ASSERT_TRUE(fromFile);
    ASSERT_TRUE(fromMemory);
    EXPECT_EQ(pixelsOf(*fromFile), pixelsOf(*fromMemory));
    EXPECT_EQ(fromFile->bitsPerPixel, 24);
}

}  // namespace
