/*
 * Supplies the sound tests with module bytes, either set by a test, read from a file or built in
 * memory. Two fixed blob objects describe two byte vectors; setSound refills a vector and then
 * updates its blob in place, so a table that took the blob's address beforehand sees the new
 * contents.
 */
#include "SoundResources.h"

#include <cstdio>
#include <cstdlib>

#include "XmWriter.h"

namespace {

std::vector<uint8_t> moduleBytes;
std::vector<uint8_t> spareBytes;
// Gives an empty blob a non-null pointer, which data() of an empty vector does not guarantee.
const uint8_t noBytes[1] = {0};
ResourceBlob moduleBlob = {noBytes, 0};
ResourceBlob spareBlob = {noBytes, 0};

}  // namespace

namespace soundTest {

const ResourceBlob& soundBlob(int id) {
    if (id != kModuleId && id != kSpareId) std::abort();
    return id == kModuleId ? moduleBlob : spareBlob;
}

void setSound(int id, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t>& storage = id == kModuleId ? moduleBytes : spareBytes;
    ResourceBlob& blob = id == kModuleId ? moduleBlob : spareBlob;
    if (id != kModuleId && id != kSpareId) std::abort();
    storage = bytes;
    // Must follow the assignment, which may reallocate the storage and leave the old pointer
    // dangling.
    blob.data = storage.empty() ? noBytes : storage.data();
    blob.size = static_cast<uint32_t>(storage.size());
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return bytes;
}

const std::vector<uint8_t>& realModule() {
    // Read once, on the first call; an empty result from a failed read is kept as well.
    static const std::vector<uint8_t> bytes = readFile(INTRO_MODULE_PATH);
    return bytes;
}

}  // namespace soundTest

namespace soundTest {

std::vector<uint8_t> tinyModule(const char* name) {
    genmusic::Module m;
    m.name = name;
    m.trackerName = "sound tests";
    m.channels = 2;
    m.speed = 3;
    m.tempo = 125;
    genmusic::Pattern pattern;
    pattern.rows = 16;
    // 16 rows of 2 channels make 32 cells stored row by row, so index 16 is row 8, first channel.
    pattern.cells.resize(32);
    pattern.cells[0] = genmusic::Cell{49, 1, 0, 0, 0};   // C-4
    pattern.cells[16] = genmusic::Cell{56, 1, 0, 0, 0};  // G-4 on row 8
    m.patterns = {pattern};
    m.orders = {0};
    genmusic::Instrument square;
    square.name = "square";
    for (int i = 0; i < 32; ++i) square.sample.push_back(i < 16 ? 60 : -60);
    square.loopLength = 32;
    m.instruments = {square};
    return genmusic::writeXm(m);
}

}  // namespace soundTest
