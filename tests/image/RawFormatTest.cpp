// loadRaw: the vertical flip and the refusal of headers that promise more than the
// resource holds. Each input is a heap block of exactly its size, so that a read
// beyond it shows under AddressSanitizer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Image.h"
#include "RawFormat.h"
#include "LogCapture.h"

namespace {

void putWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// A raw resource of `size` bytes whose header says width x height; sample (row i,
// column j) of the stored top-down rows is 16 i + j where it exists.
std::vector<uint8_t> rawResource(int32_t width, int32_t height, size_t size) {
    std::vector<uint8_t> bytes(size, 0xEE);
    putWord(bytes, 0, 0x70B0D0Fu);
    putWord(bytes, 4, uint32_t(width));
    putWord(bytes, 8, uint32_t(height));
    for (size_t at = 12; at < size; ++at) {
        const size_t sample = at - 12;
        if (width > 0) bytes[at] = uint8_t(16 * (sample / size_t(width)) + sample % size_t(width));
    }
    return bytes;
}

Image* loadExact(const std::vector<uint8_t>& bytes) {
    // A copy in a block of exactly this size, so that ASan sees any overread.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    return loadRaw(exact.get(), int32_t(bytes.size()));
}

TEST(LoadRaw, FlipsStoredRowsToBottomUp) {
    const int32_t width = 5, height = 3;
    const std::vector<uint8_t> bytes = rawResource(width, height, 12 + width * height);
    LogCapture log;
    std::unique_ptr<Image> image(loadExact(bytes));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    EXPECT_EQ(image->bitsPerPixel, 8);
    // Image row r is stored row height - 1 - r: the first row is the last stored one.
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t j = 0; j < width; ++j) {
            EXPECT_EQ(image->pixels[r * width + j], 16 * (height - 1 - r) + j) << "row " << r;
        }
    }
    EXPECT_EQ(log.text(), "sig = 70b0d0f width = 5 height = 3\n");
}

TEST(LoadRaw, AcceptsTrailingBytesAndLeavesInputAlone) {
    const std::vector<uint8_t> bytes = rawResource(2, 2, 12 + 4 + 7);
    const std::vector<uint8_t> before = bytes;
    std::unique_ptr<Image> image(loadRaw(bytes.data(), int32_t(bytes.size())));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels[0], 16);  // stored row 1 comes first
    EXPECT_EQ(bytes, before);
}

struct Refusal {
    const char* what;
    int32_t width;
    int32_t height;
    size_t size;
};

TEST(LoadRaw, RefusesHeadersThatDoNotFitTheResource) {
    const Refusal cases[] = {
        {"one sample short", 8, 8, 12 + 64 - 1},
        {"header only", 8, 8, 12},
        {"width zero", 0, 8, 76},
        {"height zero", 8, 0, 76},
        {"negative width", -8, 8, 76},
        {"both negative, product positive", -1, -64, 76},
        {"product wraps to zero in 32 bits", 65536, 65536, 76},
        {"product wraps to a small number", 65537, 65535, 76},
        {"largest positive values", INT32_MAX, INT32_MAX, 76},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(loadExact(rawResource(c.width, c.height, c.size)), nullptr);
    }
}

TEST(LoadRaw, RefusesAHeaderCutShort) {
    for (size_t size = 0; size < 12; ++size) {
        std::vector<uint8_t> bytes = rawResource(1, 1, 13);
        bytes.resize(size);
        SCOPED_TRACE(size);
        if (size == 0) {
            EXPECT_EQ(loadRaw(nullptr, 0), nullptr);
        } else {
            EXPECT_EQ(loadExact(bytes), nullptr);
        }
    }
}

}  // namespace
