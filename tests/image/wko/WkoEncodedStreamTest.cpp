// Streams written by the wko encoder (wkoencoder), seen from the decoder's side:
// a stream cut short still decodes, with less detail the earlier it ends; damaged
// bits never take the decoder out of its memory; file and memory sources agree.
#include "WkoDecoder.h"
#include "WkoEncoder.h"
#include "PictureCompare.h"
#include "WkoFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Smooth shading, a hard-edged disc and grain: every band has something to code.
wkoenc::Picture photoLike(int32_t width, int32_t height, int32_t channels) {
    wkoenc::Picture p;
    p.width = width;
    p.height = height;
    p.channels = channels;
    p.samples.resize(static_cast<size_t>(width) * height * channels);
    // The seed comes from the size alone, so equal dimensions give the same noise sequence on each
    // run and a failure can be repeated.
    std::mt19937 rng(static_cast<uint32_t>(width * 31 + height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t c = 0; c < channels; ++c) {
                const double u = double(x) / width, v = double(y) / height;
                double value = 128 + 80 * std::sin(7 * u + 2 * c) * std::cos(5 * v - c);
                // The threshold 0.04 is a radius of 0.2 in coordinates scaled to the picture, so
                // the disc becomes an ellipse when the sides differ. Three channels get 220, 150
                // and 80, which puts an edge in each plane.
                if ((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5) < 0.04) value = 220 - 70 * c;
                // The remainder is cast to signed before 6 is taken off. In unsigned arithmetic a
                // remainder below 6 would wrap to a huge value instead of giving grain from -6 to
                // 6.
                value += static_cast<int32_t>(rng() % 13) - 6;
                p.samples[(static_cast<size_t>(y) * width + x) * channels + c] =
                    static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
            }
    return p;
}

std::vector<uint8_t> encode(const wkoenc::Picture& picture, double quality) {
    wkoenc::EncoderSettings settings;
    settings.quality = quality;
    std::vector<uint8_t> stream;
    std::string error;
    // This is EXPECT because ASSERT returns without a value and so cannot be used in a function
    // that returns one. After a failure the caller still gets the stream, whatever it holds.
    EXPECT_TRUE(wkoenc::encodePicture(picture, settings, &stream, &error)) << error;
    return stream;
}

double decodedPsnr(const std::vector<uint8_t>& stream, const wkoenc::Picture& original) {
    wkoenc::Picture decoded;
    // The -1 lies below the limits the callers test against, so a stream that fails to decode
    // fails their comparison without a separate check.
    if (!wkoenc::decodeToPicture(stream, &decoded)) return -1;
    return wkoenc::psnr(decoded, original);
}

// Each prefix is compared with the original picture, not with the full decode, so the figures
// include the loss from quantisation as well as from the cut.
TEST(WkoEncodedStreams, ShorterPrefixesGiveLessDetail) {
    for (int32_t channels : {1, 3}) {
        const wkoenc::Picture picture = photoLike(128, 96, channels);
        const std::vector<uint8_t> stream = encode(picture, 80);
        const double full = decodedPsnr(stream, picture);
        EXPECT_GT(full, 30) << channels;
        double previous = 0;
        for (double fraction : {0.1, 0.25, 0.5, 0.75}) {
            std::vector<uint8_t> prefix(stream.begin(), stream.begin() + static_cast<long>(stream.size() * fraction));
            const double p = decodedPsnr(prefix, picture);
            // Coarse groups come first, so even a short prefix shows the picture.
            EXPECT_GT(p, 12) << channels << " channels, " << fraction;
            EXPECT_LE(p, full + 1e-9);
            // Quality need not rise strictly with length, because a cut can fall in the middle of
            // a refinement. Each step may lose up to 1 dB against the one before: after 25 dB, 24
            // still passes.
            EXPECT_GE(p + 1.0, previous) << "more bits must not make it much worse";
            previous = p;
        }
    }
}

TEST(WkoEncodedStreams, DamagedBitsDecodeOrAreRefusedSafely) {
    const wkoenc::Picture picture = photoLike(200, 100, 3);
    const std::vector<uint8_t> stream = encode(picture, 70);
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> damaged = stream;
        // Between one and eight bits are flipped. Two flips can hit the same bit and cancel, so a
        // round may even decode the undamaged stream.
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i) {
            // Mostly the body; now and then the header.
            const size_t at = (round % 5 == 0) ? rng() % 8 : rng() % damaged.size();
            damaged[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
        }
        WkoStatus status = wkoOk;
        // The same bytes go through both entry points, which must agree on refusal and on pixels.
        // A result that depended on uninitialised memory could differ between the two calls.
        std::unique_ptr<Image> a(decodeWkoWithStatus(damaged.data(), static_cast<int32_t>(damaged.size()), false, &status));
        std::unique_ptr<Image> b(decodeWko(damaged.data(), static_cast<int32_t>(damaged.size()), false));
        ASSERT_EQ(a != nullptr, b != nullptr);
        // Refusal is a valid outcome for damaged input, so there is nothing more to compare.
        if (!a) continue;
        ASSERT_EQ(a->width, b->width);
        const size_t n = static_cast<size_t>(a->width) * a->height * (a->bitsPerPixel / 8);
        ASSERT_EQ(0, std::memcmp(a->pixels, b->pixels, n)) << "round " << round;
    }
}

TEST(WkoEncodedStreams, FileAndMemoryDecodeAlike) {
    const wkoenc::Picture picture = photoLike(256, 256, 3);
    const std::vector<uint8_t> stream = encode(picture, 75);
    const std::string path = wkoTest::tempPath("encoded.wko");
    ASSERT_TRUE(wkoTest::writeFile(path, stream));
    std::unique_ptr<Image> fromFile(decodeWko(path.c_str(), 0, true));
    std::remove(path.c_str());
    std::unique_ptr<Image> fromMemory(decodeWko(stream.data(), static_cast<int32_t>(stream.size()), false));
    ASSERT_TRUE(fromFile);
    ASSERT_TRUE(fromMemory);
    // The depth is checked first because the comparison below reads three bytes per pixel from
    // both buffers.
    ASSERT_EQ(fromFile->bitsPerPixel, 24);
    EXPECT_EQ(0, std::memcmp(fromFile->pixels, fromMemory->pixels, 256 * 256 * 3));
}

}  // namespace
