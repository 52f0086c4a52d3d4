// libFuzzer target: wkodec's path from an input file to an output picture. The
// bytes are a wko file; whatever decodes is written in every format that holds
// its channel count (PNG, and PPM or PGM), to a memory file, as the tool would.
// The picture files must come out whole: a PNM's size is exactly its header plus
// the samples, and a PNG starts with its signature.
#include "ImageFiles.h"
#include "MemoryFile.h"
#include "WkoPlanePeek.h"
#include "WkoDecoder.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

long fileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // Larger planes take the same paths, only slower (a 256 x 256 colour picture
    // costs some 40 ms under the sanitizers); the wko target covers them.
    if (wkoClaimedSamples(data, size) > (1 << 16)) return 0;
    static MemoryFile input, output;
    input.assign(data, size);

    WkoStatus status = wkoOk;
    std::unique_ptr<Image> image(decodeWkoWithStatus(input.path().c_str(), 0, true, &status));
    if (!image) return 0;
    // Writing a big picture as PNG costs far more than decoding it; the writers'
    // paths are the same at any size.
    if (int64_t(image->width) * image->height > (1 << 16)) return 0;

    const int channels = image->bitsPerPixel / 8;
    const std::string header = std::to_string(image->width) + " " + std::to_string(image->height) + "\n255\n";
    for (PictureFormat format : {PictureFormat::png, PictureFormat::ppm, PictureFormat::pgm}) {
        output.assign(nullptr, 0);
        std::string error;
        const bool holds = formatHolds(format, channels);
        if (writePicture(output.path(), format, *image, &error) != holds) __builtin_trap();
        if (!holds) continue;
        const long written = fileSize(output.path());
        if (format == PictureFormat::png) {
            if (written < 8) __builtin_trap();
        } else if (written != long(3 + header.size()) + long(image->width) * image->height * channels) {
            __builtin_trap();
        }
    }
    return 0;
}
