// Explicit little-endian reads of the words in picture headers.
#pragma once

#include <cstdint>

// The 32-bit little-endian word at `bytes` (four readable bytes).
inline uint32_t readLittleEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}
