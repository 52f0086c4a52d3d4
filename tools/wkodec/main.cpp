// wkodec [--force] INPUT.wko OUTPUT: decodes a wko picture file with the intro's
// decoder and writes it as PNG, PPM or PGM, chosen by the output's extension.
#include "ForeignFormats.h"
#include "ImageFiles.h"
#include "StopSignal.h"
#include "ToolMessages.h"
#include "WkoDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

const char kTool[] = "wkodec";

const char* const usageText =
    "usage: wkodec [--force] INPUT.wko OUTPUT.png|OUTPUT.ppm|OUTPUT.pgm\n"
    "       wkodec --help\n";

// The limits are written out by hand and must be kept in step with the decoder: 8192 x 8192 x 1
// and 4096 x 4096 x 4 both make 67108864 samples. The text ends with a blank line because the exit
// codes are printed straight after it.
const char* const helpText =
    "Decodes a wko picture and writes it as PNG, PPM (P6) or PGM (P5), chosen by the\n"
    "extension of OUTPUT (case ignored). Rows are written top-down as the picture is\n"
    "seen; every sample becomes one byte, min(|sample|, 255). OUTPUT is replaced only\n"
    "once the new picture is completely written.\n"
    "\n"
    "Channels: a picture whose YCbCr flag is set and which has at least 3 channels is\n"
    "converted to R, G, B; each channel becomes one 8-bit sample per pixel, in order.\n"
    "  1 channel    grey            .png or .pgm\n"
    "  2 channels   grey and alpha  .png\n"
    "  3 channels   R, G, B         .png or .ppm\n"
    "  4 channels   R, G, B, alpha  .png\n"
    "  5 to 16 channels decode, but no output format holds them.\n"
    "\n"
    "A wko stream has no signature, so any bytes would decode to some picture. An\n"
    "empty file is refused, and so is a file that starts like another picture format\n"
    "(PNG, JPEG, GIF, BMP, TIFF, WebP, JPEG 2000, AVIF, HEIF, QOI, PNM, the intro's raw\n"
    "pictures) unless --force asks to decode it anyway.\n"
    "\n"
    "The decoder refuses a stream whose base exponent is 0, whose picture is larger\n"
    "than its plane, whose coefficient groups reach past the end of the plane, or\n"
    "whose planes hold more than 67108864 (64 Mi) samples in all channels together\n"
    "(for example 8192 x 8192 grey or 4096 x 4096 in four channels). Groups that end\n"
    "short of the plane leave the rest zero, and a stream that ends early decodes\n"
    "with its missing bits read as 0; wkodec then says so on standard error.\n"
    "\n"
    "  --force   decode a file that starts like another picture format\n"
    "  --help    show this text\n"
    "\n";

// The decoder reads a file stream up to 2^30 bits; the same bytes are read here.
constexpr std::size_t kMostBytesRead = std::size_t(1) << 27;

int usageError(const std::string& message) { return tools::usageError(kTool, message); }

// Reads the file (its first kMostBytesRead bytes; *cut tells whether there was
// more); false with *error on failure.
bool readInput(const std::string& path, std::vector<uint8_t>* bytes, bool* cut, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *error = std::strerror(errno);
        return false;
    }
    const std::size_t chunk = 1 << 16;
    // Grows the buffer by up to 64 KiB a turn, then trims it to what arrived. A short read does
    // not end the loop, only one that brings nothing (end of file or an error), so input that
    // comes in pieces is still read whole.
    while (bytes->size() < kMostBytesRead) {
        const std::size_t at = bytes->size();
        // The min keeps the buffer from passing kMostBytesRead, which the cast to int32_t in
        // decode() relies on.
        bytes->resize(at + std::min(chunk, kMostBytesRead - at));
        const std::size_t got = std::fread(bytes->data() + at, 1, bytes->size() - at, file);
        bytes->resize(at + got);
        if (got == 0) break;
    }
    // A full buffer alone does not show that the file goes on: one of exactly 134217728 bytes
    // fills it too. One more byte is tried, and only if it arrives is the input cut.
    uint8_t more;
    *cut = bytes->size() == kMostBytesRead && std::fread(&more, 1, 1, file) == 1;
    // Both are taken before fclose, which may change errno and after which the stream can no
    // longer be asked.
    const bool failed = std::ferror(file) != 0;
    const int cause = errno;
    std::fclose(file);
    // On Linux fopen can open a directory for reading, and the first read then fails with EISDIR;
    // the wording matches that of checkInputFile.
    if (failed) {
        *error = cause == EISDIR ? "is a directory" : std::strerror(cause != 0 ? cause : EIO);
        return false;
    }
    return true;
}

