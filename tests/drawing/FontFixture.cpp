#include "FontFixture.h"

#include "resources/resource_table.h"

namespace drawingTest {

uint8_t fixtureFontInk(int x, int yFromTop) {
    const int column = x / 16, row = yFromTop / 16;
    const int u = x % 16, v = yFromTop % 16;
    // v counts down from the top of the cell; with 4 blocks a cell turned upside down
    // flips the phase (block 3 - b), and so does the neighbouring cell.
    return ((u / 4 + v / 4 + column + row) % 2 == 0) ? 255 : 0;
}

std::vector<uint8_t> fixtureFontPixels() {
    std::vector<uint8_t> pixels(kFontWidth * kFontHeight);
    for (int y = 0; y < kFontHeight; ++y)
        for (int x = 0; x < kFontWidth; ++x)
            pixels[(kFontHeight - 1 - y) * kFontWidth + x] = fixtureFontInk(x, y);
    return pixels;
}

namespace {

void putLittleEndian32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The raw 8-bit format: signature, width, height, then the rows top-down.
std::vector<uint8_t> rawFont() {
    std::vector<uint8_t> bytes = {0x0F, 0x0D, 0x0B, 0x07};
    putLittleEndian32(bytes, kFontWidth);
    putLittleEndian32(bytes, kFontHeight);
    for (int y = 0; y < kFontHeight; ++y)
        for (int x = 0; x < kFontWidth; ++x) bytes.push_back(fixtureFontInk(x, y));
    return bytes;
}

const std::vector<uint8_t> fontBytes = rawFont();
const ResourceBlob fontBlob = {fontBytes.data(), static_cast<uint32_t>(fontBytes.size())};
const ResourceEntry entries[] = {
    {static_cast<WORD>(kFontResourceId), 0, "IMAGES", &fontBlob},
};

}  // namespace
}  // namespace drawingTest

// Replaces the platform's empty default table in the test executables that have
// this source.
extern const ResourceTable embeddedResources;
const ResourceTable embeddedResources = {drawingTest::entries, 1};
