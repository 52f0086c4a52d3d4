// Entry point of the wko picture decoder: from the bytes of a wko stream to an
// Image of 8-bit samples.
//
// The stream's first bit is the YCbCr flag; the rest is read by readWkoPicture
// (WkoPicture.h). With the flag set and at least three channels, channels 0, 1 and
// 2 are converted from Y, Cb, Cr to R, G, B; further channels stay as they are.
// Every channel becomes one byte per pixel, the byte of a sample v being
// min(|v|, 255) (a negative sample gives its magnitude). The Image has
// bitsPerPixel = 8 x channels with the channels' bytes interleaved in channel order:
// 1 channel grey, 3 channels R, G, B; other counts (2, 4 to 16) are kept the same
// way, so a 4-channel picture is R, G, B plus a fourth byte. Rows are bottom-up.
#pragma once

#include "Image.h"
#include "WkoPicture.h"

#include <cstdint>

// Decodes a wko stream. With fromFile false, source is a block of size bytes that
// stays the caller's; with fromFile true, source is a file path and size is unused.
// Returns a new Image owned by the caller, or nullptr when the stream cannot be
// opened (no source, size <= 0, a missing file), is refused (see WkoPicture.h), or
// memory runs out. Logs the picture's size and channels, and the colour conversion.
// Of a memory block beyond 256 MiB only the first 2^31 - 1 bits are read.
Image* decodeWko(const void* source, int32_t size, bool fromFile);

// The same, also telling why it failed (status may be nullptr).
Image* decodeWkoWithStatus(const void* source, int32_t size, bool fromFile, WkoStatus* status);

// The same again, and *endedEarly (may be nullptr) tells whether the stream ended
// before the picture did: the decoder asked for bits beyond the last one of the
// source (or of the 2^30 bits a file stream reads), and those read as 0. The
// picture is exactly the one the other entry points give; this only says so.
Image* decodeWkoWithStatus(const void* source, int32_t size, bool fromFile, WkoStatus* status,
                           bool* endedEarly);

// The pixel assembly: a new Image of picture->width x picture->height with the
// channels' bytes interleaved as described above, rows bottom-up (the Image's row i
// is the plane row height - 1 - i). The planes are used as they are (no colour
// conversion). Returns nullptr when memory runs out.
Image* assembleImage(const WkoPicture* picture);

// Converts count samples of full-range Y, Cb, Cr (Cb, Cr centred on 128) to R, G, B
// in 16.16 fixed point:
//   R = 65536 Y + 91881 Cr - 11728000
//   G = 65536 Y - 46802 Cr - 22554 Cb + 8910336
//   B = 65536 Y + 116130 Cb - 14831872
// each sum 32-bit wrapping, then clamped: negative -> 0, >= 2^24 -> 255, else >> 16.
// An output plane may be the same as an input plane (each index is read before it
// is written). Returns count, or 0 doing nothing when count <= 0 or a plane is
// missing.
int32_t yccToRgb(int32_t count, const int16_t* y, const int16_t* cb, const int16_t* cr,
                 int16_t* r, int16_t* g, int16_t* b);
