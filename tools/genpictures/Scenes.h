// The two procedural scenes behind the intro's pictures.
//
// The background is one 512 x 256 panorama of a lake at sunset, cut into a left and
// a right half (pictures 186 and 187). The intro stretches each half over a quad of
// 1.38 x 1.3 units that meet in the middle of the view, with the metaballs turning in
// front of the seam and white text in the lower part: so the sun sits right of the
// middle, and the lower third is dark, smooth water.
//
// The environment is a 256 x 256 sphere map (picture 190) of the same evening seen
// from the metaballs: warm sky, a bright horizon across the middle of the map, a
// dark ground with a faint grid, and the sun behind the viewer, which gives the
// chrome its highlight.
#pragma once

#include "PngFile.h"

namespace genpictures {

// Renders the panorama (512 x 256 for the intro) with `samples` x `samples`
// supersampling per pixel.
wkoenc::Picture renderBackground(int width, int height, int samples);

// The left (first) or right (second) half of the panorama. The outer edge columns
// take the colours of the seam columns, because the intro's textures repeat: with
// linear filtering the seam column of each half is blended with that half's outer
// edge, which must therefore match it.
wkoenc::Picture backgroundHalf(const wkoenc::Picture& panorama, bool right);

// Renders the sphere map (256 x 256 for the intro); pixels outside the unit circle
// continue the rim so that filtering there sees no step.
wkoenc::Picture renderEnvironment(int size, int samples);

}  // namespace genpictures
