// genpictures: renders the intro's three pictures and encodes them.
//
//   genpictures OUTPUT_DIRECTORY [--preview DIRECTORY]
//
// Writes background_left.png, background_right.png and environment.png (the
// sources) and the .wko stream of each, 256 x 256, YCbCr, 4 groups (v = 11), each
// the best within its fixed byte size, then decodes every stream again and prints
// its size and PSNR. With --preview the decoded pictures are written there as PNG
// too. The output is the same on every
// run on the same platform.
#include "OutputFile.h"
#include "PictureCompare.h"
#include "PngFile.h"
#include "Scenes.h"
#include "StopSignal.h"
#include "ToolMessages.h"
#include "WkoEncoder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char kTool[] = "genpictures";

const char kUsage[] =
    "usage: genpictures OUTPUT_DIRECTORY [--preview DIRECTORY]\n"
    "\n"
    "Renders the intro's pictures and writes background_left, background_right and\n"
    "environment into OUTPUT_DIRECTORY, each as .png (the source) and .wko; with\n"
    "--preview the decoded pictures as NAME_decoded.png there too. Each file is\n"
    "replaced only once it is completely written.\n"
    "\n";

// Four groups of 1024, 3 x 1024, 12 x 1024 and 48 x 1024 coefficients per channel:
// the layout the intro's pictures have always had.
constexpr int kGroups = 4;
constexpr int kSupersampling = 4;

struct Output {
    const char* name;
    wkoenc::Picture picture;
    int64_t maxBytes;  // the best stream within this size
};

bool writeAll(const std::string& directory, const std::string& preview, const Output& out) {
    std::string error;
    const std::string png = directory + "/" + out.name + ".png";
    if (!wkoenc::writePng(png, out.picture, &error)) {
        tools::report(kTool, png, error);
        return false;
    }
    wkoenc::EncoderSettings settings;
    settings.groups = kGroups;
    settings.maxBytes = out.maxBytes;
    std::vector<uint8_t> stream;
    if (!wkoenc::encodePicture(out.picture, settings, &stream, &error)) {
        tools::report(kTool, out.name, error);
        return false;
    }
    const std::string wko = directory + "/" + out.name + ".wko";
    if (!tools::writeFile(wko, stream.data(), stream.size(), error)) {
        tools::report(kTool, wko, error);
        return false;
    }
    wkoenc::Picture decoded;
    if (!wkoenc::decodeToPicture(stream, &decoded)) {
        tools::report(kTool, wko, "does not decode");
        return false;
    }
    std::printf("%-18s %6zu bytes  PSNR %.2f dB  (Y %.2f dB)\n", out.name, stream.size(),
                wkoenc::psnr(out.picture, decoded), wkoenc::psnrLuma(out.picture, decoded));
    if (!preview.empty()) {
        const std::string path = preview + "/" + out.name + "_decoded.png";
        if (!wkoenc::writePng(path, decoded, &error)) {
            tools::report(kTool, path, error);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string directory, preview;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(tools::kExitCodesHelpWithoutInput, stdout);
            return tools::finishStandardOutput(kTool, tools::kExitDone);
        } else if (arg == "--preview") {
            if (i + 1 >= argc) return tools::usageError(kTool, "--preview needs a directory");
            preview = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return tools::usageError(kTool, "unknown option " + arg);
        } else if (!directory.empty()) {
            return tools::usageError(kTool, "one output directory only");
        } else {
            directory = arg;
        }
    }
    if (directory.empty()) return tools::usageError(kTool, "needs an output directory");
    tools::installStopHandler();
    const wkoenc::Picture panorama = genpictures::renderBackground(512, 256, kSupersampling);
    // The sizes the pictures have long had in the intro (quality 75, 75 and 65 with
    // plain rounding): a better encoder spends them on quality, not on fewer bytes.
    const Output outputs[] = {
        {"background_left", genpictures::backgroundHalf(panorama, false), 4667},
        {"background_right", genpictures::backgroundHalf(panorama, true), 6471},
        // The metaballs bend and shrink the map, which hides finer detail.
        {"environment", genpictures::renderEnvironment(256, kSupersampling), 7294},
    };
    for (const Output& out : outputs)
        if (!writeAll(directory, preview, out)) return tools::failureStatus();
    return tools::finishStandardOutput(kTool, tools::kExitDone);
}
