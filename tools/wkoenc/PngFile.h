// Reading and writing 8-bit PNG files for the picture tools (wkoenc, the generators,
// tests and benchmarks). Pixels are interleaved 8-bit samples, rows top-down with no
// gap: 1 sample per pixel (grey) or 3 (R, G, B).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wkoenc {

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;          // 1 (grey) or 3 (R, G, B)
    std::vector<uint8_t> samples;  // width x height x channels, rows top-down
    bool roundedFrom16Bits = false;  // read from a 16-bit file: the samples lost precision

    uint8_t at(int32_t x, int32_t y, int32_t c) const {
        return samples[(static_cast<size_t>(y) * width + x) * channels + c];
    }
};

// Why readPng failed: the file could not be read (missing, a folder, a read
// error), or it was read and is refused (not a PNG, damaged, transparent, too large).
enum class PngReadFailure { cannotRead, refused };

// Reads a PNG. Palette and low-depth grey pictures are expanded to 8 bits, 16-bit
// samples rounded to 8 bits (and roundedFrom16Bits set); an alpha channel is
// accepted only when every pixel is opaque, and is then dropped. Pictures larger
// than a wko picture can be (sides beyond kMaxPlaneSide, more pixels than the
// decoder's wkoMaxSamples) are refused from their header, before any pixel is
// read. On failure returns false and puts into *error the rest of a sentence whose
// subject is the file ("cannot be read as a PNG file ..."), and into *failure
// (when given) which kind of failure it was.
bool readPng(const std::string& path, Picture* picture, std::string* error,
             PngReadFailure* failure);
bool readPng(const std::string& path, Picture* picture, std::string* error);

// Writes an 8-bit grey or RGB PNG through the tools' safe writer (a failed write
// leaves an existing file as it was). On failure returns false with *error the
// reason ("No space left on device").
bool writePng(const std::string& path, const Picture& picture, std::string* error);

}  // namespace wkoenc
