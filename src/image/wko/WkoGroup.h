// One coded group of the wko stream, and dequantisation: the entropy-coded layer
// below the picture's header and planes (WkoPicture.h), defined in WkoGroup.cpp.
#pragma once

#include <cstdint>

#include "BitStream.h"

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
