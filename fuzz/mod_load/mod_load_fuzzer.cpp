// Fuzz target: arbitrary bytes as the "sound" resource 184, read through the
// resource callbacks into the libxmp player's load (the layout check, then libxmp).
// A load must fail or succeed; it must never read outside the bytes or crash.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FileCallbacks.h"
#include "modplayer.h"
#include "shared/resource_table.h"

namespace {
std::vector<uint8_t> input;
const uint8_t noBytes[1] = {0};
ResourceBlob blob = {noBytes, 0};
const ResourceEntry entries[] = {{184, 0, "SOUND", &blob}};
}  // namespace

extern const ResourceTable embeddedResources;
const ResourceTable embeddedResources = {entries, 1};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that the sanitizer sees any read past its end.
    input.assign(data, data + size);
    blob.data = input.empty() ? noBytes : input.data();
    blob.size = static_cast<uint32_t>(input.size());
    modSetFileCallbacks(resourceOpen, resourceClose, resourceRead, resourceSeek, resourceTell);
    ModSong* song = modLoadSong("184", nullptr);
    modFreeSong(song);
    input.clear();
    input.shrink_to_fit();
    return 0;
}
