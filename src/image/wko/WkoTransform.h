// Coefficient order and inverse wavelet transform of a wko plane.
//
// A plane is W x H signed 16-bit values (W and H powers of two), rows top-down,
// index y * W + x. After `levels` levels of a separable 2-D transform, level l
// (1 = finest) with w = W >> l, h = H >> l keeps its approximation in the top-left
// w x h block and its detail bands beside it: right (columns w..2w-1, rows 0..h-1),
// lower (columns 0..w-1, rows h..2h-1), diagonal (columns w..2w-1, rows h..2h-1).
// A channel's coefficients arrive as one sequence; scatterCoefficients puts them
// into this layout in the order given by the band position lists, and
// inverseTransform undoes the transform with the integer 5/3 lifting step.
//
// Everything here is plain arrays and integers; nothing is shared between calls.
#pragma once

#include <cstdint>

struct WkoPoint {
    int32_t x;
    int32_t y;
};

// Number of significant bits of v: 1 -> 1, 4 -> 3, 256 -> 9; 0 for v <= 0.
int32_t bitLength(int32_t v);

// The k-th position (0 <= k < w * h) of a w x h block (powers of two) in z-order:
// the coordinates take alternate bits from the top of k, the one with more bits
// first, and the longer one takes the remaining low bits. For a square block this
// is Morton order with x in the lowest bit of k.
WkoPoint zOrderPosition(int32_t k, int32_t w, int32_t h);

// Band position lists for a W x H plane holding a width x height picture in its
// top-left corner (1 <= width <= W, 1 <= height <= H). The result has levels + 2
// slots: lists[0] is unused (nullptr) and lists[i], for i = 1 to levels + 1, holds
// each of the (W >> i) x (H >> i) positions of the top-left block of that size
// exactly once, as plane indices y * W + x: first the positions with x <= xs and
// y <= ys in z-order (xs, ys the picture's extent at that scale; the bounds are
// inclusive), then the rest of the rows up to ys to the right of xs, then the rows
// below ys. Returns nullptr when W <= 2 or H <= 2 (such planes have no lists), when
// levels + 1 would split a side below one sample, or when memory runs out. Release
// with freeBandMaps.
int32_t** buildBandMaps(int32_t W, int32_t width, int32_t H, int32_t height, int32_t levels);

// Releases lists from buildBandMaps (nothing for nullptr).
void freeBandMaps(int32_t** lists, int32_t levels);

// Moves the W x H values of src (sequence order, read strictly in order) into dst
// (band layout); dst and src are distinct planes. With no lists the values are
// copied unchanged (the sequence is then the plane in row order). First the
// (W >> (levels + 1)) x (H >> (levels + 1)) values go to list levels + 1; then for
// i = levels + 1 down to 1, with w = W >> i, h = H >> i and the t-th position p of
// list i: 2wh values in pairs to p + w (right) and p + h * W (lower), then wh
// values to p + h * W + w (diagonal).
void scatterCoefficients(int16_t* dst, const int16_t* src, int32_t* const* lists,
                         int32_t W, int32_t H, int32_t levels);

// One-dimensional inverse lifting of n values (n even, >= 2) from in to out, which
// must not overlap. in holds n / 2 approximation values followed by n / 2 detail
// values; out the n samples. Sums are 32-bit, divisions truncate toward zero, and
// each result is stored as 16 bits (an odd output uses the stored, wrapped evens).
void inverseLift(int16_t* out, const int16_t* in, int32_t n);

// The multi-level inverse transform, in place: for lev = levels - 1 down to 0, over
// the top-left (W >> lev) x (H >> lev) region, columns first, then rows. levels 0
// leaves the plane unchanged. Needs W >> (levels - 1) and H >> (levels - 1) to be
// at least 2. Allocates one W x H scratch plane; returns false (plane unchanged)
// when that fails.
bool inverseTransform(int16_t* plane, int32_t W, int32_t H, int32_t levels);

// The same with the caller's scratch plane of at least W x H values (distinct from
// plane); its contents are overwritten. Never allocates.
void inverseTransformWithScratch(int16_t* plane, int32_t W, int32_t H, int32_t levels,
                                 int16_t* scratch);
