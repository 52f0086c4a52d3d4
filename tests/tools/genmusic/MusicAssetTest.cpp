// The committed module: the generator still writes it byte for byte, and its
// header is what the intro's music must be, in the file and as libxmp reads it.
#include <gtest/gtest.h>

#include <xmp.h>

#include <string>
#include <vector>

#include "Song.h"
#include "SoundResources.h"
#include "XmWriter.h"

namespace {

const std::vector<uint8_t>& committedModule() { return soundTest::realModule(); }

unsigned u16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

TEST(MusicAsset, TheGeneratorWritesTheCommittedModule) {
    const std::vector<uint8_t>& committed = committedModule();
    ASSERT_FALSE(committed.empty()) << INTRO_MODULE_PATH;
    EXPECT_TRUE(genmusic::writeXm(genmusic::buildSong()) == committed)
        << "assets/music is out of date: cmake --build <dir> --target music_asset";
}

TEST(MusicAsset, TheHeaderHoldsTheIntrosValues) {
    const std::vector<uint8_t>& b = committedModule();
    ASSERT_GT(b.size(), 336u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 17), "Extended Module: ");
    EXPECT_EQ(b[37], 0x1a);
    EXPECT_EQ(u16(b, 58), 0x0104u) << "version 1.04";
    EXPECT_EQ(u16(b, 64), 7u) << "orders";
    EXPECT_EQ(u16(b, 66), 0u) << "restart position";
    EXPECT_EQ(u16(b, 68), 4u) << "channels";
    EXPECT_EQ(u16(b, 70), 9u) << "patterns";
    EXPECT_EQ(u16(b, 72), 10u) << "instruments";
    EXPECT_EQ(u16(b, 74) & 1u, 1u) << "linear frequency table";
    EXPECT_EQ(u16(b, 76), 3u) << "speed";
    EXPECT_EQ(u16(b, 78), 125u) << "tempo";
    // Every order names a pattern of the file.
    for (size_t i = 0; i < 7; ++i) EXPECT_LT(b[80 + i], 9) << "order " << i;
    EXPECT_GE(b.size(), 9000u) << "about 10 KB";
    EXPECT_LE(b.size(), 12000u) << "about 10 KB";
}

TEST(MusicAsset, LibxmpLoadsItWithThoseValuesAndALoopOfAboutAMinute) {
    const std::vector<uint8_t>& b = committedModule();
    xmp_context context = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(context, b.data(), static_cast<long>(b.size())), 0);
    xmp_module_info info;
    xmp_get_module_info(context, &info);
    EXPECT_EQ(info.mod->chn, 4);
    EXPECT_EQ(info.mod->ins, 10);
    EXPECT_EQ(info.mod->len, 7);
    EXPECT_EQ(info.mod->rst, 0);
    EXPECT_EQ(info.mod->spd, 3);
    EXPECT_EQ(info.mod->bpm, 125);
    // libxmp keeps one blank pattern of its own after an XM's patterns.
    EXPECT_EQ(info.mod->pat, 9 + 1);
    EXPECT_EQ(info.num_sequences, 1);
    EXPECT_EQ(info.seq_data[0].duration, 53760) << "7 patterns of 128 rows at 60 ms a row";
    xmp_release_module(context);
    xmp_free_context(context);
}

}  // namespace
