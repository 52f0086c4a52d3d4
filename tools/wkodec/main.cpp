// wkodec INPUT.wko OUTPUT: decodes a wko picture file with decodeWko and writes it
// as PNG, PPM or PGM, chosen by the output's extension.
#include "ImageFiles.h"
#include "WkoDecoder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace {

const char* const usageText =
    "usage: wkodec INPUT.wko OUTPUT.png|OUTPUT.ppm|OUTPUT.pgm\n"
    "       wkodec --help\n";

const char* const helpText =
    "Decodes a wko picture and writes it as PNG, PPM (P6) or PGM (P5), chosen by the\n"
    "extension of OUTPUT (case ignored). Rows are written top-down as the picture is\n"
    "seen; every sample becomes one byte, min(|sample|, 255).\n"
    "\n"
    "Channels: a picture whose YCbCr flag is set and which has at least 3 channels is\n"
    "converted to R, G, B; each channel becomes one 8-bit sample per pixel, in order.\n"
    "  1 channel    grey            .png or .pgm\n"
    "  2 channels   grey and alpha  .png\n"
    "  3 channels   R, G, B         .png or .ppm\n"
    "  4 channels   R, G, B, alpha  .png\n"
    "  5 to 16 channels decode, but no output format holds them.\n"
    "\n"
    "The decoder refuses a stream whose base exponent is 0, whose picture is larger\n"
    "than its plane, whose coefficient groups reach past the end of the plane, or\n"
    "whose planes hold more than 67108864 (64 Mi) samples in all channels together\n"
    "(for example 8192 x 8192 grey or 4096 x 4096 in four channels). Groups that end\n"
    "short of the plane leave the rest zero, and a stream that ends early decodes\n"
    "with its missing bits read as 0.\n"
    "\n"
    "Exit status: 0 written; 1 usage error, unreadable input, a picture the output\n"
    "format cannot hold, unwritable output, out of memory; 2 the decoder refused\n"
    "the stream.\n";

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "wkodec: %s\n", message.c_str());
    return code;
}

// Checks the input before decoding so that a missing or unreadable file is told
// apart from a stream the decoder refuses.
bool inputReadable(const std::string& path, std::string* error) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *error = "is a directory";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *error = std::strerror(errno);
        return false;
    }
    std::fclose(file);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usageText, stdout);
        std::fputs("\n", stdout);
        std::fputs(helpText, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(usageText, stderr);
        return 1;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];
    const PictureFormat format = formatForPath(output);
    if (format == PictureFormat::unknown)
        return fail(1, output + ": unknown output format (use .png, .ppm or .pgm)");

    std::string error;
    if (!inputReadable(input, &error)) return fail(1, input + ": cannot be read: " + error);

    WkoStatus status = wkoOk;
    std::unique_ptr<Image> image(decodeWkoWithStatus(input.c_str(), 0, true, &status));
    if (!image) {
        if (status == wkoOutOfMemory) return fail(1, input + ": out of memory while decoding");
        if (status == wkoCannotOpen) return fail(1, input + ": cannot be read");
        return fail(2, input + ": not a valid wko stream: " + wkoStatusText(status));
    }

    const int channels = image->bitsPerPixel / 8;
    if (!formatHolds(format, channels))
        return fail(1, input + ": a picture of " + std::to_string(channels) + " channel" + (channels == 1 ? "" : "s") +
                           " cannot be written to " + output +
                           (channels <= 4 ? " (use .png)" : " (no output format holds it)"));
    if (!writePicture(output, format, *image, &error)) return fail(1, output + ": " + error);
    return 0;
}
