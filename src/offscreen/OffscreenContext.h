// An offscreen OpenGL context, for the capture tool, the pixel tests and the
// benchmarks that draw real frames and read the pixels back: Mesa's software
// renderer (llvmpipe) through EGL, drawing into a pbuffer. No window and no X
// server. Link `intro::offscreen` instead of libGL: it brings libEGL, libOpenGL
// (whose GL 1.1 entry points glvnd sends to the context current on the calling
// thread) and GLU.
//
// The context is a compatibility one (the scene draws with OpenGL 1.1's fixed
// function). The colour buffer is RGBA, 8 bits per channel, with a 24-bit depth
// buffer and an 8-bit stencil buffer. Coordinates count from the bottom-left pixel
// (OpenGL's window coordinates). One context is current at a time; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace offscreen {

struct Rgba {
    uint8_t r, g, b, a;
};

class Context {
public:
    // Creates the context and makes it current; ok() says whether that worked, and
    // error() why not (what is missing: EGL, the software renderer, a format).
    Context(int width, int height);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Makes this context current again (after another one was).
    bool makeCurrent();

    int width() const { return width_; }
    int height() const { return height_; }

    // Reads the frame drawn so far back (glReadPixels waits for the drawing to
    // end); then pixel() and pixels() see it. They keep it until the next finish().
    void finish();
    Rgba pixel(int x, int y) const;  // 0 <= x < width, 0 <= y < height, y up
    // width x height RGBA pixels, bottom row first.
    const std::vector<uint8_t>& pixels() const { return buffer_; }

    // GL_RENDERER of the context (for the log of a test).
    std::string renderer() const;

private:
    bool create();
    void fail(const std::string& what);

    int width_;
    int height_;
    std::vector<uint8_t> buffer_;
    std::string error_;
    bool holdsDisplay_;  // counted in the process-wide EGL display's users
    void* surface_;      // EGLSurface: the pbuffer
    void* context_;      // EGLContext
};

}  // namespace offscreen
