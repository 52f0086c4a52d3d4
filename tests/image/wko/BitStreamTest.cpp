/*
 * Checks the bit stream over both of its media, memory and files, for reading and writing. Streams
 * are opened from a mode string, moved with readBits or writeBits and ended with closeBitStream,
 * whose result and second argument carry the bit count, any failure and the ownership of the
 * buffer. Small hand-worked inputs fix the bit order and the behaviour at the end of the data.
 * Random data then compares the reader with a slow model, field by field, and sends written fields
 * through memory and a file and back.
 */
#include "BitStream.h"
#include "WkoFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keeps the bytes alive for as long as the stream that reads them. The order of the members
// matters: data is initialised before stream, whose initialiser takes data.data().
struct ReadStream {
    explicit ReadStream(std::vector<uint8_t> bytes, int32_t bits)
        : data(std::move(bytes)), stream(openBitStream(data.data(), "rm", bits)) {}
    // Runs before the members are destroyed, so the stream closes while its bytes still exist.
    // Passing nullptr leaves the memory to the vector.
    ~ReadStream() { closeBitStream(stream, nullptr); }
    std::vector<uint8_t> data;
    BitStream* stream;
};

using wkoTest::tempPath;

// Returns void because gtest's ASSERT macros can only be used in such a function.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(wkoTest::writeFile(path, bytes)) << path;
}

// A file that cannot be opened gives an empty vector, which the caller's size check then catches.
std::vector<uint8_t> readFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    // An int, not a byte, so that EOF stays distinct from the byte 0xFF.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

TEST(BitStreamOpen, MemoryModesFollowTheirRules) {
    uint8_t byte = 0xFF;
    struct Case { const void* source; const char* mode; int32_t bits; bool opens; };
    // Case does not matter in the mode. Reading from memory needs a source and a positive bit
    // length, while writing to memory takes a null source and accepts a length of 0.
    const Case cases[] = {
        {&byte, "rm", 8, true},   {&byte, "RM", 8, true},   {&byte, "rm", 0, false},
        {nullptr, "rm", 8, false}, {&byte, "rm", -8, false}, {nullptr, "wm", 0, true},
        {nullptr, "Wm", 24, true}, {&byte, "xm", 8, false},
    };
    for (const Case& c : cases) {
        BitStream* s = openBitStream(c.source, c.mode, c.bits);
        EXPECT_EQ(s != nullptr, c.opens) << c.mode << " " << c.bits;
        // Also reached with a null stream after each refused open, so closing null must be
        // harmless.
        closeBitStream(s, nullptr);
    }
}

TEST(BitStreamOpen, MemoryWriteStartsWithZeroedBuffer) {
    BitStream* s = openBitStream(nullptr, "wm", 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mode, 'W');
    // A length of 0 selects the default of 1024 bytes; a given length is rounded up to whole
    // bytes, so the 17 bits below need 3.
    ASSERT_EQ(s->capacity, 1024);
    for (int32_t i = 0; i < s->capacity; ++i) ASSERT_EQ(s->buffer[i], 0) << i;
    EXPECT_EQ(closeBitStream(s, nullptr), 0);

    BitStream* sized = openBitStream(nullptr, "wm", 17);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->capacity, 3);
    closeBitStream(sized, nullptr);
}

TEST(BitStreamRead, BitsComeMostSignificantFirstAndEndAsZeros) {
    ReadStream r({0x8A, 0x20}, 16);
    ASSERT_NE(r.stream, nullptr);
    // 0x8A20 is 1000 1010 0010 0000: the first bit is 1, and the other fifteen form 0x0A20.
    EXPECT_EQ(readBits(r.stream, 1), 1);
    EXPECT_EQ(readBits(r.stream, 15), 0x0A20);
    for (int32_t n : {1, 8, 30, 32}) EXPECT_EQ(readBits(r.stream, n), 0) << n;
}

TEST(BitStreamRead, BitsBeyondTheBitLengthReadAsZero) {
    ReadStream r({0x8A, 0x2F}, 12);
    // Only 12 bits count, so the low half of 0x2F is dropped, but the result is still 16 bits
    // wide: 0x8A2 followed by four zeros.
    EXPECT_EQ(readBits(r.stream, 16), 0x8A20);
}

