// Content of the plane outside the picture. The decoder never shows it, so the
// encoder fills it with whatever costs the fewest bits: a mirror image of the
// picture at its right and bottom edges, which continues the picture without a step
// and so leaves little detail for the wavelet bands to code.
#pragma once

#include <cstdint>

namespace wkoenc {

// Fills columns width..W-1 of rows 0..height-1, then rows height..H-1, by reflecting
// the picture about its last column and row (the edge sample itself not repeated),
// as often as needed when the pad is wider than the picture.
void padPlane(int16_t* plane, int32_t W, int32_t H, int32_t width, int32_t height);

}  // namespace wkoenc
