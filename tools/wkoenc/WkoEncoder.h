// The wko encoder: turns an 8-bit grey or RGB picture into a wko stream that the
// intro's decodeWko reads.
//
// Pipeline: colour conversion (RGB to YCbCr, unless RGB planes are asked for), a
// power-of-two plane per channel with the picture in its top-left corner and a pad
// without detail beyond the picture (Padding.h), the forward 5/3 transform, the
// coefficient sequence in the decoder's order cut into groups, and per group the
// rate-distortion choice of quantiser exponent, number of passes and zero bin
// (RateControl.h), with values lowered where that pays at the slope that the
// quality or the byte budget sets (RdoQuantiser.h). Single-threaded; nothing is
// shared between calls; the same input gives the same bytes.
#pragma once

#include "Cancellation.h"
#include "PngFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wkoenc {

struct EncoderSettings {
    // For three-channel pictures: code Y, Cb and Cr (YCbCr flag 1; better
    // compression) or R, G and B themselves (flag 0; needed for a lossless result).
    bool ycbcr = true;
    // Coefficient groups per channel; 0 chooses one group per transform level.
    int32_t groups = 0;
    // When above 0: the best quality whose stream fits in this many bytes.
    int64_t maxBytes = 0;
    // Otherwise: quality 0 to 100 (see qualitySlope); 100 keeps every coefficient.
    double quality = 75;
    // Lower quantised values where the bits saved outweigh the error
    // (RdoQuantiser.h); off, every value is its coefficient's nearest.
    bool lowerValues = true;
    // Set by someone else to stop the encode: it is checked between the channels'
    // transforms, between groups and between the candidate codings of a group,
    // so a stop takes effect within a fraction of a second on any picture.
    CancelFlag cancel = nullptr;
};

// What the encoder chose for one coded group.
struct GroupReport {
    int32_t group = 0;
    int32_t channel = 0;
    int32_t exponent = 0;
    int32_t passes = 0;
    int32_t zeroBin = 4;
    int64_t bits = 0;
};

struct EncodeReport {
    int32_t planeWidth = 0;
    int32_t planeHeight = 0;
    int32_t groups = 0;
    int32_t baseExponent = 0;
    int64_t headerBits = 0;
    std::vector<GroupReport> coded;  // in stream order: group 0 of every channel first
};

// The rate-distortion slope for a quality: the squared error (summed over R, G and B
// samples) that one more bit must remove to be spent. Quality 100 gives 0 (every
// coefficient kept exactly); each 10 points below it double the slope. On
// photographs quality 95 gives about 42 dB PSNR, 75 about 40 dB, 50 about 34 dB and
// 20 about 28 dB. Quality is clamped to 0..100.
double qualitySlope(double quality);

// Encodes the picture. On failure returns false with *error the rest of a sentence
// whose subject is the picture ("is 40000 x 10 pixels; ..."); when settings.cancel
// stopped it, "was not coded: stopped", and *stream is left as it was.
bool encodePicture(const Picture& picture, const EncoderSettings& settings,
                   std::vector<uint8_t>* stream, std::string* error,
                   EncodeReport* report = nullptr);

}  // namespace wkoenc