int decode(int argc, char** argv) {
    bool force = false;
    std::vector<std::string> paths;
    // Arguments are taken in order, and options may stand before, between or after the paths. The
    // first --help or unknown option ends the scan, so --help works even with the wrong number of
    // paths.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usageText, stdout);
            std::fputs("\n", stdout);
            std::fputs(helpText, stdout);
            std::fputs(tools::kExitCodesHelp, stdout);
            return tools::finishStandardOutput(kTool, tools::kExitDone);
        } else if (arg == "--force") {
            // Lifts only the check for foreign signatures; an empty file and a stream the decoder
            // rejects are still refused.
            force = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is not an option and goes on as a path, a file of that name. A path that
            // begins with "-" has to be given as "./-name".
            return usageError("unknown option " + arg);
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2) return usageError("needs an input wko file and an output file");
    const std::string& input = paths[0];
    const std::string& output = paths[1];
    // Settled before the input is touched, so a wrong extension is a usage error and costs no
    // decoding.
    const PictureFormat format = formatForPath(output);
    if (format == PictureFormat::unknown)
        return usageError(output + ": unknown output format (use .png, .ppm or .pgm)");
    // Installed before the input is opened, so that a signal can interrupt a blocked open or read.
    // That step then fails, and failOrStop below reports the stop instead of the interrupted call.
    tools::installStopHandler();

    std::string error;
    std::vector<uint8_t> bytes;
    bool cut = false;
    if (!tools::checkInputFile(input, &error) || !readInput(input, &bytes, &cut, &error))
        return tools::failOrStop(kTool, input, error);
    if (bytes.empty()) return tools::fail(tools::kExitRefused, kTool, input, "empty file");
    if (!force) {
        if (const char* other = foreignPictureFormat(bytes.data(), bytes.size()))
            return tools::fail(tools::kExitRefused, kTool, input,
                               std::string("starts with the signature of the ") + other +
                                   " format: not a wko picture (--force decodes it anyway)");
    }

    WkoStatus status = wkoOk;
    bool endedEarly = false;
    std::unique_ptr<Image> image(decodeWkoWithStatus(bytes.data(), int32_t(bytes.size()), false,
                                                     &status, &endedEarly));
    // Running out of memory says nothing about the input, so it exits with 1; any other status is
    // the stream's own fault and exits with 3.
    if (!image) {
        if (status == wkoOutOfMemory)
            return tools::fail(tools::kExitFailed, kTool, input, "out of memory while decoding");
        return tools::fail(tools::kExitRefused, kTool, input,
                           std::string("not a valid wko stream: ") + wkoStatusText(status));
    }
    // Move assignment gives the storage back, up to 128 MiB, before the picture is written;
    // clear() would keep the capacity.
    bytes = std::vector<uint8_t>();  // the stream is spent
    // Catches a stop that came during the decoding, before any warning is printed or an output
    // file created. This status is an exit status and hides the WkoStatus of the same name inside
    // the if.
    if (const int status = tools::reportStop(kTool, output)) return status;
    // Only a warning: the picture is still written and the run can end with 0. The cut flag tells
    // a file longer than the read limit from a stream that is really short.
    if (endedEarly)
        tools::report(kTool, input,
                      cut ? "the picture needs more than the 128 MiB of a file the decoder reads; "
                            "the missing bits were decoded as 0"
                          : "the stream ends before its last group; the missing bits were decoded as 0");

    const int channels = image->bitsPerPixel / 8;
    // writePicture makes the same check, but its failure would exit with 1; asked here, it counts
    // as refused input (3) and can suggest a way out. Two channels for a .ppm get "use .png",
    // while five are told that no format holds them.
    if (!formatHolds(format, channels))
        return tools::fail(tools::kExitRefused, kTool, input,
                           "a picture of " + std::to_string(channels) + " channel" +
                               (channels == 1 ? "" : "s") + " cannot be written to " + output +
                               (channels <= 4 ? " (use .png)" : " (no output format holds it)"));
    // A stop during the writing makes the OutputFile fail, and failOrStop turns that into 128 plus
    // the signal. A signal that comes after the commit changes nothing: the picture is in place
    // and the status is 0.
    if (!writePicture(output, format, *image, &error)) return tools::failOrStop(kTool, output, error);
    return tools::kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
    // Without a handler, an uncaught exception ends in std::terminate, which need not unwind the
    // stack, so the destructor of an open OutputFile might not run.
    try {
        return decode(argc, argv);
    } catch (const std::bad_alloc&) {
        // Unwound: a temporary output file is already removed.
        return tools::fail(tools::kExitFailed, kTool, "", "out of memory");
    }
}
