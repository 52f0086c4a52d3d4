// The resource table of the sound tests: the two "sound" resources of
// SoundResources.h, and an "images" resource 184 to show that the type is part
// of the lookup. Replaces the platform's empty table in these programs.
#include "SoundResources.h"
#include "shared/resource_table.h"

namespace {

const uint8_t pictureBytes[] = {'E', 'x', 't'};
const ResourceBlob pictureBlob = {pictureBytes, sizeof pictureBytes};

const ResourceEntry entries[] = {
    {184, 0, "IMAGES", &pictureBlob},
    {static_cast<WORD>(soundTest::kModuleId), 0, "SOUND", &soundTest::soundBlob(soundTest::kModuleId)},
    {static_cast<WORD>(soundTest::kSpareId), 0, "SOUND", &soundTest::soundBlob(soundTest::kSpareId)},
};

}  // namespace

extern const ResourceTable embeddedResources;
const ResourceTable embeddedResources = {entries, sizeof entries / sizeof entries[0]};
