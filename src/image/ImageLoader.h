// Loads the embedded pictures: fetches a resource, recognises its format by its
// first bytes and hands it to the matching decoder.
#pragma once

#include <cstdint>

#include "Image.h"

// Results of detectFormat.
enum ImageFormat : int32_t {
    formatNotRecognised = -1,  // also every resource under 64 bytes
    formatJfif = 0,            // FF D8 FF E0, "JFIF" at offset 6
    formatPng = 1,             // 89 50 4E 47
    formatTarga = 2,           // 00 00 02 00 00 00 00 00: uncompressed true colour
    formatRaw = 3,             // 0F 0D 0B 07: the raw 8-bit format
};

// Classifies the first bytes of `data`; `size` is the number of bytes readable
// there, taken as unsigned (a resource shorter than 64 bytes is never
// recognised). Reads at most the first 10 bytes.
int32_t detectFormat(const uint8_t* data, int32_t size);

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

class ImageLoader {
public:
    virtual ~ImageLoader();

    // The picture of resource `id` (only its low 16 bits count) and type `type`,
    // as a new Image owned by the caller, or none when the resource is missing,
    // is a JFIF, PNG or Targa file (refused silently), or its decoder refuses it.
    // Anything not recognised is decoded as wko.
    Image* load(int id, const char* type);
};
