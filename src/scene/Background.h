// The scene's frame: projection and render state once, then the two background
// pictures at the start of every frame. Main thread, GL context current.
#pragma once

// Sets the viewport to width x height, a 45-degree perspective (near 0.1, far 500)
// and the render state the whole run relies on: smooth shading, black clear colour,
// depth test LEQUAL, 2D texturing and sphere-map texture generation on. A height of
// 0 counts as 1. Called once; a later change of window size is not followed.
void setupProjection(int width, int height);

// Clears colour and depth, resets the modelview to the scene's base frame (a
// translation of (0, 0, -2.5)), adds 1 to frameCount and draws picture 186
// (backgroundLeftTexture) left of x = 0 and 187 (backgroundRightTexture) right of it,
// each 1.38 wide and 1.3 high. Leaves the base frame on the modelview and the right
// picture bound.
void drawBackground();
