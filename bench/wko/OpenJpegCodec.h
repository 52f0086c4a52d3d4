// The peer for the decoder benchmark: JPEG 2000 codestreams through OpenJPEG
// (libopenjp2), in memory, single-threaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wkoBench {

// Interleaved 8-bit picture, rows top-down.
struct Pixels {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    std::vector<uint8_t> samples;
};

// Lossy J2K (9/7 wavelet, colour transform for 3 channels, one quality layer) at
// the compression ratio raw bytes / ratio. Empty on failure.
std::vector<uint8_t> encodeJ2k(const Pixels& picture, double ratio);

// The same, searching the ratio so that the codestream lands within about 2 % of
// targetBytes.
std::vector<uint8_t> encodeJ2kNear(const Pixels& picture, size_t targetBytes);

// Decodes a codestream into interleaved 8-bit samples (the same work decodeWko
// does up to its Image). False on failure.
bool decodeJ2k(const std::vector<uint8_t>& codestream, Pixels* picture);

}  // namespace wkoBench
