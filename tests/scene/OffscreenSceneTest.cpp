// The intro's own pictures and font drawn offscreen: a 640 x 480 frame of the text
// lines about 9.5 s into the run. The first line has taken "Pelm is proud" at 7.5 s
// and is fading in again (alpha about 1/6); its three echo layers must show where
// the projection puts them, each adding its share of light.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Background.h"
#include "GLServer.h"
#include "Globals.h"
#include "Image.h"
#include "ImageLoader.h"
#include "OffscreenContext.h"
#include "OffscreenFrameFile.h"
#include "TextLines.h"
#include "Timer.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A screen rectangle in pixels, y up from the bottom row.
struct Box {
    double left, bottom, right, top;
    bool holds(double x, double y, double margin = 0) const {
        return x >= left - margin && x < right + margin && y >= bottom - margin && y < top + margin;
    }
};

// Where a string of `length` glyphs starting at (x, y) in the eye plane z (< 0)
// lands with the intro's 45-degree, 4:3 projection.
Box project(double x, double y, double z, int length) {
    const double scale = 1.0 / (-z * std::tan(22.5 * M_PI / 180.0));
    const double aspect = double(kWidth) / kHeight;
    auto px = [&](double ex) { return (1 + ex * scale / aspect) * kWidth / 2; };
    auto py = [&](double ey) { return (1 + ey * scale) * kHeight / 2; };
    return {px(x), py(y), px(x + 0.3 * length), py(y + 0.3)};
}

int brightness(const offscreen::Rgba& p) { return std::max({p.r, p.g, p.b}); }

class OffscreenScene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        gfx = &server;
        timer = &clock;
        setupProjection(kWidth, kHeight);
        glDisable(GL_TEXTURE_GEN_S);  // as after the metaballs of every frame
        glDisable(GL_TEXTURE_GEN_T);
        ImageLoader loader;
        for (int id : {186, 187}) {
            Image* picture = loader.load(id, "images");
            ASSERT_NE(picture, nullptr) << "picture " << id;
            const int name = gfx->createTexture(picture->pixels, picture->width, picture->height,
                                                picture->bitsPerPixel, 0);
            (id == 186 ? backgroundLeftTexture : backgroundRightTexture) = name;
            delete picture;
        }
        gfx->loadFont(189, "images");
        ASSERT_GT(server.fontTexture, 0);

        // 9.5 s of frames at 100 per second.
        textSlots[0] = initialTextSlots[0];
        textSlots[1] = initialTextSlots[1];
        clock.delta = 0.01f;
        for (int frame = 0; frame < 950; ++frame) drawTextLines();
        clock.delta = 0.0f;  // the frames below show this state
    }
    void TearDown() override {
        gfx = nullptr;
        timer = nullptr;
    }

    offscreen::Context gl{kWidth, kHeight};
    GLServer server;
    Timer clock;
};

TEST_F(OffscreenScene, FirstLineShowsInThreeLayersAtNineAndAHalfSeconds) {
    ASSERT_STREQ(textSlots[0].text, "Pelm is proud");
    const TextSlot& line = textSlots[0];
    const float alpha = line.alpha;
    ASSERT_NEAR(alpha, 1.0 / 6.0, 0.02);
    ASSERT_LE(textSlots[1].alpha, 0.0f);  // the second line adds nothing yet

    // For looking at: the frame as the intro shows it (without the metaballs).
    drawBackground();
    drawTextLines();
    gl.finish();
    writeFrame(gl, "drawing_scene_9_5s.png");

    // For checking: the text lines alone over black, in the background's frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -2.5f);
    drawTextLines();
    gl.finish();
    writeFrame(gl, "drawing_text_lines_9_5s.png");

    // The layers relative to the eye (the base frame is 2.5 in front of it).
    const double x = line.x, y = line.y, z = line.z, drift = 0.25 * line.time;
    const int length = 13;
    const Box layers[3] = {
        project(x - drift, y, z - 2.5, length),
        project(2 * x - drift, 2 * y, 2 * z - 2.5, length),
        project(2.2 * x - drift, 2.2 * y, 3 * z - 2.5, length),
    };
    int lit[3] = {0, 0, 0};
    int layer1Only = 0, layer2Only = 0, overlapMost = 0;
    for (int py = 0; py < kHeight; ++py) {
        for (int px = 0; px < kWidth; ++px) {
            const int value = brightness(gl.pixel(px, py));
            if (value == 0) continue;
            const double cx = px + 0.5, cy = py + 0.5;
            const bool in[3] = {layers[0].holds(cx, cy, 1.5), layers[1].holds(cx, cy, 1.5),
                                layers[2].holds(cx, cy, 1.5)};
            ASSERT_TRUE(in[0] || in[1] || in[2]) << "light outside the three layers at (" << px
                                                 << ", " << py << ")";
            for (int k = 0; k < 3; ++k) lit[k] += in[k];
            if (in[0] && !in[1] && !in[2]) layer1Only = std::max(layer1Only, value);
            if (in[1] && !in[0] && !in[2]) layer2Only = std::max(layer2Only, value);
            if (in[0] && in[2]) overlapMost = std::max(overlapMost, value);
        }
    }
    for (int k = 0; k < 3; ++k) EXPECT_GT(lit[k], 100) << "layer " << k + 1 << " shows no text";
    // Full ink adds 255 x alpha, layer 2 x 1.25 more; where layers 1 and 3 overlap
    // their light adds up beyond what one layer gives.
    EXPECT_NEAR(layer1Only, 255 * alpha, 4);
    EXPECT_NEAR(layer2Only, 255 * alpha * 1.25, 4);
    EXPECT_GT(overlapMost, layer1Only + 10);
}

}  // namespace
