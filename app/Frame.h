// One frame of the scene, shared by the intro's frame loop and the offscreen
// capture tool so that both draw exactly the same thing in the same order.
#pragma once

class Effect;

// Draws one frame: the background (which adds 1 to frameCount), the metaballs
// with the environment map bound and sphere-map generation on, turned frameCount
// degrees about z and advanced by timer->delta, then the two text lines. Does not
// update the timer or present the frame. Needs gfx, timer and the three texture
// names set, setupProjection done and a current GL context; main thread only.
void drawFrame(Effect* metaballs);
