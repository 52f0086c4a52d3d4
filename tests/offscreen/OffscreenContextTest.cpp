// The offscreen context itself: the format that the frames of the capture tool and
// the pixel tests rely on (8-bit RGBA, a 24-bit depth and an 8-bit stencil buffer,
// llvmpipe, OpenGL 1.1's fixed function), which way up the pixels come back, and
// that two contexts keep their own frames.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "OffscreenContext.h"

namespace {

using offscreen::Rgba;

bool same(const Rgba& p, uint8_t r, uint8_t g, uint8_t b) {
    return p.r == r && p.g == g && p.b == b;
}

// One pixel of colour at (x, y) through the scissor test, over what is there.
void paintPixel(int x, int y, float r, float g, float b) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, 1, 1);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

TEST(OffscreenContext, HasTheFramesFormatOnTheSoftwareRenderer) {
    offscreen::Context gl(64, 48);
    ASSERT_TRUE(gl.ok()) << gl.error();
    EXPECT_EQ(gl.renderer().rfind("llvmpipe", 0), 0u) << gl.renderer();
    const struct {
        GLenum name;
        GLint bits;
    } sizes[] = {{GL_RED_BITS, 8},   {GL_GREEN_BITS, 8},  {GL_BLUE_BITS, 8},
                 {GL_ALPHA_BITS, 8}, {GL_DEPTH_BITS, 24}, {GL_STENCIL_BITS, 8}};
    for (const auto& size : sizes) {
        GLint bits = -1;
        glGetIntegerv(size.name, &bits);
        EXPECT_EQ(bits, size.bits) << "0x" << std::hex << size.name;
    }
    GLint samples = -1;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    EXPECT_EQ(samples, 0);
}

// Immediate mode with the fixed-function pipeline works, as only a compatibility
// context has it; the colour lands unchanged in the read-back pixels.
TEST(OffscreenContext, DrawsWithTheFixedFunctionPipeline) {
    offscreen::Context gl(32, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 32, 0, 32, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4ub(10, 200, 30, 255);
    glBegin(GL_QUADS);
    glVertex2f(8, 8);
    glVertex2f(24, 8);
    glVertex2f(24, 24);
    glVertex2f(8, 24);
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    gl.finish();
    EXPECT_TRUE(same(gl.pixel(16, 16), 10, 200, 30));
    EXPECT_TRUE(same(gl.pixel(4, 4), 0, 0, 0));
}

// Two quads nearer and farther by a fifth of a 16-bit depth step, in one 16-bit
// step: the nearer one wins under GL_LESS only with more than 16 bits of depth.
TEST(OffscreenContext, DepthBufferResolvesLessThanASixteenBitStep) {
    offscreen::Context gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 16, 0, 16, 0, 1);  // window depth = -z
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    const double step = 1.0 / 65535.0;
    const struct {
        double depth;
        uint8_t r, g, b;
    } quads[] = {{(16384.35) * step, 255, 0, 0}, {(16384.15) * step, 0, 255, 0}};
    for (const auto& quad : quads) {
        glColor3ub(quad.r, quad.g, quad.b);
        const float z = static_cast<float>(-quad.depth);
        glBegin(GL_QUADS);
        glVertex3f(0, 0, z);
        glVertex3f(16, 0, z);
        glVertex3f(16, 16, z);
        glVertex3f(0, 16, z);
        glEnd();
    }
    gl.finish();
    const Rgba p = gl.pixel(8, 8);
    EXPECT_TRUE(same(p, 0, 255, 0)) << int(p.r) << " " << int(p.g) << " " << int(p.b);
}

// The bottom-left pixel comes first and rows are packed tight on an odd width,
// whatever pack alignment the drawing code left set, which stays as it was.
TEST(OffscreenContext, PixelsComeBottomRowFirstPackedTight) {
    const int width = 33, height = 17;
    offscreen::Context gl(width, height);
    ASSERT_TRUE(gl.ok()) << gl.error();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    paintPixel(0, 0, 1, 0, 0);
    paintPixel(width - 1, 0, 0, 1, 0);
    paintPixel(0, height - 1, 0, 0, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    gl.finish();
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);

    const std::vector<uint8_t>& pixels = gl.pixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width * height * 4));
    auto at = [&](int x, int y) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(same(at(0, 0), 255, 0, 0));
    EXPECT_TRUE(same(at(width - 1, 0), 0, 255, 0));
    EXPECT_TRUE(same(at(0, height - 1), 0, 0, 255));
    EXPECT_TRUE(same(at(1, 0), 0, 0, 0));
    EXPECT_TRUE(same(gl.pixel(0, height - 1), 0, 0, 255));
    EXPECT_TRUE(same(gl.pixel(width, 0), 0, 0, 0));  // outside: nothing
}

TEST(OffscreenContext, TwoContextsKeepTheirOwnFrames) {
    offscreen::Context a(16, 8);
    offscreen::Context b(8, 16);
    ASSERT_TRUE(a.ok()) << a.error();
    ASSERT_TRUE(b.ok()) << b.error();
    // b is current after its creation.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(a.makeCurrent());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    a.finish();
    ASSERT_TRUE(b.makeCurrent());
    b.finish();
    EXPECT_TRUE(same(a.pixel(15, 7), 255, 0, 0));
    EXPECT_TRUE(same(b.pixel(7, 15), 0, 0, 255));
}

TEST(OffscreenContext, RefusesAnEmptySizeSayingWhy) {
    for (const auto& size : {std::pair<int, int>{0, 10}, {10, 0}, {-1, -1}}) {
        offscreen::Context gl(size.first, size.second);
        EXPECT_FALSE(gl.ok());
        EXPECT_NE(gl.error().find("size"), std::string::npos) << gl.error();
        EXPECT_TRUE(gl.pixels().empty());
    }
}

}  // namespace
