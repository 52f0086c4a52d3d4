#include "FontFixture.h"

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

}  // namespace

std::vector<uint8_t> rawPicture(int width, int height, uint8_t (*sample)(int x, int yFromTop)) {
    std::vector<uint8_t> bytes = {0x0F, 0x0D, 0x0B, 0x07};
    putLittleEndian32(bytes, static_cast<uint32_t>(width));
    putLittleEndian32(bytes, static_cast<uint32_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bytes.push_back(sample(x, y));
    return bytes;
}

}  // namespace drawingTest
