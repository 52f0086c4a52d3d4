// Decoding a wko stream back into a Picture and measuring how far two pictures lie
// apart: what the tests, the benchmarks and the generators use to check the encoder.
#pragma once

#include "PngFile.h"

#include <cstdint>
#include <vector>

namespace wkoenc {

// Decodes the stream with the intro's decodeWko and turns the Image (rows
// bottom-up) into a Picture (rows top-down). False when the decoder refuses it.
bool decodeToPicture(const std::vector<uint8_t>& stream, Picture* picture);

// Peak signal-to-noise ratio in dB over all samples of two pictures of the same size
// and channel count (infinity when they are equal; NaN when they do not match).
double psnr(const Picture& a, const Picture& b);

// The same over the luma Y = 0.299 R + 0.587 G + 0.114 B of two RGB pictures (not
// rounded), or over the samples of two grey ones.
double psnrLuma(const Picture& a, const Picture& b);

}  // namespace wkoenc