TEST(BitStreamRead, NonPositiveWidthReadsNothing) {
    ReadStream r({0xC0}, 8);
    EXPECT_EQ(readBits(r.stream, 0), 0);
    EXPECT_EQ(readBits(r.stream, -5), 0);
    EXPECT_EQ(readBits(nullptr, 3), 0);
    EXPECT_EQ(readBits(r.stream, 2), 3);  // the position did not move
}

TEST(BitStreamRead, WideReadsKeepTheLastThirtyTwoBits) {
    ReadStream r({0x80, 0, 0, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 72);
    EXPECT_EQ(readBits(r.stream, 32), INT32_MIN + 1);  // first bit becomes the sign
    EXPECT_EQ(readBits(r.stream, 40), -1);             // 40 ones: the last 32 remain
}

TEST(BitStreamRead, CloseLeavesCallerMemoryUnlessHandedOver) {
    std::vector<uint8_t> bytes = {0x12, 0x34};
    BitStream* s = openBitStream(bytes.data(), "rm", 16);
    EXPECT_EQ(closeBitStream(s, nullptr), 0);
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[1], 0x34);

    // Handing over unrelated memory leaves it alone; handing over the stream's own
    // memory releases it (the sanitizer run reports a leak or double free otherwise).
    void* unrelated = bytes.data();
    uint8_t* owned = static_cast<uint8_t*>(std::malloc(2));
    owned[0] = 0xAB;
    owned[1] = 0xCD;
    s = openBitStream(owned, "rm", 16);
    // The pointer handed over is not this stream's memory, so the block stays allocated and can be
    // opened again below.
    EXPECT_EQ(closeBitStream(s, &unrelated), 0);
    EXPECT_EQ(unrelated, bytes.data());
    s = openBitStream(owned, "rm", 16);
    EXPECT_EQ(readBits(s, 8), 0xAB);
    void* handed = owned;
    EXPECT_EQ(closeBitStream(s, &handed), 0);
    EXPECT_EQ(handed, nullptr);
}

TEST(BitStreamFile, ReadsInChunksAndEndsWithZeros) {
    std::vector<uint8_t> bytes(3000);
    // i * 37 alone repeats every 256 bytes, which would make all the 1024-byte chunks alike.
    // Adding i >> 8 makes them differ: byte 0 is 0 and byte 1024 is 4, so a chunk delivered twice
    // is noticed.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + (i >> 8));
    std::string path = tempPath("chunks");
    writeFile(path, bytes);

    BitStream* s = openBitStream(path.c_str(), "rb", 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->capacity, 1024);
    // Without a bit length the count starts at this large value, and it is the end of the file
    // that ends the data.
    EXPECT_EQ(s->bitsLeft, 1 << 30);
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(readBits(s, 8), bytes[i]) << i;
    EXPECT_EQ(readBits(s, 30), 0);
    EXPECT_EQ(readBits(s, 30), 0);
    closeBitStream(s, nullptr);

    // With a bit length the chunk is that many bytes and nothing past it is read.
    s = openBitStream(path.c_str(), "rb", 12);
    ASSERT_NE(s, nullptr);
    // Twelve bits are the whole first byte and the upper half of the second: 0x00 and 0x25 read as
    // 0x0020.
    EXPECT_EQ(readBits(s, 16), (bytes[0] << 8) | (bytes[1] & 0xF0));
    EXPECT_EQ(readBits(s, 8), 0);
    closeBitStream(s, nullptr);
    std::remove(path.c_str());
}

