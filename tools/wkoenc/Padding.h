// Content of the plane outside the picture. The decoder never shows it, so the
// encoder fills it with whatever costs the fewest bits: wavelet detail there is
// coded like any other, and a pad that looks like a smooth continuation of the
// picture has almost none.
#pragma once

#include <cstdint>

namespace wkoenc {

struct PlaneLayout;

// Fills columns width..W-1 of rows 0..height-1, then rows height..H-1, by reflecting
// the picture about its last column and row (the edge sample itself not repeated),
// as often as needed when the pad is wider than the picture.
void mirrorPad(int16_t* plane, int32_t W, int32_t H, int32_t width, int32_t height);

// Pads the plane of `layout` (the picture already in its top-left corner) so that the
// detail coefficients the decoder lists after the picture's extent come out 0: the
// mirror image is transformed, those coefficients are set to 0, and the inverse
// transform's pad samples are kept. The coefficients beyond the extent only reach
// pad samples, so the picture is untouched and transforming the result gives the
// same coefficients inside the extent and zeros beyond it: a pad that costs only the
// runs that skip it. Does nothing more than mirrorPad when the picture fills the
// plane.
void smoothPad(int16_t* plane, const PlaneLayout& layout);

}  // namespace wkoenc
