// Rewrites the CRC of every complete chunk of a PNG file so that it matches the
// chunk's type and data. A fuzz target over a PNG reader applies it to each input:
// without it almost every mutation of a chunk stops at libpng's checksum test and
// the reader behind it is never reached. (The refusal of a wrong checksum is then
// not fuzzed; it is libpng's own code.) Layout: 8 bytes of signature, then chunks
// of a 4-byte big-endian length, 4 bytes of type, the data, and the CRC-32 of type
// and data, big-endian. Bytes after the last complete chunk stay as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline uint32_t pngCrc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void fixPngChunkCrcs(std::vector<uint8_t>* bytes) {
    std::vector<uint8_t>& b = *bytes;
    size_t at = 8;
    while (at + 12 <= b.size()) {
        const uint64_t length = uint64_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
        if (length > b.size() - at - 12) break;
        const size_t crcAt = at + 8 + size_t(length);
        const uint32_t crc = pngCrc32(&b[at + 4], 4 + size_t(length));
        b[crcAt] = uint8_t(crc >> 24);
        b[crcAt + 1] = uint8_t(crc >> 16);
        b[crcAt + 2] = uint8_t(crc >> 8);
        b[crcAt + 3] = uint8_t(crc);
        at = crcAt + 4;
    }
}