// readBits as a bit-at-a-time walk over the record, the model the fast reader must
// match in every value and every field, including when a file chunk is refilled.
int32_t modelReadBits(BitStream* s, int32_t n) {
    if (n <= 0) return 0;
    uint32_t value = 0;
    for (int32_t i = 0; i < n; ++i) {
        value <<= 1;
        const int32_t before = s->bitsLeft;
        // The count goes on falling below zero when reads pass the end, and stops at INT32_MIN
        // because one more step would overflow.
        if (before != INT32_MIN) s->bitsLeft--;
        // The value has already been shifted, so a bit past the end enters as 0 while the position
        // stays where it is.
        if (before <= 0 || s->bytePos >= s->validBytes) continue;
        if (s->buffer[s->bytePos] & s->bitMask) value |= 1;
        s->bitMask >>= 1;
        if (s->bitMask == 0) {
            s->bitMask = 0x80;
            // The next chunk is fetched as soon as the last bit of this one is used, not at the
            // next read. A memory stream has nothing to fetch and is left with no valid bytes, so
            // later bits are 0.
            if (++s->bytePos >= s->validBytes) {
                s->bytePos = 0;
                s->validBytes = 0;
                if (s->file) s->validBytes = static_cast<int32_t>(std::fread(s->buffer, 1, static_cast<size_t>(s->capacity), s->file));
            }
        }
    }
    return static_cast<int32_t>(value);
}

TEST(BitStreamRead, MatchesTheBitAtATimeModel) {
    std::mt19937 rng(31);
    std::vector<uint8_t> bytes(3500);  // several 1024-byte chunks for a file stream
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    const std::string path = tempPath("model");
    writeFile(path, bytes);
    struct Case { bool file; int32_t bits; };
    // 28000 bits are all 3500 bytes; 4093 ends three bits short of a byte boundary.
    const Case cases[] = {{false, 28000}, {false, 4093}, {false, 1}, {true, 0}, {true, 24}, {true, 13}, {true, 28000}};
    for (const Case& c : cases) {
        // Reading changes the record and the file position, so the two readers need separate
        // streams over the same bytes.
        BitStream* fast = c.file ? openBitStream(path.c_str(), "rb", c.bits) : openBitStream(bytes.data(), "rm", c.bits);
        BitStream* model = c.file ? openBitStream(path.c_str(), "rb", c.bits) : openBitStream(bytes.data(), "rm", c.bits);
        ASSERT_NE(fast, nullptr);
        // The calls ask for far more bits than the data holds, so the comparison also covers long
        // runs past the end.
        for (int call = 0; call < 6000; ++call) {
            // Random widths, with stretches of whole bytes from a byte boundary so
            // that calls also end exactly where a chunk ends.
            int32_t n = static_cast<int32_t>(rng() % 42) - 2;
            if ((call / 300) % 2 == 1) {
                int32_t toBoundary = 0;
                for (int32_t mask = model->bitMask; mask != 0x80 && mask > 0; mask <<= 1) toBoundary++;
                n = toBoundary ? toBoundary : 8;
            }
            ASSERT_EQ(readBits(fast, n), modelReadBits(model, n)) << "call " << call << " width " << n;
            ASSERT_EQ(fast->bytePos, model->bytePos) << call;
            ASSERT_EQ(fast->bitMask, model->bitMask) << call;
            ASSERT_EQ(fast->validBytes, model->validBytes) << call;
            ASSERT_EQ(fast->bitsLeft, model->bitsLeft) << call;
            if (c.file) {
                // Equal file positions show that both refill at the same call, even when the
                // values read would not reveal it.
                ASSERT_EQ(std::ftell(fast->file), std::ftell(model->file)) << call;
            }
        }
        closeBitStream(fast, nullptr);
        closeBitStream(model, nullptr);
    }
    std::remove(path.c_str());
}

TEST(BitStreamFile, MissingFileGivesNone) {
    EXPECT_EQ(openBitStream(tempPath("missing").c_str(), "rb", 0), nullptr);
    EXPECT_EQ(openBitStream(nullptr, "rb", 0), nullptr);
}

TEST(BitStreamWrite, ProducesTheOrderReadBitsConsumes) {
    BitStream* w = openBitStream(nullptr, "wm", 0);
    ASSERT_TRUE(writeBits(w, 1, 1));
    ASSERT_TRUE(writeBits(w, 0x0A20, 15));
    ASSERT_TRUE(writeBits(w, 0x5, 3));
    void* buffer = nullptr;
    // Closing returns the number of bits written, 1 + 15 + 3 = 19, and passes the buffer to the
    // caller, who frees it.
    EXPECT_EQ(closeBitStream(w, &buffer), 19);
    ASSERT_NE(buffer, nullptr);
    const uint8_t* b = static_cast<const uint8_t*>(buffer);
    EXPECT_EQ(b[0], 0x8A);
    EXPECT_EQ(b[1], 0x20);
    EXPECT_EQ(b[2], 0xA0);  // 101 then zero padding
    std::free(buffer);
}

