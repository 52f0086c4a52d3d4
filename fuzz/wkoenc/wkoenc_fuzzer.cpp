// libFuzzer target: wkoenc's input, arbitrary bytes as a PNG file through readPng
// (with every chunk's CRC made to match, so that mutations reach the reader).
// A picture that reads is also encoded losslessly and decoded again when it is
// small (the encoder's cost grows with the plane, and its paths do not), and must
// come back pixel for pixel: this catches a reader that reports a size or channel
// count its samples do not have. Then it is encoded lossily, within a byte budget
// or at a quality that the input's size picks (the rate control and the lowering
// of values), and must fit the budget and decode to a picture of its shape.
#include "MemoryFile.h"
#include "PngChunkCrc.h"
#include "PngFile.h"
#include "WkoDecoder.h"
#include "WkoEncoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static MemoryFile file;
    std::vector<uint8_t> png(data, data + size);
    fixPngChunkCrcs(&png);
    file.assign(png.data(), png.size());

    wkoenc::Picture picture;
    std::string error;
    if (!wkoenc::readPng(file.path(), &picture, &error)) {
        if (error.empty()) __builtin_trap();  // every refusal says why
        return 0;
    }
    if (picture.width < 1 || picture.height < 1 || (picture.channels != 1 && picture.channels != 3) ||
        picture.samples.size() != size_t(picture.width) * size_t(picture.height) * size_t(picture.channels))
        __builtin_trap();
    if (int64_t(picture.width) * picture.height > 4096) return 0;

    wkoenc::EncoderSettings settings;
    settings.quality = 100;
    settings.ycbcr = false;
    std::vector<uint8_t> stream;
    if (!wkoenc::encodePicture(picture, settings, &stream, &error)) __builtin_trap();
    std::unique_ptr<Image> image(decodeWko(stream.data(), static_cast<int32_t>(stream.size()), false));
    if (!image || image->width != picture.width || image->height != picture.height ||
        image->bitsPerPixel != 8 * picture.channels)
        __builtin_trap();
    // The Image keeps its rows bottom-up, the Picture top-down.
    const size_t row = size_t(picture.width) * size_t(picture.channels);
    for (int32_t y = 0; y < picture.height; ++y)
        for (size_t i = 0; i < row; ++i)
            if (image->pixels[size_t(picture.height - 1 - y) * row + i] != picture.samples[size_t(y) * row + i])
                __builtin_trap();

    wkoenc::EncoderSettings lossy;
    const int64_t losslessBytes = int64_t(stream.size());
    if (size % 2 == 0)
        lossy.maxBytes = 1 + losslessBytes * int64_t(1 + size / 2 % 8) / 12;
    else
        lossy.quality = double(size / 2 % 101);
    std::vector<uint8_t> lossyStream;
    if (!wkoenc::encodePicture(picture, lossy, &lossyStream, &error)) {
        // Only a budget below the smallest stream may be refused.
        if (lossy.maxBytes == 0 || error.find("cannot be coded in") != 0) __builtin_trap();
        return 0;
    }
    if (lossy.maxBytes > 0 && int64_t(lossyStream.size()) > lossy.maxBytes) __builtin_trap();
    std::unique_ptr<Image> lossyImage(
        decodeWko(lossyStream.data(), static_cast<int32_t>(lossyStream.size()), false));
    if (!lossyImage || lossyImage->width != picture.width || lossyImage->height != picture.height)
        __builtin_trap();
    return 0;
}
