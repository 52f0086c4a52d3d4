// A real 640 x 480 frame of the background drawn offscreen: where each picture lands,
// which way up, the black bands, and the picture rows that must stay hidden.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Background.h"
#include "Globals.h"
#include "OffscreenContext.h"
#include "OffscreenFrameFile.h"

namespace {

using offscreen::Rgba;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSide = 256;

// A 256 x 256 RGB fixture picture, rows bottom-up: four quadrants of their own colour
// (bottom-left, bottom-right, top-left, top-right), and a marker colour in the two
// outermost rows at the bottom and at the top. Those rows lie wholly in t < 0.01 and
// t > 0.99, and no linear sample taken between t = 0.01 and 0.99 reaches them.
struct Picture {
    Rgba quadrant[4];
};
constexpr Rgba kMarker = {255, 0, 255, 255};
constexpr Picture kLeft = {{{200, 0, 0, 255}, {0, 200, 0, 255}, {200, 200, 0, 255}, {0, 200, 200, 255}}};
constexpr Picture kRight = {{{0, 0, 200, 255}, {200, 100, 0, 255}, {100, 0, 200, 255}, {200, 200, 200, 255}}};

std::vector<uint8_t> fixturePixels(const Picture& picture) {
    std::vector<uint8_t> pixels(kSide * kSide * 3);
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            const bool marker = row < 2 || row >= kSide - 2;
            const Rgba colour = marker ? kMarker
                                       : picture.quadrant[(row >= kSide / 2) * 2 + (column >= kSide / 2)];
            uint8_t* p = &pixels[(row * kSide + column) * 3];
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
        }
    }
    return pixels;
}

// Uploaded as the intro uploads its pictures: RGB, linear, repeating.
int uploadFixture(const Picture& picture) {
    const std::vector<uint8_t> pixels = fixturePixels(picture);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, kSide, kSide, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return static_cast<int>(name);
}

bool near(Rgba a, Rgba b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
bool black(Rgba p) { return p.r == 0 && p.g == 0 && p.b == 0; }
bool rowBlack(const offscreen::Context& gl, int y) {
    for (int x = 0; x < gl.width(); ++x)
        if (!black(gl.pixel(x, y))) return false;
    return true;
}

class OffscreenBackground : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        setupProjection(kWidth, kHeight);
        backgroundLeftTexture = uploadFixture(kLeft);
        backgroundRightTexture = uploadFixture(kRight);
        // A steady frame: the frame loop switches sphere-map generation off after
        // the metaballs, so every background after the first is drawn without it.
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        drawBackground();
        gl.finish();
        writeFrame(gl, "drawing_background_640x480.png");
    }
    offscreen::Context gl{kWidth, kHeight};
};

TEST_F(OffscreenBackground, PicturesSitSideBySideTheRightWayUp) {
    // Centres of the quadrants: the pictures fill x in [0, 320) and [320, 640); the
    // quads span the rows 89.4 .. 390.6.
    struct Probe {
        int x, y;
        Rgba expected;
    };
    const Probe probes[] = {
        {80, 160, kLeft.quadrant[0]},   {240, 160, kLeft.quadrant[1]},
        {80, 320, kLeft.quadrant[2]},   {240, 320, kLeft.quadrant[3]},
        {400, 160, kRight.quadrant[0]}, {560, 160, kRight.quadrant[1]},
        {400, 320, kRight.quadrant[2]}, {560, 320, kRight.quadrant[3]},
    };
    for (const Probe& probe : probes) {
        const Rgba p = gl.pixel(probe.x, probe.y);
        EXPECT_TRUE(near(p, probe.expected))
            << "at (" << probe.x << ", " << probe.y << "): " << int(p.r) << " " << int(p.g) << " "
            << int(p.b);
    }
}

TEST_F(OffscreenBackground, PicturesMeetAtTheMiddleColumn) {
    // Column 319 is the left picture's right edge, column 320 the right picture's
    // left edge (bottom quadrant colours, away from the horizontal middle).
    for (int y : {120, 200}) {
        EXPECT_TRUE(near(gl.pixel(318, y), kLeft.quadrant[1])) << y;
        EXPECT_TRUE(near(gl.pixel(321, y), kRight.quadrant[0])) << y;
    }
    // And together they fill the whole width (no black columns at the sides).
    for (int y : {120, 360}) {
        EXPECT_FALSE(black(gl.pixel(0, y))) << y;
        EXPECT_FALSE(black(gl.pixel(kWidth - 1, y))) << y;
    }
}

TEST_F(OffscreenBackground, BlackBandsCoverTheOuterEighteenToNineteenPercent) {
    int bottom = 0;
    while (bottom < kHeight && rowBlack(gl, bottom)) ++bottom;
    int top = 0;
    while (top < kHeight && rowBlack(gl, kHeight - 1 - top)) ++top;
    for (int band : {bottom, top}) {
        EXPECT_GE(band, 0.18 * kHeight);
        EXPECT_LE(band, 0.19 * kHeight);
    }
    EXPECT_NEAR(bottom, top, 1);  // the picture sits in the middle
}

TEST_F(OffscreenBackground, OuterRowsOfEachPictureAreNotShown) {
    int markers = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (near(gl.pixel(x, y), kMarker, 60)) ++markers;
    EXPECT_EQ(markers, 0) << "pixels of the outer rows (t < 0.01 or t > 0.99) are visible";
}

}  // namespace
