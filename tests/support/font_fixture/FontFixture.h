// A fixture bitmap font for the drawing tests: 256 x 128 texels, 16 x 8 cells of
// 16 x 16, each cell a checkerboard of 4 x 4 texel blocks whose phase flips from
// one cell to the next. A glyph drawn from the wrong cell, mirrored or upside down
// shows the opposite pattern.
//
// FontResources.cpp puts it in a test executable's resource table.
#pragma once

#include <cstdint>
#include <vector>

namespace drawingTest {

constexpr int kFontResourceId = 189;
constexpr int kMissingResourceId = 188;
constexpr int kFontWidth = 256;
constexpr int kFontHeight = 128;

// The ink (255 or 0) at texel column x (0..255) and row y counted from the top of
// the picture as seen (0..127).
uint8_t fixtureFontInk(int x, int yFromTop);

// The picture as an Image holds it: rows bottom-up.
std::vector<uint8_t> fixtureFontPixels();

// A file in the raw 8-bit picture format: signature 0F 0D 0B 07, width and height
// as little-endian 32-bit words, then sample(x, y) row by row from the top.
std::vector<uint8_t> rawPicture(int width, int height, uint8_t (*sample)(int x, int yFromTop));

}  // namespace drawingTest
