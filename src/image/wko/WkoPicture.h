// The wko stream after its first bit: header, coefficient groups, planes.
//
// Stream layout (all fields unsigned, most significant bit first, no alignment):
//   1 bit  YCbCr flag (read by decodeWko, not here)
//   1 bit  size flag; when 1: 16 bits width - 1, 16 bits height - 1
//   4 bits channels - 1            4 bits log2 plane width
//   4 bits log2 plane height       4 bits groups - 1
//   5 bits base exponent v: group 0 holds 1 << (v - 1) values (v = 0 is refused)
//   then for each group g, for each channel: one coded group (WkoGroup.h).
// Group 0 covers positions 0 .. baseCount - 1 of a channel's coefficient sequence,
// group g >= 1 covers baseCount * 4^(g - 1) up to baseCount * 4^g (exclusive).
//
// Bad input: the format has no checksum, so the decoder checks what it must to stay
// inside its memory. It refuses a picture larger than its plane, groups that reach
// past the end of the plane, and planes beyond wkoMaxSamples; groups that end short
// of the plane leave the rest of the sequence 0. A stream that ends early is not an
// error: missing bits read as 0.
#pragma once

#include "BitStream.h"

#include <cstdint>

// All planes of a picture together hold at most this many samples (64 Mi: 8192 x
// 8192 in one channel, 4096 x 4096 in four). Larger pictures are refused.
constexpr int64_t wkoMaxSamples = int64_t(1) << 26;

// Why a stream was refused (wkoOk when it was not).
enum WkoStatus {
    wkoOk = 0,
    wkoCannotOpen,             // no source, an empty memory block, or a file that cannot be opened
    wkoNoBaseCount,            // base exponent 0: group 0 would be empty
    wkoPictureLargerThanPlane, // picture width or height beyond the plane's
    wkoPlaneTooLarge,          // more than wkoMaxSamples samples in all planes together
    wkoGroupsPastPlane,        // the groups reach beyond the end of the plane
    wkoOutOfMemory,            // an allocation failed
};

// A short English description of a status, for messages ("picture larger than its plane").
const char* wkoStatusText(WkoStatus status);

// A decoded picture as planes of samples. Plain record from malloc; owns planes and
// each plane; release with freeWkoPicture.
struct WkoPicture {
    int32_t channels;      // 1 to 16
    int32_t planeWidth;    // power of two, 1 to 32768
    int32_t planeHeight;   // power of two, 1 to 32768
    int32_t width;         // picture width, 1 to planeWidth
    int32_t height;        // picture height, 1 to planeHeight
    int16_t** planes;      // channels planes of planeWidth x planeHeight samples, rows
                           // top-down, stride planeWidth; the picture is the top-left corner
};

// Reads everything after the YCbCr flag and returns the picture with the inverse
// transform applied, or nullptr when the stream is refused or memory runs out.
// Writes no log lines. Allocates the planes, one scratch plane and the band lists.
WkoPicture* readWkoPicture(BitStream* stream);

// The same, also telling why a stream was refused (status may be nullptr).
WkoPicture* readWkoPictureWithStatus(BitStream* stream, WkoStatus* status);

// Releases the planes, the array and the record; nothing for nullptr.
void freeWkoPicture(WkoPicture* picture);
