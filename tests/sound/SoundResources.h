// The resource table of the sound tests: "sound" resources whose bytes a test
// sets, so that the resource callbacks and the player can be driven with any
// module, fixture or broken file. Linking SoundResources.cpp into a test program
// replaces the platform's empty table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sound_test {

// Resource ids of type "sound" in the table (and one "images" resource, 184, to
// show that the type is part of the lookup).
constexpr int kModuleId = 184;
constexpr int kSpareId = 185;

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

}  // namespace sound_test
