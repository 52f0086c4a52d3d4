// drawText in a real GL: a string drawn over black with the fixture font adds the
// current colour, scaled by alpha, exactly where the font has ink, and leaves the
// state as it promises.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "FontFixture.h"
#include "GLServer.h"
#include "OffscreenContext.h"
#include "OffscreenFrameFile.h"

namespace {

using drawingTest::fixtureFontInk;
using offscreen::Rgba;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// An orthographic view of 160 pixels per unit: a 0.3 glyph is 48 pixels, 3 pixels
// per font texel. The string starts at (40, 160).
constexpr double kPixelsPerUnit = 160.0;
constexpr float kOriginX = 0.25f, kOriginY = 1.0f;

// The string and its colour: codes from the first, a middle and the last cell.
const char kText[] = " A~\x9f" "Wm";
constexpr float kColour[4] = {1.0f, 0.5f, 0.25f, 0.8f};

// Where a pixel centre falls in the font picture: texel column and row from the
// top (fractional), or false outside every glyph.
bool fontPosition(int px, int py, double* texelX, double* texelY) {
    const double localX = (px + 0.5) / kPixelsPerUnit - kOriginX;
    const double localY = (py + 0.5) / kPixelsPerUnit - kOriginY;
    const int length = static_cast<int>(std::strlen(kText));
    if (localX < 0 || localY < 0 || localY >= 0.3 || localX >= 0.3 * length) return false;
    const int index = static_cast<int>(localX / 0.3);
    const double fx = localX / 0.3 - index;  // 0..1 across the glyph
    const double fy = localY / 0.3;          // 0..1 up the glyph
    const int c = static_cast<unsigned char>(kText[index]) - 32;
    *texelX = (c % 16) * 16 + fx * 16;
    *texelY = (c / 16) * 16 + (1 - fy) * 16;
    return true;
}

class OffscreenText : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth / kPixelsPerUnit, 0, kHeight / kPixelsPerUnit, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        const std::vector<uint8_t> font = drawingTest::fixtureFontPixels();
        Server& gfx = server;
        server.fontTexture =
            gfx.createTexture(font.data(), drawingTest::kFontWidth, drawingTest::kFontHeight, 8, 0);
        ASSERT_GT(server.fontTexture, 0);

        glTranslatef(kOriginX, kOriginY, 0);
        glGetFloatv(GL_MODELVIEW_MATRIX, matrixBefore);
        glColor4fv(kColour);
        gfx.drawText(kText);
        gl.finish();
        writeFrame(gl, "drawing_text.png");
    }

    offscreen::Context gl{kWidth, kHeight};
    GLServer server;
    float matrixBefore[16];
};

TEST_F(OffscreenText, AddsLightOnlyWhereTheFontHasInk) {
    const Rgba full = {uint8_t(std::lround(255 * kColour[0] * kColour[3])),
                       uint8_t(std::lround(255 * kColour[1] * kColour[3])),
                       uint8_t(std::lround(255 * kColour[2] * kColour[3])), 0};
    int inkChecked = 0, blankChecked = 0;
    for (int py = 0; py < kHeight; ++py) {
        for (int px = 0; px < kWidth; ++px) {
            const Rgba p = gl.pixel(px, py);
            double tx, ty;
            if (!fontPosition(px, py, &tx, &ty)) {
                ASSERT_TRUE(p.r == 0 && p.g == 0 && p.b == 0)
                    << "light outside the string at (" << px << ", " << py << ")";
                continue;
            }
            // Linear filtering reads the texels within half a texel of the sample,
            // plus the repeat at the picture's edges: look at everything in reach.
            uint8_t most = 0, least = 255;
            for (double dy : {-0.5, 0.0, 0.5})
                for (double dx : {-0.5, 0.0, 0.5}) {
                    const int x = (static_cast<int>(std::floor(tx + dx)) + 256) % 256;
                    const int y = (static_cast<int>(std::floor(ty + dy)) + 128) % 128;
                    most = std::max(most, fixtureFontInk(x, y));
                    least = std::min(least, fixtureFontInk(x, y));
                }
            if (most == 0) {
                ASSERT_TRUE(p.r == 0 && p.g == 0 && p.b == 0)
                    << "light without ink at (" << px << ", " << py << ")";
                ++blankChecked;
            } else if (least == 255) {
                ASSERT_NEAR(p.r, full.r, 2) << px << ", " << py;
                ASSERT_NEAR(p.g, full.g, 2) << px << ", " << py;
                ASSERT_NEAR(p.b, full.b, 2) << px << ", " << py;
                ++inkChecked;
            } else {
                ASSERT_LE(p.r, full.r + 2) << px << ", " << py;  // never more than full ink
            }
        }
    }
    // Most of the glyph area lies well inside a block.
    EXPECT_GT(inkChecked, 6 * 48 * 48 / 4);
    EXPECT_GT(blankChecked, 6 * 48 * 48 / 4);
}

TEST_F(OffscreenText, LeavesBlendingOffDepthOnAndTheMatrixAlone) {
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint source = 0, destination = 0, bound = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);
    EXPECT_EQ(bound, server.fontTexture);
    float matrixAfter[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrixAfter);
    EXPECT_EQ(std::memcmp(matrixBefore, matrixAfter, sizeof matrixAfter), 0);
}

}  // namespace
