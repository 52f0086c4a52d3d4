// A decoded picture. Rows are stored bottom-up (the first row is the bottom of the
// picture, as OpenGL takes texture rows), pixels left to right; a 24-bit pixel is
// the bytes R, G, B. bitsPerPixel is 8 x the channel count. The Image owns pixels,
// which must come from malloc.
#pragma once

#include <cstdint>
#include <cstdlib>

class Image {
public:
    Image(int32_t width, int32_t height, int32_t bitsPerPixel, uint8_t* pixels)
        : width(width), height(height), bitsPerPixel(bitsPerPixel), pixels(pixels) {}
    virtual ~Image() { std::free(pixels); }

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    uint8_t* pixels;
};
