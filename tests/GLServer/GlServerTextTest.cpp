// GLServer's createTexture, loadFont and drawText against the recording GL.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CallExpectations.h"
#include "FontFixture.h"
#include "GLServer.h"
#include "scripted/recording_gl.h"

namespace {

using drawingTest::callsNamed;
using drawingTest::sameCalls;

class GlServerText : public ::testing::Test {
protected:
    void SetUp() override {
        recordingGl::setRecording(true);
        recordingGl::resetTextureNames();
        server.fontTexture = 9;
        callLog::clear();
    }
    GLServer server;
    Server& gfx = server;  // the operations as the application reaches them
};

// --- createTexture ---------------------------------------------------------

TEST_F(GlServerText, CreateTextureUploadsByDepth) {
    struct Case {
        int bitsPerPixel;
        int components;  // 0: nothing uploaded, -1 returned
        GLenum format;
    };
    const Case cases[] = {
        {8, 1, GL_LUMINANCE}, {24, 3, GL_RGB}, {32, 4, GL_RGBA},
        {12, 1, GL_LUMINANCE},  // the depth is divided by 8, dropping the remainder
        {16, 0, 0},            {0, 0, 0},     {48, 0, 0},     {-8, 0, 0},
    };
    const uint8_t pixels[4 * 4 * 4] = {};
    for (const Case& c : cases) {
        callLog::clear();
        recordingGl::resetTextureNames(40);
        const int name = gfx.createTexture(pixels, 4, 2, c.bitsPerPixel, 0);
        // The name is generated and bound before the depth is looked at.
        std::vector<RecordedCall> expected = {
            {"glGenTextures", {1, 40}, ""},
            {"glBindTexture", {GL_TEXTURE_2D, 40}, ""},
        };
        if (c.components == 0) {
            EXPECT_EQ(name, -1) << c.bitsPerPixel;
        } else {
            EXPECT_EQ(name, 40) << c.bitsPerPixel;
            expected.push_back({"glTexImage2D",
                                {GL_TEXTURE_2D, 0, double(c.components), 4, 2, 0, double(c.format),
                                 GL_UNSIGNED_BYTE, recordingGl::addressArg(pixels)},
                                ""});
            expected.push_back({"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}, ""});
            expected.push_back({"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT}, ""});
            expected.push_back({"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT}, ""});
            expected.push_back({"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}, ""});
        }
        EXPECT_TRUE(sameCalls(callLog::calls(), expected)) << c.bitsPerPixel << " bits";
    }
}

TEST_F(GlServerText, CreateTextureCanKeepTheDefaultParameters) {
    const uint8_t pixels[3] = {1, 2, 3};
    const int name = gfx.createTexture(pixels, 1, 1, 24, 1);
    EXPECT_EQ(name, 1);
    EXPECT_EQ(callsNamed("glTexImage2D").size(), 1u);
    EXPECT_TRUE(callsNamed("glTexParameteri").empty());
}

TEST_F(GlServerText, CreateTextureReturnsEachNewName) {
    const uint8_t pixels[3] = {};
    EXPECT_EQ(gfx.createTexture(pixels, 1, 1, 24, 0), 1);
    EXPECT_EQ(gfx.createTexture(pixels, 1, 1, 24, 0), 2);
    EXPECT_EQ(gfx.createTexture(pixels, 1, 1, 16, 0), -1);
    EXPECT_EQ(gfx.createTexture(pixels, 1, 1, 8, 0), 4);
}

// --- drawText ----------------------------------------------------------------

// The texture coordinates of one drawn glyph, from its four glTexCoord2f calls.
struct Glyph {
    double s0, s1, t0, t1;
};

std::vector<Glyph> drawnGlyphs() {
    const std::vector<RecordedCall> coords = callsNamed("glTexCoord2f");
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i + 3 < coords.size(); i += 4) {
        // Corners: (s0, t0), (s1, t0), (s1, t1), (s0, t1).
        EXPECT_EQ(coords[i].args[1], coords[i + 1].args[1]);
        EXPECT_EQ(coords[i + 1].args[0], coords[i + 2].args[0]);
        EXPECT_EQ(coords[i + 2].args[1], coords[i + 3].args[1]);
        EXPECT_EQ(coords[i + 3].args[0], coords[i].args[0]);
        glyphs.push_back({coords[i].args[0], coords[i + 1].args[0], coords[i].args[1],
                          coords[i + 2].args[1]});
    }
    return glyphs;
}

TEST_F(GlServerText, EachCodeMapsToItsCell) {
    struct Case {
        unsigned char code;
        Glyph expected;
    };
    const Case cases[] = {
        {' ', {0.0, 0.0625, 0.875, 1.0}},        // column 0, row 0: top-left cell
        {'A', {0.0625, 0.125, 0.625, 0.75}},     // 65: column 1, row 2
        {'~', {0.875, 0.9375, 0.25, 0.375}},     // 126: column 14, row 5
        {128, {0.0, 0.0625, 0.125, 0.25}},       // euro sign: row 6
        {159, {0.9375, 1.0, 0.0, 0.125}},        // the last cell, bottom right
        // Outside the grid: coordinates leave 0..1 (the texture repeats).
        {160, {0.0, 0.0625, -0.125, 0.0}},       // row 8
        {255, {0.9375, 1.0, -0.75, -0.625}},     // c = 223: row 13, column 15
        {31, {-0.0625, 0.0, 0.875, 1.0}},        // c = -1: row 0 (truncated), column -1
        {1, {-0.9375, -0.875, 1.0, 1.125}},      // c = -31: row -1, column -15
    };
    for (const Case& c : cases) {
        callLog::clear();
        const char text[2] = {static_cast<char>(c.code), 0};
        gfx.drawText(text);
        const std::vector<Glyph> glyphs = drawnGlyphs();
        ASSERT_EQ(glyphs.size(), 1u) << int(c.code);
        EXPECT_EQ(glyphs[0].s0, c.expected.s0) << int(c.code);
        EXPECT_EQ(glyphs[0].s1, c.expected.s1) << int(c.code);
        EXPECT_EQ(glyphs[0].t0, c.expected.t0) << int(c.code);
        EXPECT_EQ(glyphs[0].t1, c.expected.t1) << int(c.code);
    }
}

TEST_F(GlServerText, EmptyStringOnlySwitchesState) {
    gfx.drawText("");
    const std::vector<RecordedCall> expected = {
        {"glBindTexture", {GL_TEXTURE_2D, 9}, ""},
        {"glEnable", {GL_BLEND}, ""},
        {"glDisable", {GL_DEPTH_TEST}, ""},
        {"glBlendFunc", {GL_SRC_ALPHA, GL_ONE}, ""},
        {"glDisable", {GL_BLEND}, ""},
        {"glEnable", {GL_DEPTH_TEST}, ""},
    };
    EXPECT_TRUE(sameCalls(callLog::calls(), expected));
}

TEST_F(GlServerText, GlyphsAreSquaresAlongXWithAFloatAdvance) {
    const std::string text(40, 'A');
    gfx.drawText(text.c_str());

    const std::vector<RecordedCall> calls = callLog::calls();
    // Bind, blend on, depth off, blend function; per glyph begin, 4 x (coord,
    // vertex), end; blend off, depth on.
    ASSERT_EQ(calls.size(), 4 + text.size() * 10 + 2);
    EXPECT_EQ(calls[calls.size() - 2].name, "glDisable");
    EXPECT_EQ(calls.back().name, "glEnable");

    float x = 0.0f;  // the advance is accumulated in float, not i * 0.3
    for (size_t i = 0; i < text.size(); ++i) {
        const RecordedCall* glyph = &calls[4 + i * 10];
        EXPECT_EQ(glyph[0].name, "glBegin");
        EXPECT_EQ(glyph[0].args[0], GL_QUADS);
        const float right = x + 0.3f;
        const double corners[4][2] = {{x, 0}, {right, 0}, {right, 0.3f}, {x, 0.3f}};
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(glyph[2 + 2 * k].name, "glVertex2f");
            EXPECT_EQ(glyph[2 + 2 * k].args[0], corners[k][0]) << "glyph " << i << " corner " << k;
            EXPECT_EQ(glyph[2 + 2 * k].args[1], corners[k][1]) << "glyph " << i << " corner " << k;
        }
        EXPECT_EQ(glyph[9].name, "glEnd");
        x = x + 0.3f;
    }
}

TEST_F(GlServerText, ReadsCharactersAsUnsigned) {
    // 0xE9 must be code 233 (c = 201), not -23.
    gfx.drawText("\xE9");
    const std::vector<Glyph> glyphs = drawnGlyphs();
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].s0, 9 * 0.0625);   // column 9
    EXPECT_EQ(glyphs[0].t0, -5 * 0.125);   // row 12
}

// --- loadFont ------------------------------------------------------------------

TEST_F(GlServerText, LoadFontMakesTheFontTexture) {
    recordingGl::resetTextureNames(23);
    gfx.loadFont(drawingTest::kFontResourceId, "images");
    EXPECT_EQ(server.fontTexture, 23);
    const std::vector<RecordedCall> uploads = callsNamed("glTexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].args[2], 1);  // luminance, 256 x 128
    EXPECT_EQ(uploads[0].args[3], 256);
    EXPECT_EQ(uploads[0].args[4], 128);
    EXPECT_EQ(uploads[0].args[6], GL_LUMINANCE);
    EXPECT_EQ(callsNamed("glTexParameteri").size(), 4u);

    callLog::clear();
    gfx.drawText("A");
    EXPECT_EQ(callLog::calls().front().args[1], 23);  // drawText binds it
}

TEST_F(GlServerText, WithoutAFontNothingIsDrawn) {
    // A font that cannot be loaded leaves no texture: text would otherwise be drawn
    // as solid blocks.
    gfx.loadFont(drawingTest::kMissingResourceId, "images");
    EXPECT_EQ(server.fontTexture, -1);
    EXPECT_TRUE(callsNamed("glTexImage2D").empty());
    callLog::clear();
    gfx.drawText("Pelm is proud");
    EXPECT_TRUE(callLog::calls().empty());
}

}  // namespace
