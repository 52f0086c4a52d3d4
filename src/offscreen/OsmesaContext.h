// An offscreen OpenGL context on Mesa's OSMesa, for tests that draw real frames and
// read the pixels back. Link `intro::offscreen` instead of libGL: it brings OSMesa's
// GL entry points and GLU.
//
// The colour buffer is RGBA, 8 bits per channel, with a 24-bit depth buffer and an
// 8-bit stencil buffer. Coordinates count from the bottom-left pixel (OpenGL's
// window coordinates). One context is current at a time; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace osmesa {

struct Rgba {
    uint8_t r, g, b, a;
};

class Context {
public:
    // Creates the context and makes it current; ok() says whether that worked.
    Context(int width, int height);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    bool ok() const { return context_ != nullptr && current_; }
    // Makes this context current again (after another one was).
    bool makeCurrent();

    int width() const { return width_; }
    int height() const { return height_; }

    // Finishes drawing; then pixel() and pixels() see the frame.
    void finish();
    Rgba pixel(int x, int y) const;  // 0 <= x < width, 0 <= y < height, y up
    // width x height RGBA pixels, bottom row first.
    const std::vector<uint8_t>& pixels() const { return buffer_; }

    // GL_RENDERER of the context (for the log of a test).
    std::string renderer() const;

private:
    int width_;
    int height_;
    std::vector<uint8_t> buffer_;
    void* context_;  // OSMesaContext
    bool current_;
};

}  // namespace osmesa
