#include "FormatDetection.h"

#include "LittleEndian.h"

namespace {
const uint32_t jfifStart = 0xE0FFD8FFu;      // FF D8 FF E0
const uint32_t jfifName = 0x4649464Au;       // "JFIF" at offset 6
const uint32_t targaStart = 0x20000u;        // 00 00 02 00, then four zero bytes
const uint32_t pngStart = 0x474E5089u;       // 89 50 4E 47
const uint32_t rawSignature = 0x70B0D0Fu;    // 0F 0D 0B 07
const uint32_t smallestRecognised = 64;
}  // namespace

int32_t detectFormat(const uint8_t* data, int32_t size) {
    // Order matters: the tests are made in this sequence, the first match wins.
    if (uint32_t(size) < smallestRecognised) return formatNotRecognised;
    const uint32_t first = readLittleEndian32(data);
    if (first == jfifStart && readLittleEndian32(data + 6) == jfifName) return formatJfif;
    if (first == targaStart && readLittleEndian32(data + 4) == 0) return formatTarga;
    if (first == pngStart) return formatPng;
    if (first == rawSignature) return formatRaw;
    return formatNotRecognised;
}
