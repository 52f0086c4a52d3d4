#include "PngFile.h"

#include "PlaneLayout.h"
#include "WkoPicture.h"

#include <png.h>

#include <cstring>

namespace wkoenc {

namespace {

// libpng's own messages begin in lower case and name no file; keep them as they are.
std::string libpngMessage(const png_image& image) {
    return image.message[0] != '\0' ? std::string(image.message) : std::string("unknown error");
}

}  // namespace

bool readPng(const std::string& path, Picture* picture, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = "cannot be read as a PNG file (" + libpngMessage(image) + ")";
        png_image_free(&image);
        return false;
    }
    // 16-bit files without gamma information are taken as sRGB like 8-bit ones, not as
    // linear light (libpng's default), so that they keep their brightness.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    const int32_t channels = colour ? 3 : 1;
    const int32_t stored = channels + (alpha ? 1 : 0);
    image.format = colour ? (alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB)
                          : (alpha ? PNG_FORMAT_GA : PNG_FORMAT_GRAY);

    const size_t width = image.width;
    const size_t height = image.height;
    // Refuse before allocating what no wko picture could hold anyway.
    if (width > size_t(kMaxPlaneSide) || height > size_t(kMaxPlaneSide) ||
        width * height > size_t(wkoMaxSamples)) {
        *error = "is " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels, more than a wko picture holds (" + std::to_string(kMaxPlaneSide) +
                 " a side, " + std::to_string(wkoMaxSamples) + " pixels)";
        png_image_free(&image);
        return false;
    }
    std::vector<uint8_t> buffer(width * height * stored);
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        *error = "cannot be decoded as a PNG file (" + libpngMessage(image) + ")";
        png_image_free(&image);
        return false;
    }

    picture->width = static_cast<int32_t>(width);
    picture->height = static_cast<int32_t>(height);
    picture->channels = channels;
    if (!alpha) {
        picture->samples = std::move(buffer);
        return true;
    }
    picture->samples.resize(width * height * channels);
    for (size_t i = 0; i < width * height; ++i) {
        if (buffer[i * stored + channels] != 255) {
            *error = "has transparent pixels, and wko pictures have no alpha channel "
                     "(flatten it onto a background first)";
            return false;
        }
        std::memcpy(&picture->samples[i * channels], &buffer[i * stored], channels);
    }
    return true;
}

bool writePng(const std::string& path, const Picture& picture, std::string* error) {
    if ((picture.channels != 1 && picture.channels != 3) || picture.width <= 0 ||
        picture.height <= 0 ||
        picture.samples.size() !=
            static_cast<size_t>(picture.width) * picture.height * picture.channels) {
        *error = "cannot be written: the picture is not 8-bit grey or RGB";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = picture.channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    if (!png_image_write_to_file(&image, path.c_str(), 0, picture.samples.data(), 0, nullptr)) {
        *error = "cannot be written as a PNG file (" + libpngMessage(image) + ")";
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace wkoenc
