// The scene's pictures and one frame of it, shared by the intro's driver and the
// offscreen capture tool so that both load and draw exactly the same thing in the
// same order.
#pragma once

class Effect;

// Loads pictures 186, 187 and 190 of type "images", in that order, into
// backgroundLeftTexture, backgroundRightTexture and environmentTexture (-1 for one
// that cannot be loaded), then the font 189 through gfx->loadFont. Returns the
// identifier of the first of the four that could not be loaded, or 0. The decoded
// pictures stay allocated for the rest of the run. Needs gfx (a GLServer) and a
// current GL context.
int loadScenePictures();

// Draws one frame: the background (which adds 1 to frameCount), the metaballs
// with the environment map bound and sphere-map generation on, turned frameCount
// degrees about z and advanced by timer->delta, then the two text lines. Does not
// update the timer or present the frame. Needs gfx, timer and the three texture
// names set, setupProjection done and a current GL context; main thread only.
void drawFrame(Effect* metaballs);
