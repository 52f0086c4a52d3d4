// The resource table of the drawing test executables: the fixture font as picture
// kFontResourceId of type "images". Being a source of the executable, it replaces
// the platform's empty default table.
#include "FontFixture.h"
#include "shared/resource_table.h"

namespace {
const std::vector<uint8_t> fontBytes =
    drawingTest::rawPicture(drawingTest::kFontWidth, drawingTest::kFontHeight,
                            drawingTest::fixtureFontInk);
const ResourceBlob fontBlob = {fontBytes.data(), static_cast<uint32_t>(fontBytes.size())};
const ResourceEntry entries[] = {
    {static_cast<WORD>(drawingTest::kFontResourceId), 0, "IMAGES", &fontBlob},
};
}  // namespace

const ResourceTable embeddedResources = {entries, 1};
