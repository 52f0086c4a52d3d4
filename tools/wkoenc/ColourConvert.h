// RGB to full-range YCbCr with Cb and Cr centred on 128: the inverse of the decoder's
// 16.16 fixed-point yccToRgb, whose exact constants (91881, 46802, 22554 and 116130
// over 65536) are inverted here rather than the textbook JFIF ones.
#pragma once

#include <cstdint>

namespace wkoenc {

// Converts `count` interleaved R, G, B bytes into three planes of samples, each the
// nearest integer to the exact inverse (so the decoder gives back each channel within
// about one step; YCbCr on an integer grid cannot reach every RGB triple, so a
// lossless RGB round trip needs the RGB planes themselves).
void rgbToYcc(const uint8_t* rgb, int32_t count, int16_t* y, int16_t* cb, int16_t* cr);

}  // namespace wkoenc
