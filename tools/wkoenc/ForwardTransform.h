// Forward wavelet transform of the wko encoder: the exact inverse of the decoder's
// inverseLift / inverseTransform, so that an unquantised plane survives the round
// trip bit for bit.
//
// Samples are signed 16-bit. Every sum and difference is formed in 32-bit arithmetic,
// every division truncates toward zero, and every stored result keeps its low 16 bits
// (wko::store16). Because the decoder wraps the same way, the pair is exact for every
// input, not only for inputs whose coefficients stay in range.
#pragma once

#include <cstdint>

namespace wkoenc {

// One-dimensional forward lifting of n samples (n even, at least 2) from in to out,
// which must not overlap: out[0 .. n/2) receives the approximation values, out[n/2 .. n)
// the detail values, as inverseLift expects them.
void forwardLift(int16_t* out, const int16_t* in, int32_t n);

// Multi-level two-dimensional forward transform of a W x H plane (rows top-down,
// stride W), in place, finest level first: at each level the rows of the top-left
// region are lifted, then its columns. This undoes inverseTransform, which works
// coarsest level first and undoes columns before rows. levels 0 leaves the plane.
// Each side shifted right by levels - 1 must still be at least 2.
void forwardTransform(int16_t* plane, int32_t W, int32_t H, int32_t levels);

}  // namespace wkoenc
