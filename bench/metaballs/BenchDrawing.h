// The OpenGL behind a metaballs benchmark: one implementation per executable.
#pragma once

// Prepares the GL (a context and the intro's render state, or the no-op sink).
// False, with a message on stderr, when that is not possible.
bool startDrawing();
// Around one frame: what the intro does before and after the metaballs (clearing,
// the rotation, and for real drawing waiting until the frame is rasterised).
void beginFrame(int frame);
void endFrame();
// Called once after the benchmarks.
void stopDrawing();
