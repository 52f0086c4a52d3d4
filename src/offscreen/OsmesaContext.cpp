#include "OsmesaContext.h"

#include <GL/osmesa.h>
#include <png.h>

#include <cstdio>

namespace osmesa {

Context::Context(int width, int height)
    : width_(width), height_(height), buffer_(), context_(nullptr), current_(false) {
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
    const uint8_t* p = &buffer_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

bool Context::writePng(const std::string& path) const {
    // libpng's simplified API: no error jumps through our frames.
    std::vector<uint8_t> rgb(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
        rgb[i * 3 + 0] = buffer_[i * 4 + 0];
        rgb[i * 3 + 1] = buffer_[i * 4 + 1];
        rgb[i * 3 + 2] = buffer_[i * 4 + 2];
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGB;
    // A negative stride: the buffer's first row is the bottom one.
    const png_int_32 stride = -static_cast<png_int_32>(width_ * 3);
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), stride, nullptr)) {
        std::fprintf(stderr, "osmesa: cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

std::string Context::renderer() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

}  // namespace osmesa
