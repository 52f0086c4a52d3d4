// The wko stream after its first bit: header, coefficient groups, planes.
//
// Stream layout (all fields unsigned, most significant bit first, no alignment):
//   1 bit  YCbCr flag (read by decodeWko, not here)
//   1 bit  size flag; when 1: 16 bits width - 1, 16 bits height - 1
//   4 bits channels - 1            4 bits log2 plane width
//   4 bits log2 plane height       4 bits groups - 1
//   5 bits base exponent v: group 0 holds 1 << (v - 1) values (v = 0 is refused)
//   then for each group g, for each channel: one coded group (see decodeGroup).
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

// Decodes one coded group into count values (a slice of a coefficient sequence):
//   4 bits passes P (0: all values 0, nothing else coded), 4 bits exponent e, then
//   P passes, each a significance scan over the still insignificant positions (bit
//   0: a run of 2^k positions, k then grows when the run stayed inside, else
//   shrinks; bit 1: a hit, k bits r, the position after r more insignificant ones
//   becomes significant, then its sign bit, and k shrinks; k stays within 0..30 and
//   carries over from pass to pass) followed by one refinement bit for each
//   position that became significant in an earlier pass.
// The values are then signed and dequantised with the step 1 << e. runExponent is
// the k to start with (readWkoPicture passes 0; clamped to 0..30).
// A hit that points beyond the last insignificant position marks nothing and reads
// no sign bit; it ends the scan like a run that reaches past the end.
// Returns count, or 0 when nothing was decoded (count <= 0, no values or no stream:
// nothing is read; P = 0: exactly 4 bits are read and the values are 0).
// Uses no memory besides the values: while decoding, a value holds its magnitude
// in its low 15 bits at its final scale and its sign in bit 15, and a position's
// state follows from its magnitude.
int32_t decodeGroup(int16_t* values, int32_t count, int32_t runExponent, BitStream* stream);

// Scales count quantised values by the step q, to the middle of each interval:
// for q >= 2 a positive v becomes q * (10v + 5) / 10 and a negative one
// q * (10v - 5) / 10 (32-bit wrapping product, division toward zero, stored as
// 16 bits); with q = 4, 3 becomes 14 and -1 becomes -6. q < 2 changes nothing.
void dequantise(int16_t* values, int32_t count, int32_t q);
