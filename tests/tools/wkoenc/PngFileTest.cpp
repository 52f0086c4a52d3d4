// Reading the kinds of PNG a picture editor writes, and refusing the others clearly.
#include "PngFile.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using wkoenc::Picture;

// The process id keeps test programs that run at the same time from overwriting each other's
// files. Within one process the names must differ, because a test's case table creates its files
// before the first one is read.
std::string tempPath(const char* name) {
    return std::string(::testing::TempDir()) + "wkoenc_png_" + std::to_string(getpid()) + "_" +
           name;
}

// Writes a PNG with libpng's simplified API in the given format.
std::string writeSimple(const char* name, uint32_t format, int32_t w, int32_t h,
                        const std::vector<uint8_t>& pixels, const void* colormap = nullptr,
                        int32_t colormapEntries = 0) {
    png_image image;
    // libpng expects its control structure zeroed with only the version and picture fields filled
    // in; leftover stack bytes would be taken for its internal state pointer.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = format;
    image.colormap_entries = colormapEntries;
    const std::string path = tempPath(name);
    // The first 0 is libpng's convert-to-8-bit flag. The second is the row stride, which makes
    // libpng derive it from width and format, so the pixels must be packed without padding. A
    // failure is recorded but the path is still returned.
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, colormap))
        << image.message;
    return path;
}

// A 16-bit grey PNG without gamma information, through the low-level API (the
// simplified one always records its gamma).
std::string write16BitGrey(const char* name, const std::vector<uint16_t>& samples) {
    const std::string path = tempPath(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // The samples form a single row, width samples.size() and height 1, so one png_write_row call
    // below supplies the whole picture.
    png_set_IHDR(png, info, png_uint_32(samples.size()), 1, 16, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row;
    for (uint16_t s : samples) {
        // PNG stores 16-bit samples high byte first, so splitting by shifts gives the right order
        // on any host.
        row.push_back(uint8_t(s >> 8));
        row.push_back(uint8_t(s & 0xFF));
    }
    png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered output; the file must be complete before a test opens it by
    // path.
    std::fclose(file);
    return path;
}

// Deletes the file after reading, so a path can be read only once. It uses EXPECT because gtest's
// ASSERT macros need a function returning void.
Picture read(const std::string& path) {
    Picture p;
    std::string error;
    EXPECT_TRUE(wkoenc::readPng(path, &p, &error)) << error;
    std::remove(path.c_str());
    return p;
}

// The counterpart for refused files. The result of the removal is ignored, which lets the
// missing-file case pass through here too.
std::string readError(const std::string& path) {
    Picture p;
    std::string error;
    EXPECT_FALSE(wkoenc::readPng(path, &p, &error));
    std::remove(path.c_str());
    return error;
}

TEST(PngFile, ReadsGreyColourPaletteOpaqueAlphaAndSixteenBits) {
    struct Case {
        const char* name;
        std::string path;
        int32_t channels;
        std::vector<uint8_t> samples;
    };
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 128, 255, 7, 8, 9, 200, 201, 202};
    // Two RGB entries: index 0 is 10, 20, 30 and index 1 is 250, 240, 230. The indices 1, 0, 1
    // must therefore come back as three expanded pixels.
    const uint8_t palette[] = {10, 20, 30, 250, 240, 230};
    // The files are written while this table is initialised. Alpha that is 255 everywhere must be
    // dropped, leaving one channel. The 16-bit values must scale exactly: 0x8080 is 128 * 257 and
    // 0xFFFF is 255 * 257, giving 128 and 255.
    const Case cases[] = {
        {"grey", writeSimple("g.png", PNG_FORMAT_GRAY, 2, 2, {0, 1, 128, 255}), 1,
         {0, 1, 128, 255}},
        {"rgb", writeSimple("rgb.png", PNG_FORMAT_RGB, 2, 2, rgb), 3, rgb},
        {"palette", writeSimple("pal.png", PNG_FORMAT_RGB_COLORMAP, 3, 1, {1, 0, 1}, palette, 2),
         3, {250, 240, 230, 10, 20, 30, 250, 240, 230}},
        {"opaque alpha", writeSimple("ga.png", PNG_FORMAT_GA, 2, 1, {5, 255, 6, 255}), 1, {5, 6}},
        {"16-bit sRGB", write16BitGrey("g16.png", {0x0000, 0x8080, 0xFFFF}), 1, {0, 128, 255}},
    };
    for (const Case& c : cases) {
        const Picture p = read(c.path);
        EXPECT_EQ(p.channels, c.channels) << c.name;
        EXPECT_EQ(p.samples, c.samples) << c.name;
    }
}

TEST(PngFile, RefusesTransparencyOversizeAndNonPngsWithAReason) {
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
    };
    const std::string text = tempPath("text.png");
    std::FILE* f = std::fopen(text.c_str(), "w");
    std::fputs("not a picture\n", f);
    std::fclose(f);
    const std::string truncated = writeSimple("cut.png", PNG_FORMAT_RGB, 64, 64,
                                              std::vector<uint8_t>(64 * 64 * 3, 77));
    // The PNG signature and header chunk take 33 bytes, so the dimensions survive the cut at 60
    // while the picture data does not.
    ASSERT_EQ(truncate(truncated.c_str(), 60), 0);
    // One pixel with alpha 254, a single step below opaque, is enough for a refusal.
    const Case cases[] = {
        {"transparent pixel",
         writeSimple("rgba.png", PNG_FORMAT_RGBA, 2, 1, {1, 2, 3, 255, 4, 5, 6, 254}),
         "transparent"},
        {"wider than a wko picture",
         writeSimple("wide.png", PNG_FORMAT_GRAY, 40000, 1, std::vector<uint8_t>(40000, 9)),
         "is 40000 x 1 pixels, more than a wko picture holds"},
        {"text file", text, "cannot be read as a PNG file"},
        {"missing file", tempPath("missing.png"), "cannot be read as a PNG file"},
        {"truncated file", truncated, "PNG"},
    };
    // Only a part of each message is compared, so the text around the reason can change freely.
    for (const Case& c : cases) {
        const std::string error = readError(c.path);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(PngFile, WritesWhatItReads) {
    Picture p;
    p.width = 3;
    p.height = 2;
    p.channels = 3;
    // The 18 samples are 3 * 2 pixels of 3 channels. They run from 0 to 238 without wrapping, so
    // all differ and swapped rows, pixels or channels would show.
    for (int i = 0; i < 18; ++i) p.samples.push_back(uint8_t(i * 14));
    const std::string path = tempPath("out.png");
    std::string error;
    ASSERT_TRUE(wkoenc::writePng(path, p, &error)) << error;
    const Picture back = read(path);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.samples, p.samples);
}

}  // namespace
