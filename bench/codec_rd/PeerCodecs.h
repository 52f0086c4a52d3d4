// The peers the wko encoder is compared with: baseline JPEG (libjpeg-turbo, 4:2:0,
// optimised Huffman tables) and JPEG 2000 (OpenJPEG, 9/7 wavelet, one quality
// layer), each driven to the largest stream that fits a byte budget.
#pragma once

#include "PngFile.h"

#include <cstdint>
#include <vector>

namespace codecRd {

// Encodes at the highest quality (1 to 100) that fits in maxBytes and decodes the
// result. False when even quality 1 does not fit.
bool jpegWithin(const wkoenc::Picture& picture, int64_t maxBytes, std::vector<uint8_t>* stream,
                wkoenc::Picture* decoded);

// Encodes a J2K codestream of at most maxBytes and decodes it. False on failure.
bool jpeg2000Within(const wkoenc::Picture& picture, int64_t maxBytes,
                    std::vector<uint8_t>* stream, wkoenc::Picture* decoded);

}  // namespace codecRd
