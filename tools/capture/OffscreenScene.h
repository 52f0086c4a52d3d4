// The intro's scene in an offscreen GL context (OffscreenContext.h): the same start-up steps as the
// driver from the projection on (projection, metaballs of grid size 25, pictures
// 186, 187 and 190 as textures, font 189), from the intro's own embedded resources,
// and the driver's drawFrame for each frame. No window, dialog or music.
//
// The scene's state is process-wide (gfx, timer, the texture names, frameCount and
// the text lines), so at most one OffscreenScene exists at a time; main thread only.
#pragma once

#include <memory>
#include <string>

#include "OffscreenContext.h"

class GLServer;
class Metaballs;
class Timer;

namespace capture {

class OffscreenScene {
public:
    // width, height: pixels, each 1 .. kMaxSide.
    OffscreenScene(int width, int height);
    ~OffscreenScene();
    OffscreenScene(const OffscreenScene&) = delete;
    OffscreenScene& operator=(const OffscreenScene&) = delete;

    static constexpr int kMaxSide = 4096;

    // False, with error() saying why, when the context or a picture failed.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // One frame of the intro with clock().delta as its time step (seconds), then
    // the context's finish(), so that context().pixels() holds it. The clock is not updated here.
    void drawFrame();
    // The same frame for its effect on the scene only (the frame counter, the
    // metaballs, the text state): drawn with the pixels cut to one by the scissor
    // test, so that frames before a range cost little more than their geometry.
    // The next drawFrame draws the whole picture again.
    void skipFrame();

    // The scene's frame timer (also the process-wide `timer`): set delta for a fixed
    // step, or call update() after each frame for real time.
    Timer& clock() { return *clock_; }
    offscreen::Context& context() { return context_; }

private:
    offscreen::Context context_;
    std::unique_ptr<GLServer> server_;
    std::unique_ptr<Timer> clock_;
    std::unique_ptr<Metaballs> metaballs_;
    std::string error_;
};

}  // namespace capture
