// The structural check that refuses truncated and corrupt XM files before they
// reach the parser.
#include <gtest/gtest.h>

#include <vector>

#include "SoundResources.h"
#include "shared/xm_layout.h"

namespace {

using modplayer::xmLayoutComplete;

TEST(XmLayout, TheModuleIsCompleteAndEveryPrefixOfItIsNot) {
    const std::vector<uint8_t>& module = soundTest::realModule();
    ASSERT_FALSE(module.empty());
    EXPECT_TRUE(xmLayoutComplete(module.data(), module.size()));
    for (size_t n = 0; n < module.size(); ++n) {
        ASSERT_FALSE(xmLayoutComplete(module.data(), n)) << "prefix of " << n << " bytes";
    }
    std::vector<uint8_t> longer = module;
    longer.resize(module.size() + 100, 0);
    EXPECT_TRUE(xmLayoutComplete(longer.data(), longer.size())) << "trailing bytes are allowed";
}

TEST(XmLayout, RefusesCountsAndSizesOutsideTheFormat) {
    struct Patch {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    // Offsets in the fixture: header size at 60, channels at 68, patterns at 70,
    // instruments at 72; the first pattern header at 336.
    const Patch patches[] = {
        {"header size beyond the file", 60, {0xff, 0xff, 0xff, 0x7f}},
        {"header size below its fields", 60, {20, 0, 0, 0}},
        {"no channels", 68, {0, 0}},
        {"33 channels", 68, {33, 0}},
        {"257 patterns", 70, {1, 1}},
        {"129 instruments", 72, {129, 0}},
        {"pattern of 0 rows", 336 + 5, {0, 0}},
        {"pattern of 257 rows", 336 + 5, {1, 1}},
        {"pattern data beyond the file", 336 + 7, {0xff, 0xff}},
        {"pattern header length 0", 336, {0, 0, 0, 0}},
    };
    const std::vector<uint8_t> tiny = soundTest::tinyModule("tune");
    ASSERT_TRUE(xmLayoutComplete(tiny.data(), tiny.size()));
    for (const Patch& patch : patches) {
        std::vector<uint8_t> bad = tiny;
        for (size_t i = 0; i < patch.bytes.size(); ++i) bad[patch.offset + i] = patch.bytes[i];
        EXPECT_FALSE(xmLayoutComplete(bad.data(), bad.size())) << patch.what;
    }
}

TEST(XmLayout, SampleLengthsMustFitInTheFile) {
    std::vector<uint8_t> tiny = soundTest::tinyModule("tune");
    // The one sample header follows the 263-byte instrument header; its length
    // field comes first. The sample has 32 bytes: claim 33, then 2^32 - 1.
    const size_t instrument = tiny.size() - 32 - 40 - 263;
    const size_t length = instrument + 263;
    ASSERT_EQ(tiny[length], 32);
    tiny[length] = 33;
    EXPECT_FALSE(xmLayoutComplete(tiny.data(), tiny.size()));
    tiny[length] = tiny[length + 1] = tiny[length + 2] = tiny[length + 3] = 0xff;
    EXPECT_FALSE(xmLayoutComplete(tiny.data(), tiny.size()));
}

TEST(XmLayout, OtherVersionsAreLeftToTheParser) {
    std::vector<uint8_t> tiny = soundTest::tinyModule("tune");
    tiny[58] = 0x03;  // version 1.03
    tiny.resize(400);
    EXPECT_TRUE(xmLayoutComplete(tiny.data(), tiny.size()));
}

}  // namespace
