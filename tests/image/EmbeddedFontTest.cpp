// The intro's embedded font sheet (resource 189) as app/resources.rc lists it;
// the pictures are EmbeddedPicturesTest.cpp's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "Image.h"
#include "ImageLoader.h"
#include "LogCapture.h"
#include "Resource.h"

namespace {

const int cellSize = 16;
const int columns = 16;
const int rows = 8;

// The font sheet as loaded, read in the orientation of the picture as seen: y
// counts rows from the top (the Image stores rows bottom-up).
class FontSheet {
public:
    explicit FontSheet(const Image& image) : image(image) {}

    uint8_t at(int x, int y) const { return image.pixels[(image.height - 1 - y) * image.width + x]; }

    // The ink extent of the cell of character code `code`, in cell coordinates.
    struct Extent {
        bool inked = false;
        int left = cellSize, right = -1, top = cellSize, bottom = -1;
    };
    Extent extentOf(int code) const {
        Extent extent;
        const int index = code - 32;
        const int x0 = (index % columns) * cellSize, y0 = (index / columns) * cellSize;
        for (int y = 0; y < cellSize; ++y) {
            for (int x = 0; x < cellSize; ++x) {
                if (at(x0 + x, y0 + y) == 0) continue;
                extent.inked = true;
                extent.left = std::min(extent.left, x);
                extent.right = std::max(extent.right, x);
                extent.top = std::min(extent.top, y);
                extent.bottom = std::max(extent.bottom, y);
            }
        }
        return extent;
    }

private:
    const Image& image;
};

class EmbeddedFont : public testing::Test {
protected:
    void SetUp() override {
        image.reset(ImageLoader().load(189, "images"));
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->width, columns * cellSize);
        ASSERT_EQ(image->height, rows * cellSize);
        ASSERT_EQ(image->bitsPerPixel, 8);
    }
    std::unique_ptr<Image> image;
};

TEST_F(EmbeddedFont, LoadsAsA256By128RawPictureFlippedBottomUp) {
    int32_t size = 0;
    const uint8_t* bytes = getResource(&size, MAKEINTRESOURCE(189), "images");
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(size, 32780);
    const uint8_t* stored = bytes + 12;
    // Image row r is stored row 127 - r.
    for (int r : {0, 1, 64, 126, 127}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(0, std::memcmp(image->pixels + r * 256, stored + (127 - r) * 256, 256));
    }

    LogCapture log;
    delete ImageLoader().load(189, "images");
    EXPECT_EQ(log.text(), "reading qov_raw file\nsig = 70b0d0f width = 256 height = 128\n");
}

TEST_F(EmbeddedFont, SamplesAreOnlyZeroAnd255) {
    for (int i = 0; i < image->width * image->height; ++i) {
        const uint8_t sample = image->pixels[i];
        ASSERT_TRUE(sample == 0 || sample == 255) << "sample " << i << " is " << int(sample);
    }
}

TEST_F(EmbeddedFont, PrintableCellsHoldInkInsideTheirBorder) {
    const FontSheet sheet(*image);
    // Codes Windows-1252 leaves undefined, the space and delete have empty cells.
    const std::set<int> empty = {32, 127, 129, 141, 143, 144, 157};
    for (int code = 32; code < 160; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        const FontSheet::Extent extent = sheet.extentOf(code);
        EXPECT_EQ(extent.inked, empty.count(code) == 0);
        if (!extent.inked) continue;
        // The outermost ring of each cell is empty: no glyph reaches a neighbour,
        // and linear filtering at the cell's edge samples only this cell.
        EXPECT_GE(extent.left, 1);
        EXPECT_LE(extent.right, cellSize - 2);
        EXPECT_GE(extent.top, 1);
        EXPECT_LE(extent.bottom, cellSize - 2);
        // Centred on its ink, to the pixel.
        EXPECT_LE(std::abs(extent.left - (cellSize - 1 - extent.right)), 1);
    }
}

// Glyphs that share a line in any font: a character in the wrong cell, or a glyph
// off the common baseline, breaks one of these.
TEST_F(EmbeddedFont, GlyphsShareBaselineCapHeightAndXHeight) {
    const FontSheet sheet(*image);
    auto expectShared = [&](const std::string& characters, bool bottom, const char* line) {
        SCOPED_TRACE(line);
        const FontSheet::Extent first = sheet.extentOf(characters[0]);
        for (char c : characters) {
            const FontSheet::Extent extent = sheet.extentOf(c);
            EXPECT_EQ(bottom ? extent.bottom : extent.top, bottom ? first.bottom : first.top)
                << "'" << c << "'";
        }
        return bottom ? first.bottom : first.top;
    };
    const int baseline = expectShared("ABEHKMNRXZaehmnxz0123456789.!?", true, "baseline");
    const int capHeight = expectShared("ABEHKMNRXZ0123456789", false, "cap height");
    const int xHeight = expectShared("acemnorsuvwxz", false, "x-height");
    EXPECT_LT(capHeight, xHeight);
    EXPECT_LT(xHeight, baseline);
    for (char c : std::string("gjpqy")) {
        EXPECT_GT(sheet.extentOf(c).bottom, baseline) << "descender of '" << c << "'";
    }
    for (char c : std::string("bdfhkl")) {
        EXPECT_LE(sheet.extentOf(c).top, capHeight) << "ascender of '" << c << "'";
    }
    // A few shapes that tell their cells apart.
    const FontSheet::Extent dash = sheet.extentOf('-'), bar = sheet.extentOf('|');
    const FontSheet::Extent underscore = sheet.extentOf('_');
    EXPECT_LE(dash.bottom - dash.top, 2);
    EXPECT_GT(dash.right - dash.left, dash.bottom - dash.top);
    EXPECT_GT(bar.bottom - bar.top, 3 * (bar.right - bar.left + 1));
    EXPECT_GT(underscore.top, baseline);
}

}  // namespace
