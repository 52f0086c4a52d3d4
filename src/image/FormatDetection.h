// Which picture format a resource holds, told by its first bytes alone.
#pragma once

#include <cstdint>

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
