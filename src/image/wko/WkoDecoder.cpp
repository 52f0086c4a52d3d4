#include "WkoDecoder.h"

#include "Log.h"
#include "WkoArithmetic.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

using wko::wrapAdd32;
using wko::wrapMul32;

namespace {

// A 16.16 sum clamped to a sample of 0 to 255: negative gives 0, and
// (t & 0xFFFF0000) > 0xFF0000, that is t >= 2^24 or t >> 16 > 255, gives 255.
inline int32_t clampFixed(int32_t t) {
    const int32_t whole = t >> 16;  // arithmetic shift: negative stays negative
    return whole < 0 ? 0 : (whole > 255 ? 255 : whole);
}

// One pixel of the fixed-point conversion, every sum wrapping at 32 bits. The
// constants that do not fit 16 bits are split into a multiple of 65536 and a
// 16-bit rest (91881 = 65536 + 26345, 46802 = 65536 - 18734, 116130 = 131072 -
// 14942): modulo 2^32 the sums are the same, and 16 x 16-bit products let the
// compiler use vector multiplies.
inline void yccPixel(int16_t y, int16_t cb, int16_t cr, int32_t& r, int32_t& g, int32_t& b) {
    const uint32_t Y = static_cast<uint32_t>(y) << 16;
    const uint32_t Cb = static_cast<uint32_t>(cb), Cr = static_cast<uint32_t>(cr);
    const uint32_t red = Y + (Cr << 16) + static_cast<uint32_t>(26345 * int32_t(cr)) - 11728000u;
    const uint32_t green = Y - (Cr << 16) + static_cast<uint32_t>(18734 * int32_t(cr)) -
                           static_cast<uint32_t>(22554 * int32_t(cb)) + 8910336u;
    const uint32_t blue = Y + (Cb << 17) - static_cast<uint32_t>(14942 * int32_t(cb)) - 14831872u;
    r = clampFixed(static_cast<int32_t>(red));
    g = clampFixed(static_cast<int32_t>(green));
    b = clampFixed(static_cast<int32_t>(blue));
}

// The byte of a sample: its magnitude, capped at 255.
inline uint8_t sampleByte(int32_t v) {
    const int32_t magnitude = v < 0 ? -v : v;
    return static_cast<uint8_t>(magnitude > 255 ? 255 : magnitude);
}

// Writes n pixels of three bytes each to px, `stride` bytes apart. With a stride of
// 3, four pixels go out as three 32-bit words.
inline void interleave3(uint8_t* px, int32_t stride, const uint8_t* a, const uint8_t* b, const uint8_t* c,
                        int32_t n) {
    int32_t t = 0;
    if (stride == 3) {
        for (; t + 4 <= n; t += 4, px += 12) {
            uint8_t twelve[12] = {a[t],     b[t],     c[t],     a[t + 1], b[t + 1], c[t + 1],
                                  a[t + 2], b[t + 2], c[t + 2], a[t + 3], b[t + 3], c[t + 3]};
            std::memcpy(px, twelve, sizeof twelve);
        }
    }
    for (; t < n; ++t, px += stride) {
        px[0] = a[t];
        px[1] = b[t];
        px[2] = c[t];
    }
}

// Interleaves the picture's channels into rows of width x channels bytes, the first
// row being the bottom plane row height - 1. With convert, channels 0 to 2 are
// Y, Cb, Cr and become R, G, B on the way (their results are 0 to 255, their own
// bytes).
void assemblePixels(const WkoPicture* picture, bool convert, uint8_t* pixels) {
    const int32_t width = picture->width;
    const int32_t height = picture->height;
    const int32_t channels = picture->channels;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    for (int32_t i = 0; i < height; ++i) {
        const size_t planeRow = static_cast<size_t>(height - 1 - i) * static_cast<size_t>(picture->planeWidth);
        uint8_t* row = pixels + static_cast<size_t>(i) * rowBytes;
        int32_t first = 0;
        if (convert) {
            const int16_t* y = picture->planes[0] + planeRow;
            const int16_t* cb = picture->planes[1] + planeRow;
            const int16_t* cr = picture->planes[2] + planeRow;
            // Converted a stretch at a time into plain arrays (vector code), then
            // interleaved.
            const int32_t stretch = 256;
            uint8_t red[stretch], green[stretch], blue[stretch];
            for (int32_t x0 = 0; x0 < width; x0 += stretch) {
                const int32_t n = width - x0 < stretch ? width - x0 : stretch;
                for (int32_t t = 0; t < n; ++t) {
                    int32_t r, g, b;
                    yccPixel(y[x0 + t], cb[x0 + t], cr[x0 + t], r, g, b);
                    red[t] = static_cast<uint8_t>(r);
                    green[t] = static_cast<uint8_t>(g);
                    blue[t] = static_cast<uint8_t>(b);
                }
                interleave3(row + static_cast<size_t>(x0) * channels, channels, red, green, blue, n);
            }
            first = 3;
        } else if (channels == 3) {
            const int16_t* p0 = picture->planes[0] + planeRow;
            const int16_t* p1 = picture->planes[1] + planeRow;
            const int16_t* p2 = picture->planes[2] + planeRow;
            for (int32_t x = 0; x < width; ++x) {
                row[3 * x] = sampleByte(p0[x]);
                row[3 * x + 1] = sampleByte(p1[x]);
                row[3 * x + 2] = sampleByte(p2[x]);
            }
            first = 3;
        }
        for (int32_t c = first; c < channels; ++c) {
            const int16_t* samples = picture->planes[c] + planeRow;
            for (int32_t x = 0; x < width; ++x) row[static_cast<size_t>(x) * channels + c] = sampleByte(samples[x]);
        }
    }
}

Image* makeImage(const WkoPicture* picture, bool convert) {
    if (!picture) return nullptr;
    const size_t bytes = static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) *
                         static_cast<size_t>(picture->channels);
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(bytes));
    if (!pixels) return nullptr;
    assemblePixels(picture, convert, pixels);
    Image* image = new (std::nothrow) Image(picture->width, picture->height, picture->channels * 8, pixels);
    if (!image) std::free(pixels);
    return image;
}

