// Replays the fuzzer's seed corpus (small encoder-written pictures) through
// decodeWko, so that every build checks them, not only the fuzzing one.
#include "WkoFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(WkoCorpus, EverySeedDecodesToItsHeadersShape) {
    const std::string dir = WKO_CORPUS_DIR;
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr) << dir;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".wko") == 0) names.push_back(n);
    }
    closedir(d);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        WkoStatus status = wkoOk;
        auto image = wkoTest::decodeBytes(bytes, &status);
        ASSERT_TRUE(image) << name << ": " << wkoStatusText(status);
        // The seeds are named WIDTHxHEIGHT_kind.wko.
        int width = 0, height = 0;
        ASSERT_EQ(std::sscanf(name.c_str(), "%dx%d", &width, &height), 2) << name;
        EXPECT_EQ(image->width, width) << name;
        EXPECT_EQ(image->height, height) << name;
        EXPECT_EQ(image->bitsPerPixel, name.find("gray") != std::string::npos ? 8 : 24) << name;
    }
}

}  // namespace
