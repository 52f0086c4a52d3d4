// wkoenc: compresses a PNG picture into a wko stream.
#include "OutputFile.h"
#include "PictureCompare.h"
#include "PngFile.h"
#include "ToolMessages.h"
#include "WkoEncoder.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// The default quality, the option ranges and the size limits are typed out by hand. They have to
// follow EncoderSettings, the parseNumber calls in main and the encoder's limits when any of those
// change.
const char kUsage[] =
    "usage: wkoenc [options] INPUT.png OUTPUT.wko\n"
    "\n"
    "Compresses a grey or colour PNG into a wko picture. Grey pictures give one\n"
    "channel, colour pictures three (Y, Cb, Cr unless --rgb). Pictures whose sides are\n"
    "not powers of two are stored in the next larger plane.\n"
    "\n"
    "Input: 8-bit grey or colour PNG files; palette and 1-, 2- or 4-bit grey files\n"
    "are expanded to 8 bits; 16-bit files are rounded to 8 bits (and refused with\n"
    "--lossless); an alpha channel only when every pixel is opaque. Sides of 1 to\n"
    "32768 pixels, and at most 67108864 (64 Mi) samples in all planes together, the\n"
    "plane's sides being the picture's rounded up to powers of two (the decoder\n"
    "refuses larger ones): up to 8192 x 8192 grey or 4096 x 4096 colour.\n"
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
    "  --help         show this text\n"
    "\n"
    "OUTPUT is replaced only once the new stream is completely written; a failed\n"
    "run leaves an existing file as it was.\n"
    "\n";

const char kTool[] = "wkoenc";

// Installed as the new-handler in main. If a new-handler returns, operator new tries the
// allocation again, so this one has to end the program.
[[noreturn]] void outOfMemory() {
    tools::report(kTool, "", "out of memory");
    std::exit(tools::kExitFailed);
}

// Because it never returns, callers can use it in the middle of parsing without handling a bad
// value afterwards.
[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "wkoenc: %s\nTry 'wkoenc --help'.\n", message.c_str());
    std::exit(tools::kExitUsage);
}

