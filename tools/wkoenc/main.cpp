// wkoenc: compresses a PNG picture into a wko stream.
#include "PictureCompare.h"
#include "PngFile.h"
#include "WkoEncoder.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

const char kUsage[] =
    "usage: wkoenc [options] INPUT.png OUTPUT.wko\n"
    "\n"
    "Compresses an 8-bit grey or colour PNG into a wko picture. Grey pictures give one\n"
    "channel, colour pictures three (Y, Cb, Cr unless --rgb). Pictures whose sides are\n"
    "not powers of two are stored in the next larger plane. Sides of 1 to 32768 pixels,\n"
    "and at most 64 Mi samples in all planes (the decoder refuses larger ones).\n"
    "\n"
    "  --bytes N      the best quality that fits in N bytes\n"
    "  --quality Q    0 to 100 (default 75): the trade of size against squared error,\n"
    "                 lower is smaller; on photographs 95 gives about 42 dB PSNR,\n"
    "                 75 about 40 dB, 50 about 34 dB, 20 about 28 dB; 100 keeps\n"
    "                 every coefficient exactly\n"
    "  --lossless     quality 100 and, for colour, R, G, B planes: decodes to the\n"
    "                 very pixels of the input\n"
    "  --rgb          code colour pictures as R, G, B planes instead of Y, Cb, Cr\n"
    "  --groups N     coefficient groups per channel (default: one per wavelet level;\n"
    "                 fewer groups give the encoder fewer choices)\n"
    "  --verbose      list the coding chosen for every group\n"
    "  --help         show this text\n";

[[noreturn]] void outOfMemory() {
    std::fputs("wkoenc: out of memory\n", stderr);
    std::exit(1);
}

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "wkoenc: %s\nTry 'wkoenc --help'.\n", message.c_str());
    std::exit(2);
}

// Parses a whole decimal number within [low, high].
bool parseNumber(const char* text, long long low, long long high, long long* value) {
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
    *value = v;
    return true;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = std::string("cannot be created (") + std::strerror(errno) + ")";
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int savedErrno = errno;
    if (std::fclose(file) != 0 || !written) {
        *error = std::string("cannot be written (") +
                 std::strerror(written ? errno : savedErrno) + ")";
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(outOfMemory);
    wkoenc::EncoderSettings settings;
    bool lossless = false, verbose = false, qualityGiven = false;
    std::string paths[2];
    int pathCount = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) usageError(arg + " needs a value");
            return argv[++i];
        };
        long long number = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--bytes") {
            const char* text = value();
            if (!parseNumber(text, 1, 1LL << 40, &number))
                usageError(std::string("--bytes takes a size in bytes, not '") + text + "'");
            settings.maxBytes = number;
        } else if (arg == "--quality") {
            const char* text = value();
            if (!parseNumber(text, 0, 100, &number))
                usageError(std::string("--quality takes 0 to 100, not '") + text + "'");
            settings.quality = double(number);
            qualityGiven = true;
        } else if (arg == "--groups") {
            const char* text = value();
            if (!parseNumber(text, 1, 16, &number))
                usageError(std::string("--groups takes 1 to 16, not '") + text + "'");
            settings.groups = int32_t(number);
        } else if (arg == "--lossless") {
            lossless = true;
        } else if (arg == "--rgb") {
            settings.ycbcr = false;
        } else if (arg == "--verbose" || arg == "-v") {
            verbose = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            usageError("unknown option " + arg);
        } else if (pathCount < 2) {
            paths[pathCount++] = arg;
        } else {
            usageError("too many file names: " + arg);
        }
    }
    if (pathCount != 2) usageError("needs an input PNG and an output file");
    if (lossless + (settings.maxBytes > 0) + qualityGiven > 1)
        usageError("choose one of --bytes, --quality and --lossless");
    if (lossless) {
        settings.quality = 100;
        settings.ycbcr = false;
    }

    std::string error;
    wkoenc::Picture picture;
    if (!wkoenc::readPng(paths[0], &picture, &error)) {
        std::fprintf(stderr, "wkoenc: %s %s\n", paths[0].c_str(), error.c_str());
        return 1;
    }
    std::vector<uint8_t> stream;
    wkoenc::EncodeReport report;
    if (!wkoenc::encodePicture(picture, settings, &stream, &error, &report)) {
        std::fprintf(stderr, "wkoenc: %s %s\n", paths[0].c_str(), error.c_str());
        return 1;
    }
    if (!writeFile(paths[1], stream, &error)) {
        std::fprintf(stderr, "wkoenc: %s %s\n", paths[1].c_str(), error.c_str());
        return 1;
    }
    if (verbose) {
        std::printf("plane %d x %d, %d groups, v %d, header %lld bits\n", report.planeWidth,
                    report.planeHeight, report.groups, report.baseExponent,
                    static_cast<long long>(report.headerBits));
        std::printf("group channel exponent passes zero-bin bits\n");
        for (const auto& g : report.coded)
            std::printf("%5d %7d %8d %6d %8.2f %lld\n", g.group, g.channel, g.exponent,
                        g.passes, g.zeroBin / 4.0, static_cast<long long>(g.bits));
    }
    const double pixels = double(picture.width) * picture.height;
    std::printf("%s: %d x %d, %d channel%s, %zu bytes (%.3f bits per pixel)",
                paths[1].c_str(), picture.width, picture.height, picture.channels,
                picture.channels == 1 ? "" : "s", stream.size(), stream.size() * 8.0 / pixels);
    // What the intro will show, against the input.
    wkoenc::Picture decoded;
    if (wkoenc::decodeToPicture(stream, &decoded)) {
        const double psnr = wkoenc::psnr(picture, decoded);
        if (std::isinf(psnr))
            std::printf(", lossless");
        else
            std::printf(", PSNR %.2f dB", psnr);
    }
    std::printf("\n");
    return 0;
}
