#include "EncodeRun.h"

#include <cerrno>
#include <cmath>
#include <new>
#include <utility>

#include "OutputFile.h"
#include "PictureCompare.h"
#include "StopSignal.h"
#include "ToolMessages.h"

namespace wkoenc {

namespace {

const char kTool[] = "wkoenc";

EncodeRun failed(EncodeRun run, EncodeFailure failure, const std::string& path,
                 const std::string& reason) {
    run.failure = failure;
    run.path = path;
    run.reason = reason;
    return run;
}

// A stop asked for during a step: reading does not look at it; the encoder
// checks it between its groups and passes and gives up at once.
bool stopped(EncodeRun* run, const std::string& output) {
    const int signal = tools::stopRequested();
    if (signal == 0) return false;
    *run = failed(std::move(*run), EncodeFailure::stopped, output, tools::stopReason(signal));
    return true;
}

EncodeRun readAndEncode(const EncodeOptions& options) {
    EncodeRun run;
    std::string error;
    if (!tools::checkInputFile(options.input, &error))
        return failed(std::move(run), EncodeFailure::inputUnreadable, options.input, error);
    PngReadFailure readFailure = PngReadFailure::cannotRead;
    if (!readPng(options.input, &run.picture, &error, &readFailure)) {
        if (stopped(&run, options.output)) return run;
        return failed(std::move(run),
                      readFailure == PngReadFailure::refused ? EncodeFailure::inputRefused
                                                             : EncodeFailure::inputUnreadable,
                      options.input, error);
    }
    // wko samples have 8 bits: a 16-bit picture cannot come back as it was.
    if (options.lossless && run.picture.roundedFrom16Bits)
        return failed(std::move(run), EncodeFailure::inputRefused, options.input,
                      "has 16-bit samples, and wko keeps 8 bits: --lossless cannot give "
                      "them back (--quality 100 codes them rounded to 8 bits)");
    if (stopped(&run, options.output)) return run;
    // The encoder refuses what it cannot code as asked; the one failure of the
    // system it meets is a failed malloc in its C parts (the bit stream, the band
    // maps), which says so in errno.
    errno = 0;
    EncoderSettings settings = options.settings;
    settings.cancel = tools::stopFlag();
    if (!encodePicture(run.picture, settings, &run.stream, &error, &run.report)) {
        if (stopped(&run, options.output)) return run;
        return failed(std::move(run),
                      errno == ENOMEM ? EncodeFailure::outOfMemory : EncodeFailure::inputRefused,
                      options.input, error);
    }
    stopped(&run, options.output);
    return run;
}

}  // namespace

EncodeRun encodeFile(const EncodeOptions& options) {
    EncodeRun run;
    try {
        run = readAndEncode(options);
        if (run.failure != EncodeFailure::none) return run;
        std::string error;
        if (!tools::writeFile(options.output, run.stream.data(), run.stream.size(), error))
            return failed(std::move(run),
                          tools::stopRequested() ? EncodeFailure::stopped
                                                 : EncodeFailure::outputFailed,
                          options.output, error);
    } catch (const std::bad_alloc&) {
        // Unwound: a temporary output file is already removed.
        return failed(EncodeRun(), EncodeFailure::outOfMemory, "", "out of memory");
    }
    return run;
}

int exitStatusOf(const EncodeRun& run) {
    switch (run.failure) {
    case EncodeFailure::none:
        return tools::kExitDone;
    case EncodeFailure::inputRefused:
        return tools::kExitRefused;
    case EncodeFailure::stopped:
        return tools::stopExitStatus(tools::stopRequested());
    case EncodeFailure::inputUnreadable:
    case EncodeFailure::outOfMemory:
    case EncodeFailure::outputFailed:
        break;
    }
    return tools::kExitFailed;
}

void reportFailure(const EncodeRun& run) { tools::report(kTool, run.path, run.reason); }

void printSummary(const EncodeOptions& options, const EncodeRun& run, std::FILE* out) {
    const EncodeReport& report = run.report;
    const Picture& picture = run.picture;
    if (options.verbose) {
        std::fprintf(out, "plane %d x %d, %d groups, v %d, header %lld bits\n", report.planeWidth,
                     report.planeHeight, report.groups, report.baseExponent,
                     static_cast<long long>(report.headerBits));
        std::fprintf(out, "group channel exponent passes zero-bin bits\n");
        for (const auto& g : report.coded)
            std::fprintf(out, "%5d %7d %8d %6d %8.2f %lld\n", g.group, g.channel, g.exponent,
                         g.passes, g.zeroBin / 4.0, static_cast<long long>(g.bits));
    }
    const double pixels = double(picture.width) * picture.height;
    std::fprintf(out, "%s: %d x %d, %d channel%s, %zu bytes (%.3f bits per pixel)",
                 options.output.c_str(), picture.width, picture.height, picture.channels,
                 picture.channels == 1 ? "" : "s", run.stream.size(),
                 run.stream.size() * 8.0 / pixels);
    // What the intro will show, against the input (left out when there is no
    // memory to decode it: the stream is written all the same).
    Picture decoded;
    bool compared = false;
    try {
        compared = decodeToPicture(run.stream, &decoded);
    } catch (const std::bad_alloc&) {
    }
    if (compared) {
        const double psnr = wkoenc::psnr(picture, decoded);
        // A 16-bit input is compared as it was read: rounded to 8 bits.
        const char* against = picture.roundedFrom16Bits ? " against the input rounded to 8 bits" : "";
        if (std::isinf(psnr))
            std::fprintf(out, picture.roundedFrom16Bits ? ", exact%s" : ", lossless%s", against);
        else
            std::fprintf(out, ", PSNR %.2f dB%s", psnr, against);
    }
    std::fprintf(out, "\n");
}

}  // namespace wkoenc
