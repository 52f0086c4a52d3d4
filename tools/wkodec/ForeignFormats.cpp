#include "ForeignFormats.h"

#include <cstring>

namespace {

bool startsWith(const uint8_t* data, std::size_t size, const char* bytes, std::size_t length,
                std::size_t at = 0) {
    return size >= at + length && std::memcmp(data + at, bytes, length) == 0;
}

uint32_t littleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool isSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "BM" alone would also start many a wko stream: a bitmap needs its reserved
// words 0 and one of the known sizes of its info header as well.
bool isBitmap(const uint8_t* data, std::size_t size) {
    if (size < 18 || data[0] != 'B' || data[1] != 'M') return false;
    if (littleEndian32(data + 6) != 0) return false;
    switch (littleEndian32(data + 14)) {
    case 12: case 40: case 52: case 56: case 64: case 108: case 124: return true;
    default: return false;
    }
}

// A netpbm header: P1 to P7, white space, then a digit or a comment.
bool isNetpbm(const uint8_t* data, std::size_t size) {
    return size >= 4 && data[0] == 'P' && data[1] >= '1' && data[1] <= '7' && isSpace(data[2]) &&
           ((data[3] >= '0' && data[3] <= '9') || data[3] == '#' || isSpace(data[3]));
}

}  // namespace

const char* foreignPictureFormat(const uint8_t* data, std::size_t size) {
    if (!data) return nullptr;
    if (startsWith(data, size, "\x89PNG\r\n\x1a\n", 8)) return "PNG";
    if (startsWith(data, size, "\xff\xd8\xff", 3)) return "JPEG";
    if (startsWith(data, size, "GIF87a", 6) || startsWith(data, size, "GIF89a", 6)) return "GIF";
    if (isBitmap(data, size)) return "BMP";
    if (startsWith(data, size, "II*\0", 4) || startsWith(data, size, "MM\0*", 4)) return "TIFF";
    if (startsWith(data, size, "RIFF", 4) && startsWith(data, size, "WEBP", 4, 8)) return "WebP";
    if (startsWith(data, size, "\0\0\0\x0cjP  \r\n\x87\n", 12) ||
        startsWith(data, size, "\xff\x4f\xff\x51", 4))
        return "JPEG 2000";
    if (startsWith(data, size, "ftypavif", 8, 4) || startsWith(data, size, "ftypavis", 8, 4))
        return "AVIF";
    if (startsWith(data, size, "ftypheic", 8, 4) || startsWith(data, size, "ftypmif1", 8, 4))
        return "HEIF";
    if (startsWith(data, size, "qoif", 4)) return "QOI";
    if (isNetpbm(data, size)) return "PNM (netpbm)";
    // The intro's own raw pictures (the font sheet): signature 0F 0D 0B 07.
    if (startsWith(data, size, "\x0f\x0d\x0b\x07", 4)) return "raw 8-bit picture";
    return nullptr;
}
