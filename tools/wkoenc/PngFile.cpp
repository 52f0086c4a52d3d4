#include "PngFile.h"

#include "OutputFile.h"
#include "PlaneLayout.h"
#include "WkoPicture.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace wkoenc {

namespace {

// libpng's own messages begin in lower case and name no file; keep them as they are.
std::string libpngMessage(const png_image& image) {
    return image.message[0] != '\0' ? std::string(image.message) : std::string("unknown error");
}

// Closes the file when the reading ends, however it ends.
struct FileCloser {
    std::FILE* file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
};

}  // namespace

bool readPng(const std::string& path, Picture* picture, std::string* error) {
    return readPng(path, picture, error, nullptr);
}

bool readPng(const std::string& path, Picture* picture, std::string* error,
             PngReadFailure* failure) {
    PngReadFailure ignored;
    PngReadFailure& why = failure ? *failure : ignored;
    why = PngReadFailure::cannotRead;
    FileCloser file{std::fopen(path.c_str(), "rb")};
    if (!file.file) {
        *error = std::string("cannot be read as a PNG file (") + std::strerror(errno) + ")";
        return false;
    }
    // A folder opens for reading; only reading it fails, and libpng would call
    // that a "Read Error".
    struct stat st = {};
    if (::fstat(::fileno(file.file), &st) == 0 && S_ISDIR(st.st_mode)) {
        *error = "is a directory";
        return false;
    }
    if (S_ISREG(st.st_mode) && st.st_size == 0) {
        why = PngReadFailure::refused;
        *error = "empty file";
        return false;
    }
    // A failure of libpng is the file's fault unless reading it failed. libpng
    // calls the end of a cut-short file a "Read Error" as well: say what it is.
    auto failed = [&](const std::string& text) {
        why = std::ferror(file.file) ? PngReadFailure::cannotRead : PngReadFailure::refused;
        *error = std::feof(file.file) && !std::ferror(file.file)
                     ? text.substr(0, text.find(" (")) + " (the file ends early)"
                     : text;
        return false;
    };

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, file.file)) {
        const std::string message = libpngMessage(image);
        png_image_free(&image);
        return failed("cannot be read as a PNG file (" + message + ")");
    }
    const bool sixteenBits = (image.format & PNG_FORMAT_FLAG_LINEAR) != 0;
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
        png_image_free(&image);
        return failed("is " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels, more than a wko picture holds (" + std::to_string(kMaxPlaneSide) +
                      " a side, " + std::to_string(wkoMaxSamples) + " pixels)");
    }
    std::vector<uint8_t> buffer(width * height * stored);
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        const std::string message = libpngMessage(image);
        png_image_free(&image);
        return failed("cannot be decoded as a PNG file (" + message + ")");
    }

    picture->width = static_cast<int32_t>(width);
    picture->height = static_cast<int32_t>(height);
    picture->channels = channels;
    picture->roundedFrom16Bits = sixteenBits;
    if (!alpha) {
        picture->samples = std::move(buffer);
        return true;
    }
    picture->samples.resize(width * height * channels);
    for (size_t i = 0; i < width * height; ++i) {
        if (buffer[i * stored + channels] != 255) {
            why = PngReadFailure::refused;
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
        *error = "the picture is not 8-bit grey or RGB";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = picture.channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    tools::OutputFile file(path);
    if (!file.open()) {
        *error = file.error();
        return false;
    }
    if (!png_image_write_to_stdio(&image, file.stream(), 0, picture.samples.data(), 0, nullptr)) {
        // A failed write says why in the file's error; libpng only says "Write Error".
        *error = !file.error().empty() ? file.error() : libpngMessage(image);
        png_image_free(&image);
        return false;
    }
    if (!file.commit()) {
        *error = file.error();
        return false;
    }
    return true;
}

}  // namespace wkoenc
