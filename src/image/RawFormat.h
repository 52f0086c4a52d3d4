// The raw 8-bit picture format: a header and the samples, uncompressed (the
// intro's font).
#pragma once

#include <cstdint>

#include "Image.h"

// The raw 8-bit format, all words little-endian:
//   0  4 bytes   signature 0F 0D 0B 07 (not checked again here)
//   4  int32     width
//   8  int32     height
//   12 width x height samples, rows top-down, each row left to right
// Returns a new 8-bit Image with the rows flipped to bottom-up, or none when the
// header is cut short, width or height is not positive, width x height does not
// fit a signed 32-bit count, or `size` holds fewer than 12 + width x height bytes.
// Never reads beyond `size` bytes; `data` is left untouched and still the caller's.
Image* loadRaw(const uint8_t* data, int32_t size);
