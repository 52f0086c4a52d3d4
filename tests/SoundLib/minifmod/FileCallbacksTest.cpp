// The player's file callbacks: resources seen as files, and disk files.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "FileCallbacks.h"
#include "SoundResources.h"
#include "win32.h"

namespace {

using soundTest::kModuleId;
using soundTest::kSpareId;
using soundTest::setSound;

// Each byte equals its own offset, so a copied byte tells where it came from. That holds up to 256
// bytes, where the values start again at 0; the tests stay below.
std::vector<uint8_t> counting(int n) {
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    return bytes;
}

// Gives the tests a typed view of the handle, to read length, position and contents directly. A
// failed open stays null.
MemoryFile* openResource(const char* name) { return static_cast<MemoryFile*>(resourceOpen(name)); }

// The id is what atoi would read, cut to 16 bits: blanks, then a sign, then digits up to the first
// other character.
TEST(ResourceName, ReadsLikeAtoiAndKeepsTheLow16Bits) {
    struct Case {
        const char* name;
        uint16_t id;
    };
    // "0x10" stops at the x and gives 0, as does a name without digits or a null one. 99999999999
    // keeps 59391, where clamping to the int range first would give another id.
    const Case cases[] = {
        {"184", 184},
        {"65720", 184},  // 184 + 65536 wraps to 184
        {"  \t184", 184},
        {"+184", 184},
        {"184abc", 184},
        {"-1", 65535},
        {"-65352", 184},       // -65352 + 2 * 65536 = 65720 -> 184
        {"99999999999", 99999999999LL % 65536},  // beyond int: still the low 16 bits
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"0x10", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resourceIdFromName(c.name), c.id) << (c.name ? c.name : "(null)");
    }
}

TEST(ResourceOpen, OpensTheSoundResourceOfTheNumber) {
    // The table also holds an "images" resource 184 of 3 bytes: the type counts.
    setSound(kModuleId, counting(10));
    // Three spellings of 184, each a fresh open that starts at position 0.
    for (const char* name : {"184", "65720", " +184"}) {
        MemoryFile* file = openResource(name);
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(file->length, 10);
        EXPECT_EQ(file->position, 0);
        // The last byte is there with its own value, so the contents are the ten bytes set above.
        EXPECT_EQ(file->contents[9], 9);
        resourceClose(file);
    }
}

TEST(ResourceOpen, FailsForNoSuchResource) {
    // "abc" asks for resource 0; there is no "sound" resource 186 or 1.
    for (const char* name : {"abc", "186", "1"}) {
        // Cleared for each name; otherwise the error from the previous name would satisfy the
        // check.
        SetLastError(0);
        EXPECT_EQ(resourceOpen(name), nullptr) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND)) << name;
    }
    // An empty resource exists: it opens, and reads nothing.
    setSound(kSpareId, {});
    // A non-null handle of length 0 tells an empty resource from a missing one.
    MemoryFile* empty = openResource("185");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length, 0);
    uint8_t byte;
    EXPECT_EQ(resourceRead(&byte, 1, empty), 0);
    resourceClose(empty);
}

TEST(ResourceRead, CopiesWhatRemainsAndNeverReadsOutside) {
    struct Case {
        int position;
        int count;
        int returned;
        int positionAfter;
    };
    // What is returned is the smaller of count and the bytes left, and 0 for a negative count; the
    // position moves by exactly that much.
    const Case cases[] = {
        {0, 4, 4, 4},
        {0, 10, 10, 10},           // exactly all
        {6, 10, 4, 10},            // more than remains
        {10, 1, 0, 10},            // at the end
        {5, INT_MAX, 5, 10},       // position + count would overflow
        {5, INT_MAX - 4, 5, 10},   // position + count is INT_MAX + 1
        {3, -1, 0, 3},             // negative count
        {3, INT_MIN, 0, 3},
        {3, 0, 0, 3},
    };
    setSound(kModuleId, counting(10));
    for (const Case& c : cases) {
        MemoryFile* file = openResource("184");
        ASSERT_NE(file, nullptr);
        resourceSeek(file, c.position, 0);
        // Guard bytes around the destination show any copy beyond `returned`.
        std::vector<uint8_t> big(8 + 10 + 8, 0xee);
        // Writes start 8 bytes in, leaving room for the whole resource and 8 guard bytes on each
        // side.
        const int returned = resourceRead(big.data() + 8, c.count, file);
        EXPECT_EQ(returned, c.returned) << c.position << " " << c.count;
        EXPECT_EQ(resourceTell(file), c.positionAfter) << c.position << " " << c.count;
        for (int i = 0; i < static_cast<int>(big.size()); ++i) {
            // For position 6 and count 10, big[8] to big[11] must hold 6 to 9 and everything else
            // 0xee, a value the ten-byte resource does not contain.
            const bool copied = i >= 8 && i < 8 + c.returned;
            EXPECT_EQ(big[i], copied ? c.position + (i - 8) : 0xee) << c.position << " " << c.count << " at " << i;
        }
        resourceClose(file);
    }
}

