#include "RawFormat.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "LittleEndian.h"
#include "Log.h"

namespace {
const int32_t rawHeaderSize = 12;
}

Image* loadRaw(const uint8_t* data, int32_t size) {
    if (size < rawHeaderSize) {
        LOG_WARNING("raw picture: header cut short");
        return nullptr;
    }
    const uint32_t signature = readLittleEndian32(data);
    const int32_t width = int32_t(readLittleEndian32(data + 4));
    const int32_t height = int32_t(readLittleEndian32(data + 8));
    logMessage("sig = %x width = %d height = %d\n", signature, width, height);

    if (width <= 0 || height <= 0) {
        LOG_WARNING("raw picture: width or height not positive");
        return nullptr;
    }
    // Both are positive 31-bit numbers, so the product is exact in 64 bits; bounded
    // by the resource's signed size it also fits the Image's 32-bit counts.
    const int64_t samples = int64_t(width) * int64_t(height);
    if (samples > int64_t(size) - rawHeaderSize) {
        LOG_WARNING("raw picture: samples run past the end of the resource");
        return nullptr;
    }

    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(size_t(samples)));
    if (!pixels) return nullptr;
    // Stored rows are top-down, Image rows bottom-up: stored row i becomes row
    // height - 1 - i.
    const uint8_t* samplesStart = data + rawHeaderSize;
    for (int32_t i = 0; i < height; ++i) {
        std::memcpy(pixels + size_t(height - 1 - i) * size_t(width),
                    samplesStart + size_t(i) * size_t(width), size_t(width));
    }
    Image* image = new (std::nothrow) Image(width, height, 8, pixels);
    if (!image) std::free(pixels);
    return image;
}
