// The intro's pictures as committed in assets/pictures: the layout the intro expects,
// fidelity to their PNG sources, and a background that continues across the seam.
#include "BitStream.h"
#include "PictureCompare.h"
#include "PngFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kDirectory = WKO_PICTURES_DIR;

std::vector<uint8_t> readBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
        std::fclose(f);
    }
    return bytes;
}

wkoenc::Picture decoded(const char* name) {
    wkoenc::Picture p;
    EXPECT_TRUE(wkoenc::decodeToPicture(readBytes(kDirectory + "/" + name + ".wko"), &p)) << name;
    return p;
}

// Mean absolute difference between column a of picture p and column b of picture q.
double columnDifference(const wkoenc::Picture& p, int a, const wkoenc::Picture& q, int b) {
    double sum = 0;
    for (int y = 0; y < p.height; ++y)
        for (int c = 0; c < 3; ++c) sum += std::abs(int(p.at(a, y, c)) - int(q.at(b, y, c)));
    return sum / (p.height * 3);
}

TEST(Assets, PicturesHaveTheIntrosLayoutAndMatchTheirSources) {
    for (const char* name : {"background_left", "background_right", "environment"}) {
        const std::vector<uint8_t> stream = readBytes(kDirectory + "/" + name + ".wko");
        ASSERT_FALSE(stream.empty()) << name;
        BitStream* s = openBitStream(stream.data(), "rm", int32_t(stream.size() * 8));
        ASSERT_NE(s, nullptr);
        // YCbCr flag, size flag, channels - 1, log2 plane width and height, groups - 1, v.
        std::vector<int32_t> fields;
        for (int32_t width : {1, 1, 4, 4, 4, 4, 5}) fields.push_back(readBits(s, width));
        closeBitStream(s, nullptr);
        EXPECT_EQ(fields, (std::vector<int32_t>{1, 0, 2, 8, 8, 3, 11})) << name;

        wkoenc::Picture source;
        std::string error;
        ASSERT_TRUE(wkoenc::readPng(kDirectory + "/" + name + ".png", &source, &error)) << error;
        const wkoenc::Picture picture = decoded(name);
        ASSERT_EQ(picture.width, 256);
        ASSERT_EQ(picture.height, 256);
        ASSERT_EQ(picture.channels, 3);
        EXPECT_GE(wkoenc::psnr(source, picture), 37.0) << name;
        EXPECT_GE(wkoenc::psnrLuma(source, picture), 40.0) << name;
    }
}

TEST(Assets, BackgroundContinuesAcrossTheSeamAndItsRepeatedEdges) {
    const wkoenc::Picture left = decoded("background_left");
    const wkoenc::Picture right = decoded("background_right");
    ASSERT_EQ(left.width, 256);
    ASSERT_EQ(right.width, 256);
    // The seam: neighbouring columns of one panorama differ little.
    EXPECT_LT(columnDifference(left, 255, right, 0), 4.0);
    // The textures repeat, so linear filtering blends each half's seam column with its
    // outer column (a quarter of it in the pixel next to the seam at 1024 x 768): those
    // must match too. Unmatched, the scene's columns there differ by about 30.
    EXPECT_LT(columnDifference(left, 255, left, 0), 8.0);
    EXPECT_LT(columnDifference(right, 0, right, 255), 8.0);
}

}  // namespace
