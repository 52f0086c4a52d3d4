#include "WkoDecoder.h"

#include "Log.h"
#include "WkoArithmetic.h"

#include <climits>
#include <cstdlib>
#include <new>

using wko::wrapAdd32;
using wko::wrapMul32;

namespace {

// A 16.16 sum clamped to a sample of 0 to 255.
inline int16_t clampFixed(int32_t t) {
    if (t < 0) return 0;
    if ((static_cast<uint32_t>(t) & 0xFFFF0000u) > 0xFF0000u) return 255;
    return static_cast<int16_t>(t >> 16);
}

// The byte of a sample: its magnitude, capped at 255.
inline uint8_t sampleByte(int16_t v) {
    const int32_t magnitude = v < 0 ? -int32_t(v) : v;
    return static_cast<uint8_t>(magnitude > 255 ? 255 : magnitude);
}

// Interleaves the picture's channels into rows of width x channels bytes, the first
// row being the bottom plane row height - 1.
void assemblePixels(const WkoPicture* picture, uint8_t* pixels) {
    const int32_t width = picture->width;
    const int32_t height = picture->height;
    const int32_t channels = picture->channels;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    for (int32_t i = 0; i < height; ++i) {
        const size_t planeRow = static_cast<size_t>(height - 1 - i) * static_cast<size_t>(picture->planeWidth);
        uint8_t* row = pixels + static_cast<size_t>(i) * rowBytes;
        for (int32_t c = 0; c < channels; ++c) {
            const int16_t* samples = picture->planes[c] + planeRow;
            for (int32_t x = 0; x < width; ++x) row[static_cast<size_t>(x) * channels + c] = sampleByte(samples[x]);
        }
    }
}

BitStream* openSource(const void* source, int32_t size, bool fromFile) {
    if (!source) return nullptr;
    if (fromFile) return openBitStream(source, "rb", 0);
    if (size <= 0) return nullptr;
    const int64_t bits = int64_t(size) * 8;
    return openBitStream(source, "rm", bits > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bits));
}

}  // namespace

int32_t yccToRgb(int32_t count, const int16_t* y, const int16_t* cb, const int16_t* cr,
                 int16_t* r, int16_t* g, int16_t* b) {
    if (count <= 0 || !y || !cb || !cr || !r || !g || !b) return 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t Y = wrapMul32(65536, y[i]);
        const int32_t Cb = cb[i];
        const int32_t Cr = cr[i];
        const int32_t red = wrapAdd32(wrapAdd32(Y, wrapMul32(91881, Cr)), -11728000);
        const int32_t green = wrapAdd32(wrapAdd32(wrapAdd32(Y, wrapMul32(-46802, Cr)), wrapMul32(-22554, Cb)), 8910336);
        const int32_t blue = wrapAdd32(wrapAdd32(Y, wrapMul32(116130, Cb)), -14831872);
        r[i] = clampFixed(red);
        g[i] = clampFixed(green);
        b[i] = clampFixed(blue);
    }
    return count;
}

Image* assembleImage(const WkoPicture* picture) {
    if (!picture) return nullptr;
    const size_t bytes = static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) *
                         static_cast<size_t>(picture->channels);
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(bytes));
    if (!pixels) return nullptr;
    assemblePixels(picture, pixels);
    Image* image = new (std::nothrow) Image(picture->width, picture->height, picture->channels * 8, pixels);
    if (!image) std::free(pixels);
    return image;
}

Image* decodeWko(const void* source, int32_t size, bool fromFile) {
    return decodeWkoWithStatus(source, size, fromFile, nullptr);
}

Image* decodeWkoWithStatus(const void* source, int32_t size, bool fromFile, WkoStatus* status) {
    WkoStatus ignored;
    WkoStatus& result = status ? *status : ignored;
    result = wkoCannotOpen;
    BitStream* stream = openSource(source, size, fromFile);
    if (!stream) return nullptr;

    const bool ycbcr = readBits(stream, 1) != 0;
    WkoPicture* picture = readWkoPictureWithStatus(stream, &result);
    if (!picture) {
        closeBitStream(stream, nullptr);
        return nullptr;
    }
    logMessage("width: %i height: %i channels: %i\n", picture->width, picture->height, picture->channels);

    if (ycbcr && picture->channels >= 3) {
        logMessage("converting YCbCr -> RGB\n");
        // In place, and only over the plane rows the pixels are taken from: the
        // area below the picture is never shown.
        const int32_t count = picture->height * picture->planeWidth;
        int16_t** p = picture->planes;
        yccToRgb(count, p[0], p[1], p[2], p[0], p[1], p[2]);
    }

    Image* image = assembleImage(picture);
    result = image ? wkoOk : wkoOutOfMemory;
    freeWkoPicture(picture);
    closeBitStream(stream, nullptr);
    return image;
}
