// libFuzzer target: arbitrary bytes as a wko file through decodeWko(path, 0, true).
// The file bit stream refills a buffer as it goes, the memory stream reads the
// block in place; both must give the same answer for the same bytes. So the
// target decodes the input both ways and stops on any difference: the status,
// whether there is an Image, its size and every pixel byte.
#include "MemoryFile.h"
#include "WkoPlanePeek.h"
#include "WkoDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    // Larger planes take the same paths, only slower (a 256 x 256 colour picture
    // costs some 40 ms under the sanitizers); the wko target covers them.
    if (wkoClaimedSamples(data, size) > (1 << 16)) return 0;
    static MemoryFile file;
    file.assign(data, size);

    WkoStatus fromFile = wkoOk, fromMemory = wkoOk;
    Image* a = decodeWkoWithStatus(file.path().c_str(), 0, true, &fromFile);
    Image* b = decodeWkoWithStatus(data, static_cast<int32_t>(size), false, &fromMemory);
    if (fromFile != fromMemory || (a == nullptr) != (b == nullptr)) __builtin_trap();
    if (a) {
        if (a->width != b->width || a->height != b->height || a->bitsPerPixel != b->bitsPerPixel) __builtin_trap();
        const size_t bytes = size_t(a->width) * size_t(a->height) * size_t(a->bitsPerPixel / 8);
        if (std::memcmp(a->pixels, b->pixels, bytes) != 0) __builtin_trap();
    }
    delete a;
    delete b;
    return 0;
}
