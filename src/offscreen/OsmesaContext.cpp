/*
 * Draws OpenGL frames into ordinary memory: the constructor sizes the buffer, creates the context
 * and binds the two, and after finish() pixel() reads straight from that buffer.
 */
#include "OsmesaContext.h"

#include <GL/osmesa.h>

#include <cstdio>

namespace osmesa {

Context::Context(int width, int height)
    : width_(width), height_(height), buffer_(), context_(nullptr), current_(false) {
    // A size of zero or less leaves the buffer empty and the context null, so ok() is false and
    // pixel() rejects every coordinate.
    if (width <= 0 || height <= 0) return;
    buffer_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    context_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 8, 0, nullptr);
    if (!context_) {
        std::fprintf(stderr, "osmesa: OSMesaCreateContextExt failed\n");
        return;
    }
    makeCurrent();
}

Context::~Context() {
    if (context_) OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
}

bool Context::makeCurrent() {
    if (!context_) return false;
    // OSMesa keeps this pointer and draws through it, so buffer_ must not be reallocated while the
    // context is in use.
    current_ = OSMesaMakeCurrent(static_cast<OSMesaContext>(context_), buffer_.data(),
                                 GL_UNSIGNED_BYTE, width_, height_) == GL_TRUE;
    if (!current_) std::fprintf(stderr, "osmesa: OSMesaMakeCurrent failed\n");
    // Rows bottom-up in the buffer, as glReadPixels would give them.
    if (current_) OSMesaPixelStore(OSMESA_Y_UP, 1);
    return current_;
}

void Context::finish() { glFinish(); }

Rgba Context::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgba{0, 0, 0, 0};
    // With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = &buffer_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

std::string Context::renderer() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

}  // namespace osmesa