TEST(ResourceRead, ReadsTheResourceInPiecesToItsEnd) {
    setSound(kModuleId, counting(100));
    MemoryFile* file = openResource("184");
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> all;
    // 7 does not divide 100: fourteen full chunks give 98 bytes, then a short one of 2, then 0
    // ends the loop.
    uint8_t chunk[7];
    int got;
    while ((got = resourceRead(chunk, sizeof chunk, file)) > 0) all.insert(all.end(), chunk, chunk + got);
    EXPECT_EQ(all, counting(100));
    // Reading again at the end keeps giving 0 and does not move.
    EXPECT_EQ(resourceRead(chunk, sizeof chunk, file), 0);
    EXPECT_EQ(resourceTell(file), 100);
    resourceClose(file);
}

TEST(ResourceSeek, MovesByOriginAndStaysInsideTheResource) {
    struct Case {
        int start;
        int offset;
        signed char origin;
        int position;
    };
    // Origin 0 counts from the start, 1 from the current position, 2 from the end. With 32 bytes,
    // -10 from the end is 22. The position may equal the length, where a read returns 0.
    const Case cases[] = {
        {5, 12, 0, 12},
        {5, 0, 0, 0},
        {5, 40, 0, 32},        // beyond the end stops at the length
        {5, -3, 0, 0},         // below the start clamps to 0
        {5, 4, 1, 9},
        {5, -5, 1, 0},
        {5, -6, 1, 0},
        {5, INT_MAX, 1, 32},   // no overflow
        {5, INT_MIN, 1, 0},
        {5, -10, 2, 22},
        {5, 0, 2, 32},
        {5, 1, 2, 32},
        {5, -40, 2, 0},
        {5, INT_MIN, 2, 0},
        {5, 7, 3, 5},          // unknown origins change nothing
        {5, 7, -1, 5},
        {5, 7, 127, 5},
    };
    setSound(kModuleId, counting(32));
    for (const Case& c : cases) {
        MemoryFile* file = openResource("184");
        ASSERT_NE(file, nullptr);
        // Places the file at the row's start, so that relative and unknown origins have something
        // to act on.
        resourceSeek(file, c.start, 0);
        resourceSeek(file, c.offset, c.origin);
        EXPECT_EQ(resourceTell(file), c.position) << c.start << " " << c.offset << " " << int{c.origin};
        resourceClose(file);
    }
}

TEST(ResourceSeek, AReadAfterASeekBelowZeroStartsAtTheFirstByte) {
    setSound(kModuleId, counting(32));
    MemoryFile* file = openResource("184");
    ASSERT_NE(file, nullptr);
    resourceSeek(file, 10, 0);
    // 10 - 20 is -10 and clamps to 0. Kept negative, the position would make the next read start
    // before the contents.
    resourceSeek(file, -20, 1);
    uint8_t bytes[3] = {0xee, 0xee, 0xee};
    EXPECT_EQ(resourceRead(bytes, 3, file), 3);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[2], 2);
    resourceClose(file);
}

// A real file of 50 counting bytes is written before each test and removed after it, so the disk
// callbacks can be held against the same expectations as the resource ones.
class DiskFile : public testing::Test {
protected:
    void SetUp() override {
        path = testing::TempDir() + "sound_disk_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ".bin";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::vector<uint8_t> bytes = counting(50);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void TearDown() override { std::remove(path.c_str()); }
    std::string path;
};

TEST_F(DiskFile, ReadsSeeksAndTells) {
    // The steps build on one another: read to 8, seek to 20, 5 further to 25, 10 back from the end
    // of 50 to 40. The next 8 bytes then leave just 2.
    ModFileHandle file = diskOpen(path.c_str());
    ASSERT_NE(file, nullptr);
    uint8_t bytes[8];
    EXPECT_EQ(diskRead(bytes, 8, file), 8);
    EXPECT_EQ(bytes[7], 7);
    EXPECT_EQ(diskTell(file), 8);
    diskSeek(file, 20, 0);
    EXPECT_EQ(diskTell(file), 20);
    diskSeek(file, 5, 1);
    EXPECT_EQ(diskTell(file), 25);
    diskSeek(file, -10, 2);
    EXPECT_EQ(diskTell(file), 40);
    diskSeek(file, 3, 3);  // unknown origin: nothing moves
    EXPECT_EQ(diskTell(file), 40);
    EXPECT_EQ(diskRead(bytes, 8, file), 8);
    EXPECT_EQ(bytes[0], 40);
    EXPECT_EQ(diskRead(bytes, 8, file), 2);  // what remains
    EXPECT_EQ(diskRead(bytes, 8, file), 0);
    EXPECT_EQ(diskRead(bytes, -1, file), 0);  // never a huge size_t
    diskClose(file);
}

TEST_F(DiskFile, OpenFailsForAMissingFile) {
    // A neighbour of a file that does exist, so the folder is there and only the file is missing.
    EXPECT_EQ(diskOpen((path + ".missing").c_str()), nullptr);
}

}  // namespace
