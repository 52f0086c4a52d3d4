// Fixtures of the sound tests: "sound" resources whose bytes a test sets, so
// that the resource callbacks and the player can be driven with any module,
// fixture or broken file; the committed module; a tiny valid module.
//
// The blobs live here; a table that lists them is linked beside this file:
// SoundTable.cpp (the sound tests) or DriverMusicResources.cpp (the driver's).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32_resource.h"

namespace soundTest {

// Resource ids of type "sound".
constexpr int kModuleId = 184;
constexpr int kSpareId = 185;

// The blob of a "sound" resource, for a table to point at.
const ResourceBlob& soundBlob(int id);

// Sets the bytes of a "sound" resource (kModuleId or kSpareId). The bytes are
// copied and stay valid until the next call for that id.
void setSound(int id, const std::vector<uint8_t>& bytes);

// The whole contents of a file; empty when it cannot be read.
std::vector<uint8_t> readFile(const std::string& path);

// The committed module, read from the source tree.
const std::vector<uint8_t>& realModule();

// A small valid XM module (one pattern of a few notes, one instrument) whose
// title is `name`, so that two fixtures can be told apart by their bytes.
std::vector<uint8_t> tinyModule(const char* name);

}  // namespace soundTest
