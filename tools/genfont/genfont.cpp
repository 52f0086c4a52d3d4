// genfont: renders the intro's bitmap font sheet from a TrueType font.
//
//   genfont FONT.ttf SHEET.raw [PREVIEW.png]
//
// The sheet is 256 x 128 samples, a grid of 16 columns by 8 rows of 16 x 16
// cells; the cell of character code k (32 to 159) is column (k - 32) mod 16, row
// (k - 32) div 16, rows counted from the top. Codes 32 to 126 are printable ASCII,
// 128 to 159 the Windows-1252 characters of those codes; 127 and the codes that
// 1252 leaves undefined stay empty, as does the space.
//
// Samples are only 0 and 255. Glyphs are drawn 14 pixels per em high and 18 wide:
// the intro draws text as a row of square cells with no spacing of their own, and
// letters widened by 9/7 fill their cells better than the font's own proportions.
// They are hinted by FreeType's auto-hinter (stems snapped to whole pixels),
// rendered with grey coverage and cut at half coverage, which keeps the bold
// weight of the font. Each is centred horizontally on its ink, on one baseline
// common to all cells. The outermost ring of every cell stays empty, so that
// neither linear filtering nor texture repeat pulls a neighbour's ink into a glyph.
// A glyph too wide for the 14 x 14 inside of its cell (m, w, M, W, per mille, ...)
// is drawn narrower until it fits. One too tall (the accented capitals) is drawn
// lower and then 1-bit with the font's own hinting: at those sizes cutting the
// coverage merges an accent into a bar, the font's hinting keeps it apart.
//
// Output: SHEET.raw in the intro's raw 8-bit format (signature 0F 0D 0B 07, width
// and height as little-endian 32-bit words, samples top-down) and, optionally, the
// same samples as an 8-bit grey PNG.
#include "OutputFile.h"
#include "StopSignal.h"
#include "ToolMessages.h"

#include <png.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kTool[] = "genfont";

const char kUsage[] =
    "usage: genfont FONT.ttf SHEET.raw [PREVIEW.png]\n"
    "\n"
    "Renders the intro's font sheet (16 x 8 cells of 16 x 16 pixels, codes 32 to\n"
    "159) from a TrueType font into SHEET.raw, and as a grey PNG into PREVIEW.png.\n"
    "Each file is replaced only once it is completely written.\n"
    "\n";

const int columns = 16;
const int rows = 8;
const int cellSize = 16;
const int sheetWidth = columns * cellSize;  // 256
const int sheetHeight = rows * cellSize;    // 128
const int firstCode = 32;
const int margin = 1;                         // empty ring inside every cell
const int inkSize = cellSize - 2 * margin;    // 14
const int pixelWidth = 18;                    // the common size, in pixels per em
const int pixelHeight = 14;
// Ink rows above the baseline: the ASCII ascenders (b, l, |, brackets) at 14 pixels
// per em reach 11 rows up; the descenders (g, j, p, |) 3 rows down.
const int ascent = 11;
const int baseline = margin + ascent;         // cell row just below the ascent, where y = 0 lies
const int descent = inkSize - ascent;         // 3
const uint8_t halfCoverage = 128;             // of the grey bitmap's 0 to 255

// Unicode of the Windows-1252 codes 128 to 159; 0 where the code page has none.
const uint32_t cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 128-135
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 136-143
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 144-151
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 152-159
};

// The character shown for code k, or 0 for an empty cell.
uint32_t unicodeOf(int code) {
    if (code > 32 && code < 127) return uint32_t(code);
    if (code >= 128 && code < 160) return cp1252High[code - 128];
    return 0;  // space, delete
}

typedef std::vector<uint8_t> Sheet;  // sheetWidth x sheetHeight, rows top-down

// The samples of a rendered glyph that reach half coverage, as offsets from the
// glyph's origin on the baseline (x to the right, y downward), with their extent.
struct Ink {
    std::vector<std::pair<int, int>> points;
    int left = 0, right = -1;   // columns, inclusive
    int top = 0, bottom = -1;   // rows, inclusive; negative above the baseline
};

// Collects the ink of the glyph just rendered: the set bits of a 1-bit bitmap, the
// samples of at least half coverage of a grey one.
Ink inkOf(const FT_GlyphSlot glyph) {
    Ink ink;
    const FT_Bitmap& bitmap = glyph->bitmap;
    const bool oneBit = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const uint8_t* line = bitmap.buffer + int(y) * bitmap.pitch;
        for (unsigned x = 0; x < bitmap.width; ++x) {
            const bool set = oneBit ? (line[x / 8] & (0x80 >> (x % 8))) != 0 : line[x] >= halfCoverage;
            if (!set) continue;
            const int px = glyph->bitmap_left + int(x);
            const int py = int(y) - glyph->bitmap_top;
            if (ink.points.empty()) {
                ink.left = ink.right = px;
                ink.top = ink.bottom = py;
            }
            ink.left = std::min(ink.left, px);
            ink.right = std::max(ink.right, px);
            ink.top = std::min(ink.top, py);
            ink.bottom = std::max(ink.bottom, py);
            ink.points.emplace_back(px, py);
        }
    }
    return ink;
}

// Renders `unicode` at `width` x `height` pixels per em, grey and auto-hinted or
// 1-bit with the font's own hinting, and keeps its ink.
bool renderInk(FT_Face face, uint32_t unicode, int width, int height, bool oneBit, Ink* ink) {
    if (FT_Set_Pixel_Sizes(face, FT_UInt(width), FT_UInt(height)) != 0) return false;
    const FT_Int32 flags = oneBit ? FT_LOAD_RENDER | FT_LOAD_TARGET_MONO
                                  : FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL | FT_LOAD_FORCE_AUTOHINT;
    if (FT_Load_Char(face, unicode, flags) != 0) return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const bool expected = oneBit ? bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                 : bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256;
    if (!expected) return false;
    *ink = inkOf(face->glyph);
    return true;
}

