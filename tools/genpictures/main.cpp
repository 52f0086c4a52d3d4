// genpictures: renders the intro's three pictures and encodes them.
//
//   genpictures OUTPUT_DIRECTORY [--preview DIRECTORY]
//
// Writes background_left.png, background_right.png and environment.png (the
// sources) and the .wko stream of each, 256 x 256, YCbCr, 4 groups (v = 11), then
// decodes every stream again and prints its size and PSNR. With --preview the
// decoded pictures are written there as PNG too. The output is the same on every
// run on the same platform.
#include "PictureCompare.h"
#include "PngFile.h"
#include "Scenes.h"
#include "WkoEncoder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Four groups of 1024, 3 x 1024, 12 x 1024 and 48 x 1024 coefficients per channel:
// the layout the intro's pictures have always had.
constexpr int kGroups = 4;
constexpr int kSupersampling = 4;

struct Output {
    const char* name;
    wkoenc::Picture picture;
    double quality;
};

bool writeAll(const std::string& directory, const std::string& preview, const Output& out) {
    std::string error;
    const std::string png = directory + "/" + out.name + ".png";
    if (!wkoenc::writePng(png, out.picture, &error)) {
        std::fprintf(stderr, "genpictures: %s %s\n", png.c_str(), error.c_str());
        return false;
    }
    wkoenc::EncoderSettings settings;
    settings.groups = kGroups;
    settings.quality = out.quality;
    std::vector<uint8_t> stream;
    if (!wkoenc::encodePicture(out.picture, settings, &stream, &error)) {
        std::fprintf(stderr, "genpictures: %s %s\n", out.name, error.c_str());
        return false;
    }
    const std::string wko = directory + "/" + out.name + ".wko";
    FILE* file = std::fopen(wko.c_str(), "wb");
    const bool written = file != nullptr &&
                         std::fwrite(stream.data(), 1, stream.size(), file) == stream.size();
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "genpictures: %s cannot be written\n", wko.c_str());
        return false;
    }
    wkoenc::Picture decoded;
    if (!wkoenc::decodeToPicture(stream, &decoded)) {
        std::fprintf(stderr, "genpictures: %s does not decode\n", wko.c_str());
        return false;
    }
    std::printf("%-18s %6zu bytes  PSNR %.2f dB  (Y %.2f dB)\n", out.name, stream.size(),
                wkoenc::psnr(out.picture, decoded), wkoenc::psnrLuma(out.picture, decoded));
    if (!preview.empty()) {
        const std::string path = preview + "/" + out.name + "_decoded.png";
        if (!wkoenc::writePng(path, decoded, &error)) {
            std::fprintf(stderr, "genpictures: %s %s\n", path.c_str(), error.c_str());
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
        if (arg == "--preview" && i + 1 < argc) {
            preview = argv[++i];
        } else if (arg == "--help" || arg == "-h" || !directory.empty()) {
            std::fputs("usage: genpictures OUTPUT_DIRECTORY [--preview DIRECTORY]\n",
                       arg == "--help" || arg == "-h" ? stdout : stderr);
            return arg == "--help" || arg == "-h" ? 0 : 2;
        } else {
            directory = arg;
        }
    }
    if (directory.empty()) {
        std::fputs("usage: genpictures OUTPUT_DIRECTORY [--preview DIRECTORY]\n", stderr);
        return 2;
    }
    const wkoenc::Picture panorama = genpictures::renderBackground(512, 256, kSupersampling);
    const Output outputs[] = {
        {"background_left", genpictures::backgroundHalf(panorama, false), 75},
        {"background_right", genpictures::backgroundHalf(panorama, true), 75},
        // The metaballs bend and shrink the map, which hides finer detail.
        {"environment", genpictures::renderEnvironment(256, kSupersampling), 65},
    };
    for (const Output& out : outputs)
        if (!writeAll(directory, preview, out)) return 1;
    return 0;
}
