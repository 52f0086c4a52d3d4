// The resource table of the driver's music tests: the options dialog, small raw
// pictures 186, 187 and 190, the fixture font 189 (tests/support/font_fixture), and the
// "sound" resources of SoundResources.h. Replaces SoundResources.cpp's table in
// that program: link one of the two.
#include <vector>

#include "FontFixture.h"
#include "SoundResources.h"
#include "shared/resource_table.h"

extern const ResourceBlob optionsDialogTemplate;  // dialog 101 of app/resources.rc (tests/support/options_dialog)

namespace {

uint8_t grey(int x, int y) { return static_cast<uint8_t>(16 * y + x); }

const std::vector<uint8_t> picture = drawingTest::rawPicture(16, 16, grey);
const std::vector<uint8_t> font =
    drawingTest::rawPicture(drawingTest::kFontWidth, drawingTest::kFontHeight, drawingTest::fixtureFontInk);
const ResourceBlob pictureBlob = {picture.data(), static_cast<uint32_t>(picture.size())};
const ResourceBlob fontBlob = {font.data(), static_cast<uint32_t>(font.size())};

const ResourceEntry entries[] = {
    {101, 5, nullptr, &optionsDialogTemplate},  // RT_DIALOG
    {186, 0, "IMAGES", &pictureBlob},
    {187, 0, "IMAGES", &pictureBlob},
    {190, 0, "IMAGES", &pictureBlob},
    {189, 0, "IMAGES", &fontBlob},
    {static_cast<WORD>(soundTest::kModuleId), 0, "SOUND", &soundTest::soundBlob(soundTest::kModuleId)},
};

}  // namespace

extern const ResourceTable embeddedResources;
const ResourceTable embeddedResources = {entries, sizeof entries / sizeof entries[0]};
