#include "ImageFiles.h"

#include "OutputFile.h"

#include <png.h>

#include <cctype>
#include <cstdio>
#include <vector>

PictureFormat formatForPath(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return PictureFormat::unknown;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "png") return PictureFormat::png;
    if (ext == "ppm") return PictureFormat::ppm;
    if (ext == "pgm") return PictureFormat::pgm;
    return PictureFormat::unknown;
}

bool formatHolds(PictureFormat format, int channels) {
    switch (format) {
    case PictureFormat::png: return channels >= 1 && channels <= 4;
    case PictureFormat::ppm: return channels == 3;
    case PictureFormat::pgm: return channels == 1;
    case PictureFormat::unknown: return false;
    }
    return false;
}

namespace {

// Row y counted from the top of the picture.
const uint8_t* topDownRow(const Image& image, int32_t y) {
    const size_t rowBytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.bitsPerPixel / 8);
    return image.pixels + static_cast<size_t>(image.height - 1 - y) * rowBytes;
}

bool writePnm(FILE* file, PictureFormat format, const Image& image) {
    const size_t rowBytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.bitsPerPixel / 8);
    if (std::fprintf(file, "%s\n%d %d\n255\n", format == PictureFormat::ppm ? "P6" : "P5", image.width, image.height) < 0)
        return false;
    for (int32_t y = 0; y < image.height; ++y)
        if (std::fwrite(topDownRow(image, y), 1, rowBytes, file) != rowBytes) return false;
    return true;
}

// libpng's complaints go into the writer's own error text and never to stderr:
// the tool says what failed in its own words (`wkodec: path: reason`).
struct PngErrorState {
    std::string message;
};

void pngError(png_structp png, png_const_charp message) {
    PngErrorState* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    if (state && state->message.empty()) state->message = message ? message : "libpng error";
    png_longjmp(png, 1);
}

// Warnings (an unusual but valid choice of chunk, say) change nothing written.
void pngWarning(png_structp, png_const_charp) {}

// libpng reports errors through longjmp; everything it touches here is plain data
// owned by writePng's caller, so nothing leaks when it jumps.
bool writePng(FILE* file, const Image& image, std::string* error) {
    PngErrorState state;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, pngError, pngWarning);
    if (!png) {
        *error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        *error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = state.message;
        return false;
    }
    static const int colourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                      PNG_COLOR_TYPE_RGB_ALPHA};
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 colourTypes[image.bitsPerPixel / 8 - 1], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < image.height; ++y) png_write_row(png, topDownRow(image, y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePicture(const std::string& path, PictureFormat format, const Image& image, std::string* error) {
    if (!formatHolds(format, image.bitsPerPixel / 8)) {
        *error = "this format cannot hold a picture of " + std::to_string(image.bitsPerPixel / 8) + " channels";
        return false;
    }
    tools::OutputFile file(path);
    if (!file.open()) {
        *error = file.error();
        return false;
    }
    std::string pngMessage;
    const bool written = format == PictureFormat::png ? writePng(file.stream(), image, &pngMessage)
                                                      : writePnm(file.stream(), format, image);
    if (!written) {
        // A failed write has its reason in the file; libpng would only say "Write Error".
        *error = !file.error().empty() ? file.error() : !pngMessage.empty() ? pngMessage : "write error";
        return false;
    }
    if (!file.commit()) {
        *error = file.error();
        return false;
    }
    return true;
}