BitStream* openSource(const void* source, int32_t size, bool fromFile) {
    if (!source) return nullptr;
    if (fromFile) return openBitStream(source, "rb", 0);
    if (size <= 0) return nullptr;
    const int64_t bits = int64_t(size) * 8;
    return openBitStream(source, "rm", bits > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bits));
}

// Whether the reads so far asked for more bits than the source holds. Every bit
// asked for counts against bitsLeft, data or not: a memory stream starts with its
// length and goes below 0 past the end; a file stream starts with its budget of
// 2^30 bits and has read ftell bytes of data, all of them (it refills only when
// its buffer is used up).
bool readPastEnd(BitStream* stream, int64_t startBits) {
    const int64_t asked = startBits - stream->bitsLeft;
    if (!stream->file) return asked > startBits;
    const long bytes = std::ftell(stream->file);
    return bytes < 0 || asked > int64_t(bytes) * 8 || asked > startBits;
}

}  // namespace

int32_t yccToRgb(int32_t count, const int16_t* y, const int16_t* cb, const int16_t* cr,
                 int16_t* r, int16_t* g, int16_t* b) {
    if (count <= 0 || !y || !cb || !cr || !r || !g || !b) return 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t red, green, blue;
        yccPixel(y[i], cb[i], cr[i], red, green, blue);
        r[i] = static_cast<int16_t>(red);
        g[i] = static_cast<int16_t>(green);
        b[i] = static_cast<int16_t>(blue);
    }
    return count;
}

Image* assembleImage(const WkoPicture* picture) { return makeImage(picture, false); }

Image* decodeWko(const void* source, int32_t size, bool fromFile) {
    return decodeWkoWithStatus(source, size, fromFile, nullptr);
}

Image* decodeWkoWithStatus(const void* source, int32_t size, bool fromFile, WkoStatus* status) {
    return decodeWkoWithStatus(source, size, fromFile, status, nullptr);
}

Image* decodeWkoWithStatus(const void* source, int32_t size, bool fromFile, WkoStatus* status,
                           bool* endedEarly) {
    WkoStatus ignored;
    WkoStatus& result = status ? *status : ignored;
    result = wkoCannotOpen;
    if (endedEarly) *endedEarly = false;
    BitStream* stream = openSource(source, size, fromFile);
    if (!stream) return nullptr;
    const int64_t startBits = stream->bitsLeft;

    const bool ycbcr = readBits(stream, 1) != 0;
    WkoPicture* picture = readWkoPictureWithStatus(stream, &result);
    if (endedEarly) *endedEarly = readPastEnd(stream, startBits);
    if (!picture) {
        closeBitStream(stream, nullptr);
        return nullptr;
    }
    logMessage("width: %i height: %i channels: %i\n", picture->width, picture->height, picture->channels);

    // The conversion happens while the pixels are assembled, and only for the
    // samples that become pixels: the plane area outside the picture is never shown.
    const bool convert = ycbcr && picture->channels >= 3;
    if (convert) logMessage("converting YCbCr -> RGB\n");
    Image* image = makeImage(picture, convert);
    result = image ? wkoOk : wkoOutOfMemory;
    freeWkoPicture(picture);
    closeBitStream(stream, nullptr);
    return image;
}