// Renders `unicode` so that its ink fits the inside of a cell on the common
// baseline (see the head comment); reports the pixel sizes it took.
bool renderFitting(FT_Face face, uint32_t unicode, Ink* ink, int* widthUsed, int* heightUsed) {
    int width = pixelWidth;
    int height = pixelHeight;
    if (!renderInk(face, unicode, width, height, false, ink)) return false;
    for (;;) {
        const bool narrowEnough = ink->right - ink->left + 1 <= inkSize;
        const bool lowEnough = -ink->top <= ascent && ink->bottom + 1 <= descent;
        if (narrowEnough && lowEnough) break;
        if (!narrowEnough) --width;
        if (!lowEnough) --height;
        if (width < pixelWidth / 2 || height < pixelHeight / 2) return false;
        if (!renderInk(face, unicode, width, height, height < pixelHeight, ink)) return false;
    }
    *widthUsed = width;
    *heightUsed = height;
    return true;
}

// Draws the ink into the cell at (column, row), centred on its extent, on the
// common baseline.
void placeGlyph(const Ink& ink, int column, int row, Sheet& sheet) {
    const int inkWidth = ink.right - ink.left + 1;
    const int originX = column * cellSize + (cellSize - inkWidth) / 2 - ink.left;
    const int originY = row * cellSize + baseline;
    for (const std::pair<int, int>& point : ink.points) {
        sheet[size_t(originY + point.second) * sheetWidth + size_t(originX + point.first)] = 255;
    }
}

// Renders every glyph; returns an exit code: done, failed (FreeType does not
// start) or refused (not a font FreeType reads, or one without the characters).
int renderSheet(const char* fontPath, Sheet& sheet) {
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        tools::report(kTool, "", "FreeType does not start");
        return tools::kExitFailed;
    }
    FT_Face face;
    if (FT_New_Face(library, fontPath, 0, &face) != 0) {
        tools::report(kTool, fontPath, "not a font FreeType can read");
        FT_Done_FreeType(library);
        return tools::kExitRefused;
    }
    bool ok = true;
    for (int code = firstCode; code < firstCode + columns * rows && ok; ++code) {
        const uint32_t unicode = unicodeOf(code);
        if (unicode == 0) continue;
        if (FT_Get_Char_Index(face, unicode) == 0) {
            char what[64];
            std::snprintf(what, sizeof what, "the font has no U+%04X (code %d)", unsigned(unicode), code);
            tools::report(kTool, fontPath, what);
            ok = false;
            break;
        }
        Ink ink;
        int width = 0, height = 0;
        if (!renderFitting(face, unicode, &ink, &width, &height)) {
            char what[80];
            std::snprintf(what, sizeof what, "U+%04X (code %d) does not render into its cell",
                          unsigned(unicode), code);
            tools::report(kTool, fontPath, what);
            ok = false;
            break;
        }
        if (width != pixelWidth || height != pixelHeight) {
            std::printf("code %3d U+%04X shrunk to %d x %d pixels per em\n", code, unsigned(unicode),
                        width, height);
        }
        const int index = code - firstCode;
        placeGlyph(ink, index % columns, index / columns, sheet);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok ? tools::kExitDone : tools::kExitRefused;
}

void putLittleEndian32(uint32_t value, std::vector<uint8_t>& bytes) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(value >> shift));
}

bool writeRaw(const char* path, const Sheet& sheet) {
    std::vector<uint8_t> bytes;
    putLittleEndian32(0x70B0D0Fu, bytes);
    putLittleEndian32(uint32_t(sheetWidth), bytes);
    putLittleEndian32(uint32_t(sheetHeight), bytes);
    bytes.insert(bytes.end(), sheet.begin(), sheet.end());
    std::string error;
    if (!tools::writeFile(path, bytes.data(), bytes.size(), error)) {
        tools::report(kTool, path, error);
        return false;
    }
    return true;
}

bool writePng(const char* path, const Sheet& sheet) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = sheetWidth;
    image.height = sheetHeight;
    image.format = PNG_FORMAT_GRAY;
    tools::OutputFile file(path);
    if (!file.open()) {
        tools::report(kTool, path, file.error());
        return false;
    }
    if (!png_image_write_to_stdio(&image, file.stream(), 0, sheet.data(), sheetWidth, nullptr)) {
        // A failed write has its reason in the file; libpng only says "Write Error".
        tools::report(kTool, path, !file.error().empty() ? file.error() : std::string(image.message));
        png_image_free(&image);
        return false;
    }
    if (!file.commit()) {
        tools::report(kTool, path, file.error());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        std::fputs(tools::kExitCodesHelp, stdout);
        return tools::finishStandardOutput(kTool, tools::kExitDone);
    }
    if (argc < 3 || argc > 4)
        return tools::usageError(kTool, "needs a font, a sheet file and perhaps a preview");
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-') return tools::usageError(kTool, std::string("unknown option ") + argv[i]);
    tools::installStopHandler();
    std::string reason;
    if (!tools::checkInputFile(argv[1], &reason)) return tools::fail(tools::kExitFailed, kTool, argv[1], reason);
    Sheet sheet(size_t(sheetWidth) * sheetHeight, 0);
    const int rendered = renderSheet(argv[1], sheet);
    if (rendered != tools::kExitDone) return rendered;
    if (!writeRaw(argv[2], sheet)) return tools::failureStatus();
    if (argc == 4 && !writePng(argv[3], sheet)) return tools::failureStatus();
    return tools::kExitDone;
}
