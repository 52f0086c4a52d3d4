/*
 * Runs the intro's scene in an offscreen GL context by pointing the process-wide gfx and timer at
 * objects it owns. The constructor sets up context, globals and scene in that order; drawFrame()
 * and skipFrame() then advance the same scene, with or without a finished picture.
 */
#include "OffscreenScene.h"

#include "Background.h"
#include "Frame.h"
#include "GLServer.h"
#include "Globals.h"
#include "Metaballs.h"
#include "Timer.h"

#include <GL/gl.h>

namespace capture {

namespace {

bool validSide(int side) { return side >= 1 && side <= OffscreenScene::kMaxSide; }

}  // namespace

// An initializer cannot return early, so a bad side turns the size into 0 x 0 and the body reports
// it.
OffscreenScene::OffscreenScene(int width, int height)
    : context_(validSide(width) && validSide(height) ? width : 0,
               validSide(width) && validSide(height) ? height : 0) {
    if (!validSide(width) || !validSide(height)) {
        error_ = "the size must be 1 to " + std::to_string(kMaxSide) + " pixels on each side";
        return;
    }
    if (!context_.ok()) {
        error_ = context_.error();
        return;
    }
    server_ = std::make_unique<GLServer>();
    clock_ = std::make_unique<Timer>();
    gfx = server_.get();
    timer = clock_.get();

    setupProjection(width, height);
    metaballs_ = std::make_unique<Metaballs>(25);
    const int missing = loadScenePictures();
    if (missing != 0) error_ = "picture " + std::to_string(missing) + " could not be loaded";
}

OffscreenScene::~OffscreenScene() {
    // Cleared only if still this scene's own, so that no other object's registration is lost.
    if (gfx == server_.get()) gfx = nullptr;
    if (timer == clock_.get()) timer = nullptr;
}

void OffscreenScene::drawFrame() {
    ::drawFrame(metaballs_.get());
    context_.finish();
}

void OffscreenScene::skipFrame() {
    glEnable(GL_SCISSOR_TEST);
    // The scissor test limits glClear as well, but not the vertex work.
    glScissor(0, 0, 1, 1);
    ::drawFrame(metaballs_.get());
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace capture