// Parses a whole decimal number within [low, high].
bool parseNumber(const char* text, long long low, long long high, long long* value) {
    // strtoll reports overflow only through errno and does not clear it on success, so an older
    // error would otherwise reject a good number. The end pointer catches text without digits,
    // such as "abc", and trailing characters, as in "12k" or "7.5". *value is written only on
    // success.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
    *value = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Covers failed operator new calls anywhere in the run. A stream that cannot be allocated is
    // reported by encodePicture as an ordinary error instead.
    std::set_new_handler(outOfMemory);
    wkoenc::EncoderSettings settings;
    bool lossless = false, verbose = false, qualityGiven = false;
    std::string paths[2];
    int pathCount = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, whatever it looks like: in "--quality -5"
        // the -5 is read as the value and fails the range check, not as an unknown option.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) usageError(arg + " needs a value");
            return argv[++i];
        };
        long long number = 0;
        // Acts at once, so later arguments are not looked at, while an error in an earlier one is
        // still reported first.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(tools::kExitCodesHelp, stdout);
            return tools::kExitDone;
        } else if (arg == "--bytes") {
            const char* text = value();
            // The lower limit is 1 because a maxBytes of 0 means no budget. The upper limit keeps
            // the encoder's conversion to bits at 2^43 or less, well within 64 bits.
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
            // The header has 4 bits for the group count minus one, hence 16. A count of 0 is not
            // accepted because in the settings it stands for the automatic choice.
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
            // A lone "-" does not get here; it is taken as a file name.
            usageError("unknown option " + arg);
        } else if (pathCount < 2) {
            paths[pathCount++] = arg;
        } else {
            usageError("too many file names: " + arg);
        }
    }
    if (pathCount != 2) usageError("needs an input PNG and an output file");
    // Adds the three conditions as 0 or 1. qualityGiven is needed because an explicit "--quality
    // 75" leaves the same settings as the default.
    if (lossless + (settings.maxBytes > 0) + qualityGiven > 1)
        usageError("choose one of --bytes, --quality and --lossless");
    // Applied after the loop so that the position of --lossless among the options does not matter.
    if (lossless) {
        settings.quality = 100;
        settings.ycbcr = false;
    }

    std::string error;
    if (!tools::checkInputFile(paths[0], &error))
        return tools::fail(tools::kExitFailed, kTool, paths[0], error);
    wkoenc::Picture picture;
    wkoenc::PngReadFailure readFailure;
    // readFailure has no initial value and may be read only after readPng has returned false. It
    // separates a file that could not be read from one whose content is refused, which have
    // different exit codes.
    if (!wkoenc::readPng(paths[0], &picture, &error, &readFailure))
        return tools::fail(readFailure == wkoenc::PngReadFailure::refused ? tools::kExitRefused
                                                                            : tools::kExitFailed,
                           kTool, paths[0], error);
    // wko samples have 8 bits: a 16-bit picture cannot come back as it was.
    if (lossless && picture.roundedFrom16Bits)
        return tools::fail(tools::kExitRefused, kTool, paths[0],
                           "has 16-bit samples, and wko keeps 8 bits: --lossless cannot give "
                           "them back (--quality 100 codes them rounded to 8 bits)");
    std::vector<uint8_t> stream;
    wkoenc::EncodeReport report;
    if (!wkoenc::encodePicture(picture, settings, &stream, &error, &report)) {
        // The encoder refuses what it cannot code as asked; running out of memory
        // is the one failure of the system.
        const bool memory = error.find("out of memory") != std::string::npos;
        // The message text is the only sign of the kind of failure. The memory errors in
        // encodePicture must keep the words "out of memory", or they would exit as refusals.
        return tools::fail(memory ? tools::kExitFailed : tools::kExitRefused, kTool, paths[0],
                           error);
    }
    // Nothing before this call touches the output path, so every earlier failure leaves an
    // existing file alone.
    if (!tools::writeFile(paths[1], stream.data(), stream.size(), error))
        return tools::fail(tools::kExitFailed, kTool, paths[1], error);
    if (verbose) {
        std::printf("plane %d x %d, %d groups, v %d, header %lld bits\n", report.planeWidth,
                    report.planeHeight, report.groups, report.baseExponent,
                    static_cast<long long>(report.headerBits));
        std::printf("group channel exponent passes zero-bin bits\n");
        // The zero bin is stored in quarters of a step and printed in steps: 3 shows as 0.75 and 8
        // as 2.00.
        for (const auto& g : report.coded)
            std::printf("%5d %7d %8d %6d %8.2f %lld\n", g.group, g.channel, g.exponent,
                        g.passes, g.zeroBin / 4.0, static_cast<long long>(g.bits));
    }
    // Counts the picture's own pixels, not the larger plane's: 10000 bytes for 200 x 100 pixels
    // print as 4.000 bits per pixel.
    const double pixels = double(picture.width) * picture.height;
    std::printf("%s: %d x %d, %d channel%s, %zu bytes (%.3f bits per pixel)",
                paths[1].c_str(), picture.width, picture.height, picture.channels,
                picture.channels == 1 ? "" : "s", stream.size(), stream.size() * 8.0 / pixels);
    // What the intro will show, against the input.
    wkoenc::Picture decoded;
    // Decodes the bytes still in memory, not the written file. If that gives no picture, the line
    // ends without a quality figure and the exit code stays the same.
    if (wkoenc::decodeToPicture(stream, &decoded)) {
        const double psnr = wkoenc::psnr(picture, decoded);
        // A 16-bit input is compared as it was read: rounded to 8 bits.
        const char* against = picture.roundedFrom16Bits ? " against the input rounded to 8 bits" : "";
        // An infinite PSNR means that no sample differs. For a 16-bit input the word is "exact"
        // because the rounding on reading has already lost precision.
        if (std::isinf(psnr))
            std::printf(picture.roundedFrom16Bits ? ", exact%s" : ", lossless%s", against);
        else
            std::printf(", PSNR %.2f dB%s", psnr, against);
    }
    std::printf("\n");
    return tools::kExitDone;
}
