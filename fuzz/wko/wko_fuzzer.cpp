// libFuzzer target: arbitrary bytes as a wko stream in memory through decodeWko.
// Besides the sanitizers' own checks it stops on a result that contradicts the
// decoder's contract: a status that does not match the result, or an Image whose
// size does not fit the stream it came from.
#include "WkoDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    WkoStatus status = wkoOk;
    Image* image = decodeWkoWithStatus(data, static_cast<int32_t>(size), false, &status);
    if ((image != nullptr) != (status == wkoOk)) __builtin_trap();
    if (!image) return 0;
    if (image->width < 1 || image->height < 1 || image->bitsPerPixel < 8 || image->bitsPerPixel > 128 ||
        image->bitsPerPixel % 8 != 0 || int64_t(image->width) * image->height * (image->bitsPerPixel / 8) > (int64_t(1) << 26))
        __builtin_trap();
    // Touch every pixel byte so that a buffer of the wrong size shows as an overflow.
    const size_t bytes = size_t(image->width) * size_t(image->height) * size_t(image->bitsPerPixel / 8);
    volatile uint8_t fold = 0;
    for (size_t i = 0; i < bytes; ++i) fold = static_cast<uint8_t>(fold ^ image->pixels[i]);
    delete image;
    return 0;
}
