/*
 * Builds the pictures in memory at start-up and publishes them, with the dialog template, as the
 * table that resource lookups read. Each vector owns its bytes, a blob points into it and an entry
 * gives that blob its id, so the vectors must stay unchanged. A picture is hidden by renumbering
 * its entry, with its data left in place.
 */
#include "DriverResources.h"

#include <cstdint>
#include <vector>

#include "FontFixture.h"
#include "shared/resource_table.h"

extern const ResourceBlob optionsDialogTemplate;  // dialog 101 of app/resources.rc (tests/support/options_dialog)

namespace {

// Distinct for every pixel while x and y stay below 16: (7, 15) gives 247, which still fits a
// byte.
uint8_t grey(int x, int y) { return static_cast<uint8_t>(16 * y + x); }

const std::vector<uint8_t> left = drawingTest::rawPicture(16, 8, grey);
const std::vector<uint8_t> right = drawingTest::rawPicture(8, 16, grey);
const std::vector<uint8_t> environment = drawingTest::rawPicture(12, 12, grey);
const std::vector<uint8_t> font = drawingTest::rawPicture(
    drawingTest::kFontWidth, drawingTest::kFontHeight, drawingTest::fixtureFontInk);

const ResourceBlob leftBlob = {left.data(), static_cast<uint32_t>(left.size())};
const ResourceBlob rightBlob = {right.data(), static_cast<uint32_t>(right.size())};
const ResourceBlob environmentBlob = {environment.data(), static_cast<uint32_t>(environment.size())};
const ResourceBlob fontBlob = {font.data(), static_cast<uint32_t>(font.size())};

// Not const: setPictureMissing renumbers an entry so that lookups miss it.
ResourceEntry entries[] = {
    {101, 5, nullptr, &optionsDialogTemplate},  // RT_DIALOG
    {186, 0, "IMAGES", &leftBlob},
    {187, 0, "IMAGES", &rightBlob},
    {190, 0, "IMAGES", &environmentBlob},
    {189, 0, "IMAGES", &fontBlob},
};
constexpr WORD kHidden = 60000;

}  // namespace

namespace drawingTest {

void setPictureMissing(int id, bool missing) {
    const ResourceBlob* blob = id == 186   ? &leftBlob
                               : id == 187 ? &rightBlob
                               : id == 190 ? &environmentBlob
                                           : &fontBlob;
    // Matched by blob, because a hidden entry no longer carries its id and could not be found
    // again to restore it.
    for (ResourceEntry& entry : entries)
        if (entry.blob == blob) entry.id = static_cast<WORD>(missing ? kHidden : id);
}

}  // namespace drawingTest

const ResourceTable embeddedResources = {entries, sizeof entries / sizeof entries[0]};
