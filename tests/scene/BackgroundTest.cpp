// setupProjection and drawBackground against the recording GL: the state they set,
// in order, and the two picture quads.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "Background.h"
#include "CallExpectations.h"
#include "Globals.h"
#include "scripted/recording_gl.h"

namespace {

using drawingTest::callsNamed;
using drawingTest::sameCalls;

std::vector<RecordedCall> projectionCalls(int width, int height) {
    callLog::clear();
    setupProjection(width, height);
    return callLog::calls();
}

TEST(Projection, SetsTheRenderStateInOrder) {
    const std::vector<RecordedCall> expected = {
        {"glViewport", {0, 0, 640, 480}, ""},
        {"glMatrixMode", {GL_PROJECTION}, ""},
        {"glLoadIdentity", {}, ""},
        // The near plane is the float 0.1 widened, not the double 0.1.
        {"gluPerspective", {45.0, 640.0 / 480.0, 0.10000000149011612, 500.0}, ""},
        {"glMatrixMode", {GL_MODELVIEW}, ""},
        {"glLoadIdentity", {}, ""},
        {"glShadeModel", {GL_SMOOTH}, ""},
        {"glClearColor", {0, 0, 0, 0}, ""},
        {"glClearDepth", {1.0}, ""},
        {"glEnable", {GL_DEPTH_TEST}, ""},
        {"glDepthFunc", {GL_LEQUAL}, ""},
        {"glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, ""},
        {"glHint", {GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST}, ""},
        {"glEnable", {GL_TEXTURE_2D}, ""},
        {"glTexGeni", {GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP}, ""},
        {"glTexGeni", {GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP}, ""},
        {"glEnable", {GL_TEXTURE_GEN_S}, ""},
        {"glEnable", {GL_TEXTURE_GEN_T}, ""},
    };
    EXPECT_TRUE(sameCalls(projectionCalls(640, 480), expected));
}

TEST(Projection, HeightZeroCountsAsOne) {
    EXPECT_TRUE(sameCalls(projectionCalls(640, 0), projectionCalls(640, 1)));
    const std::vector<RecordedCall> perspective = callsNamed("gluPerspective");
    ASSERT_EQ(perspective.size(), 1u);
    EXPECT_EQ(perspective[0].args[1], 640.0);  // a finite aspect, not a division by 0
}

TEST(Projection, AspectIsComputedInDoublePrecision) {
    // 1366/768 in float differs from the double quotient.
    projectionCalls(1366, 768);
    const std::vector<RecordedCall> perspective = callsNamed("gluPerspective");
    ASSERT_EQ(perspective.size(), 1u);
    EXPECT_EQ(perspective[0].args[1], 1366.0 / 768.0);
}

// One quad as drawBackground must draw it: bind, then corners counter-clockwise
// from the lower left, texture coordinates in double, vertices in float.
std::vector<RecordedCall> quad(int texture, float left, float right) {
    return {
        {"glBindTexture", {GL_TEXTURE_2D, double(texture)}, ""},
        {"glBegin", {GL_QUADS}, ""},
        {"glTexCoord2d", {0, 0.01}, ""},
        {"glVertex2f", {left, -0.65f}, ""},
        {"glTexCoord2d", {1, 0.01}, ""},
        {"glVertex2f", {right, -0.65f}, ""},
        {"glTexCoord2d", {1, 0.99}, ""},
        {"glVertex2f", {right, 0.65f}, ""},
        {"glTexCoord2d", {0, 0.99}, ""},
        {"glVertex2f", {left, 0.65f}, ""},
        {"glEnd", {}, ""},
    };
}

TEST(Background, ClearsResetsCountsAndDrawsBothPictures) {
    // Names that are neither 1, 2 nor in order, so that swapped globals show.
    backgroundLeftTexture = 7;
    backgroundRightTexture = 3;
    frameCount = 0;

    std::vector<RecordedCall> expected = {
        {"glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}, ""},
        {"glLoadIdentity", {}, ""},
        {"glTranslatef", {0, 0, -2.5f}, ""},
    };
    for (const RecordedCall& call : quad(7, -1.38f, 0.0f)) expected.push_back(call);
    for (const RecordedCall& call : quad(3, 0.0f, 1.38f)) expected.push_back(call);

    for (int frame = 1; frame <= 3; ++frame) {
        callLog::clear();
        drawBackground();
        EXPECT_TRUE(sameCalls(callLog::calls(), expected)) << "frame " << frame;
        EXPECT_EQ(frameCount, frame);
    }
}

TEST(Background, FrameCountWrapsInsteadOfOverflowing) {
    frameCount = 2147483647;
    recordingGl::setRecording(false);
    drawBackground();  // signed overflow here would be caught by UBSan
    recordingGl::setRecording(true);
    EXPECT_EQ(frameCount, -2147483647 - 1);
}

}  // namespace
