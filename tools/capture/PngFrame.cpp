#include "PngFrame.h"

#include <png.h>

#include "OutputFile.h"

namespace capture {

bool writePngFrame(const std::string& path, int width, int height,
                   const std::vector<uint8_t>& rgba, std::string* error) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
        rgb[i * 3 + 0] = rgba[i * 4 + 0];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    tools::OutputFile out(path);
    if (!out.open()) {
        *error = out.error();
        return false;
    }
    // libpng's simplified API: no error jumps through our frames.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A negative stride: the buffer's first row is the bottom one.
    const png_int_32 stride = -static_cast<png_int_32>(width * 3);
    if (!png_image_write_to_stdio(&image, out.stream(), 0, rgb.data(), stride, nullptr)) {
        // A failed write of the stream says more than libpng's "Write Error".
        *error = !out.error().empty() ? out.error() : image.message;
        return false;
    }
    if (!out.commit()) {
        *error = out.error();
        return false;
    }
    return true;
}

}  // namespace capture
