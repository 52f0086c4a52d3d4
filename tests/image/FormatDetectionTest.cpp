// detectFormat: the signatures in their order, and the 64-byte threshold.
#include <gtest/gtest.h>

#include <vector>

#include "FormatDetection.h"

namespace {

// `size` bytes starting with `start`, the rest zero.
std::vector<uint8_t> bytesStartingWith(std::vector<uint8_t> start, size_t size) {
    // Short starts are filled with zeros, and an empty one gives a block of zeros. A start longer
    // than size would be cut, but the longest here is 11 bytes and the smallest size 63.
    start.resize(size, 0);
    return start;
}

// The name begins at byte 6, after the four marker bytes and a two-byte length. One case below
// shifts it to byte 7 and must not be recognised.
const std::vector<uint8_t> jfif = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const std::vector<uint8_t> targa = {0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00};
// The first four bytes are the signature 0x070B0D0F in little-endian order; the 8 after them
// already belongs to the width.
const std::vector<uint8_t> raw = {0x0F, 0x0D, 0x0B, 0x07, 0x08, 0x00, 0x00, 0x00};

// A case spells out only the bytes that matter; bytesStartingWith pads start to size before the
// call.
struct Detection {
    const char* what;
    std::vector<uint8_t> start;
    size_t size;
    int32_t expected;
};

// Near misses stand beside the full signatures, so that a failing case points at one condition,
// such as a single Targa byte from 4 to 7 being set.
TEST(DetectFormat, ClassifiesByLeadingBytes) {
    const Detection cases[] = {
        {"JFIF", jfif, 64, formatJfif},
        {"PNG", png, 64, formatPng},
        {"Targa", targa, 64, formatTarga},
        {"raw", raw, 64, formatRaw},
        {"JFIF, large", jfif, 100000, formatJfif},
        {"JFIF start without its name", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 'J', 'F', 'I', 'X'}, 64,
         formatNotRecognised},
        {"JFIF name one byte late", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 'J', 'F', 'I', 'F'}, 64,
         formatNotRecognised},
        {"EXIF JPEG (FF D8 FF E1)", {0xFF, 0xD8, 0xFF, 0xE1, 0, 0, 'J', 'F', 'I', 'F'}, 64,
         formatNotRecognised},
        {"PNG's first four bytes suffice", {0x89, 'P', 'N', 'G'}, 64, formatPng},
        {"raw signature reversed", {0x07, 0x0B, 0x0D, 0x0F}, 64, formatNotRecognised},
        {"zeros", {}, 64, formatNotRecognised},
        {"compressed Targa (type 10)", {0x00, 0x00, 0x0A, 0x00}, 64, formatNotRecognised},
        // The Targa test needs bytes 4 to 7 zero: any other goes to wko.
        {"Targa, byte 4 set", {0, 0, 2, 0, 1, 0, 0, 0}, 64, formatNotRecognised},
        {"Targa, byte 5 set", {0, 0, 2, 0, 0, 1, 0, 0}, 64, formatNotRecognised},
        {"Targa, byte 6 set", {0, 0, 2, 0, 0, 0, 1, 0}, 64, formatNotRecognised},
        {"Targa, byte 7 set", {0, 0, 2, 0, 0, 0, 0, 0x80}, 64, formatNotRecognised},
        {"Targa with an identification field", {0x10, 0, 2, 0, 0, 0, 0, 0}, 64, formatNotRecognised},
    };
    for (const Detection& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> data = bytesStartingWith(c.start, c.size);
        EXPECT_EQ(detectFormat(data.data(), int32_t(data.size())), c.expected);
    }
}

// Pads the same signature to 63 and then 64 bytes, so that length alone changes the answer.
TEST(DetectFormat, NothingUnder64BytesIsRecognised) {
    for (const std::vector<uint8_t>* signature : {&jfif, &png, &targa, &raw}) {
        const std::vector<uint8_t> data63 = bytesStartingWith(*signature, 63);
        EXPECT_EQ(detectFormat(data63.data(), 63), formatNotRecognised);
        const std::vector<uint8_t> data64 = bytesStartingWith(*signature, 64);
        EXPECT_NE(detectFormat(data64.data(), 64), formatNotRecognised);
    }
    // With a null pointer the size has to settle the answer before a byte is read.
    EXPECT_EQ(detectFormat(nullptr, 0), formatNotRecognised);
}

TEST(DetectFormat, SizeIsComparedUnsigned) {
    // A negative count reads as a huge unsigned one, so the signatures still count.
    const std::vector<uint8_t> data = bytesStartingWith(png, 64);
    // As a 32-bit unsigned number -1 is 4294967295, well over 64. The block still holds only 64
    // bytes, so this call relies on detection looking at leading bytes only.
    EXPECT_EQ(detectFormat(data.data(), -1), formatPng);
}

}  // namespace