TEST(BitStreamWrite, RefusesWhatItCannotWrite) {
    uint8_t byte = 0;
    BitStream* r = openBitStream(&byte, "rm", 8);
    EXPECT_FALSE(writeBits(r, 1, 1));
    EXPECT_EQ(byte, 0);
    closeBitStream(r, nullptr);

    BitStream* w = openBitStream(nullptr, "wm", 0);
    // Widths run from 1 to 32. A refused write adds nothing, so the close below still counts 0
    // bits.
    EXPECT_FALSE(writeBits(w, 1, 0));
    EXPECT_FALSE(writeBits(w, 1, 33));
    EXPECT_FALSE(writeBits(nullptr, 1, 1));
    EXPECT_EQ(closeBitStream(w, nullptr), 0);
}

// Random fields of every width, enough to grow a memory buffer several times and
// to fill a file buffer several times, read back through both media.
std::vector<std::pair<uint32_t, int32_t>> randomFields(size_t count) {
    // The fixed seed gives the same fields on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    std::vector<std::pair<uint32_t, int32_t>> fields;
    for (size_t i = 0; i < count; ++i) {
        int32_t n = static_cast<int32_t>(rng() % 32) + 1;
        uint32_t value = rng();
        // The stream carries only n bits, so higher ones would never come back: for n = 3 the mask
        // is 7. Width 32 is left out because shifting a 32-bit value by 32 is undefined.
        if (n < 32) value &= (1u << n) - 1;
        fields.emplace_back(value, n);
    }
    return fields;
}

TEST(BitStreamWrite, RoundTripsThroughMemoryAndFile) {
    const auto fields = randomFields(4000);
    int32_t total = 0;
    for (const auto& f : fields) total += f.second;

    BitStream* w = openBitStream(nullptr, "wm", 0);
    std::string path = tempPath("roundtrip");
    BitStream* fw = openBitStream(path.c_str(), "wb", 0);
    ASSERT_NE(fw, nullptr);
    for (const auto& f : fields) {
        ASSERT_TRUE(writeBits(w, f.first, f.second));
        ASSERT_TRUE(writeBits(fw, f.first, f.second));
    }
    void* buffer = nullptr;
    ASSERT_EQ(closeBitStream(w, &buffer), total);
    ASSERT_EQ(closeBitStream(fw, nullptr), total);

    std::vector<uint8_t> fileBytes = readFile(path);
    // The last partial byte is written too, hence the rounding up: 19 bits would take 3 bytes.
    ASSERT_EQ(fileBytes.size(), static_cast<size_t>((total + 7) / 8));
    ASSERT_EQ(0, std::memcmp(fileBytes.data(), buffer, fileBytes.size()));

    BitStream* r = openBitStream(buffer, "rm", total);
    BitStream* fr = openBitStream(path.c_str(), "rb", 0);
    for (const auto& f : fields) {
        // readBits returns a signed value, so a 32-bit field with its top bit set comes back
        // negative; the cast restores it.
        ASSERT_EQ(static_cast<uint32_t>(readBits(r, f.second)), f.first);
        ASSERT_EQ(static_cast<uint32_t>(readBits(fr, f.second)), f.first);
    }
    EXPECT_EQ(readBits(r, 1), 0);
    closeBitStream(r, &buffer);  // hands the buffer back for release
    closeBitStream(fr, nullptr);
    std::remove(path.c_str());
}

TEST(BitStreamWrite, FileWriteFailureIsReported) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no always-full device";
#endif
    BitStream* w = openBitStream("/dev/full", "wb", 0);
    if (!w) GTEST_SKIP() << "/dev/full is not available";
    // On Linux this device opens normally but fails each write for lack of space. Twelve bits stay
    // in the stream's buffer, so the error appears only when closing flushes them, as -1 in place
    // of the bit count.
    EXPECT_TRUE(writeBits(w, 0xABC, 12));
    EXPECT_EQ(closeBitStream(w, nullptr), -1);
}

}  // namespace
