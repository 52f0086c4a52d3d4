// libFuzzer target: ImageLoader::load over a resource whose bytes are the input
// (format detection, then the raw loader or the wko decoder), and loadRaw over
// the same bytes (which load reaches only past 64 bytes with the raw signature).
#include <cstddef>
#include <cstdint>

#include "FormatDetection.h"
#include "Image.h"
#include "ImageLoader.h"
#include "RawFormat.h"
#include "WkoPlanePeek.h"
#include "shared/resource_table.h"

namespace {
ResourceBlob input = {nullptr, 0};
const ResourceEntry entries[] = {{1, 0, "IMAGES", &input}};
}  // namespace

extern const ResourceTable embeddedResources;
const ResourceTable embeddedResources = {entries, 1};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) return 0;
    // libFuzzer hands over a block of exactly `size` bytes, so a read past the
    // resource shows under AddressSanitizer.
    static const uint8_t nothing = 0;
    input.data = size ? data : &nothing;
    input.size = uint32_t(size);

    // What is not recognised goes to the wko decoder. Its large planes take the
    // same paths, only slower (up to two seconds each under the sanitizers, which
    // held the target at some 30 runs a second); the wko target covers them.
    const bool largeWko = detectFormat(data, int32_t(size)) == formatNotRecognised &&
                          wkoClaimedSamples(data, size) > (1 << 16);
    if (!largeWko) {
        ImageLoader loader;
        delete loader.load(1, "images");
    }
    delete loadRaw(data, int32_t(size));
    return 0;
}
