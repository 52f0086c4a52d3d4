// The whole driver (WinMain) against the platform's scripted backend and the recording
// GL: the order of start-up, the calls of the first two frames, and the end of a
// run whose pictures are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Background.h"
#include "CallExpectations.h"
#include "DriverResources.h"
#include "GLServer.h"
#include "Globals.h"
#include "Metaballs.h"
#include "scripted/recording_gl.h"
#include "TestBackends.h"
#include "TextLines.h"
#include "Timer.h"
#include "scripted/dialog_scripted.h"
#include "scripted/modplayer_scripted.h"
#include "scripted/core_scripted.h"
#include "scripted/window_scripted.h"

// After the platform headers: gl.h keeps the APIENTRY they define.
#include <GL/gl.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

using drawingTest::describe;
using drawingTest::sameCalls;

constexpr int64_t kFrameOneTicks = 20000;  // 0.02 s at the backend's 1 000 000 per second
constexpr uint32_t kFirstTextureName = 17;

bool isGl(const RecordedCall& call) { return call.name.compare(0, 2, "gl") == 0; }

class DriverFrames : public ::testing::Test {
protected:
    void SetUp() override {
        testBackends::resetAll();
        recordingGl::resetTextureNames(kFirstTextureName);
        textSlots[0] = initialTextSlots[0];
        textSlots[1] = initialTextSlots[1];
        frameCount = 0;
    }
    void TearDown() override {
        recordingGl::setAfterCall({});
        for (int id : {186, 187, 190, 189}) drawingTest::setPictureMissing(id, false);
        // The next run makes new ones.
        delete static_cast<GLServer*>(gfx);
        gfx = nullptr;
        delete timer;
        timer = nullptr;
    }

    // Runs WinMain for two frames: the clock moves 0.02 s during the first, and
    // Escape is pressed during the second, so its update ends the run.
    int runTwoFrames() {
        int clears = 0;
        recordingGl::setAfterCall([&](const RecordedCall& call) {
            if (call.name != "glClear") return;
            ++clears;
            if (clears == 1) coreScripted::advanceCounter(kFrameOneTicks);
            if (clears == 2) {
                secondFrameDelta = timer->delta;
                windowScripted::queueKeyDown(VK_ESCAPE);
            }
        });
        const int result = WinMain(nullptr, nullptr, nullptr, 0);
        recordingGl::setAfterCall({});
        run = callLog::calls();
        return result;
    }

    std::vector<size_t> indicesOf(const std::string& name) const {
        std::vector<size_t> found;
        for (size_t i = 0; i < run.size(); ++i)
            if (run[i].name == name) found.push_back(i);
        return found;
    }

    std::vector<RecordedCall> run;
    float secondFrameDelta = -1.0f;
};

// The frame's own calls around the metaballs, written out: the environment map
// (the third texture uploaded) bound with sphere-map generation on and the turn by
// the frame count in degrees about z before the surface; the matrix popped and the
// generation off after it.
std::vector<RecordedCall> beforeMetaballs(int frame) {
    return {
        {"glBindTexture", {GL_TEXTURE_2D, kFirstTextureName + 2}, ""},
        {"glEnable", {GL_TEXTURE_GEN_S}, ""},
        {"glEnable", {GL_TEXTURE_GEN_T}, ""},
        {"glPushMatrix", {}, ""},
        {"glRotatef", {double(frame), 0.0, 0.0, 1.0}, ""},
    };
}
const std::vector<RecordedCall> afterMetaballs = {
    {"glPopMatrix", {}, ""},
    {"glDisable", {GL_TEXTURE_GEN_S}, ""},
    {"glDisable", {GL_TEXTURE_GEN_T}, ""},
};

// The calls a routine of the scene makes from the current state.
template <typename Draw>
std::vector<RecordedCall> callsOf(Draw draw) {
    callLog::clear();
    draw();
    return callLog::calls();
}

void append(std::vector<RecordedCall>& to, const std::vector<RecordedCall>& calls) {
    to.insert(to.end(), calls.begin(), calls.end());
}

// What frame number `frame` must draw: the background, the calls above around the
// surface of a reference Metaballs advanced by dt, then the text lines. The
// background, the surface and the text lines come from their own routines, fed
// with the same state; they have tests of their own.
std::vector<RecordedCall> expectedFrame(int frame, Metaballs& reference, float dt) {
    timer->delta = dt;
    std::vector<RecordedCall> calls = callsOf([] { drawBackground(); });
    append(calls, beforeMetaballs(frame));
    append(calls, callsOf([&] { reference.update(dt, 0.1f); }));
    append(calls, afterMetaballs);
    append(calls, callsOf([] { drawTextLines(); }));
    return calls;
}

TEST_F(DriverFrames, StartUpLoadsEverythingInOrder) {
    ASSERT_EQ(runTwoFrames(), 0);

    // The projection follows the GL context and comes before the first upload.
    const std::vector<size_t> current = indicesOf("wglMakeCurrent");
    const std::vector<size_t> viewport = indicesOf("glViewport");
    const std::vector<size_t> uploads = indicesOf("glTexImage2D");
    ASSERT_FALSE(current.empty());
    ASSERT_EQ(viewport.size(), 1u);
    ASSERT_EQ(uploads.size(), 4u);
    EXPECT_LT(current.front(), viewport[0]);
    EXPECT_LT(viewport[0], uploads[0]);
    EXPECT_EQ(run[viewport[0]].args[2], gfx->getWidth());
    EXPECT_EQ(run[viewport[0]].args[3], gfx->getHeight());

    // 186 (16 x 8), 187 (8 x 16), 190 (12 x 12), then the font (256 x 128), each name
    // into its own variable.
    const double sizes[4][2] = {{16, 8}, {8, 16}, {12, 12}, {256, 128}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(run[uploads[i]].args[3], sizes[i][0]) << "upload " << i;
        EXPECT_EQ(run[uploads[i]].args[4], sizes[i][1]) << "upload " << i;
    }
    EXPECT_EQ(backgroundLeftTexture, int(kFirstTextureName));
    EXPECT_EQ(backgroundRightTexture, int(kFirstTextureName + 1));
    EXPECT_EQ(environmentTexture, int(kFirstTextureName + 2));
    EXPECT_EQ(static_cast<GLServer*>(gfx)->fontTexture, int(kFirstTextureName + 3));

    // The first update swaps the undrawn buffer before the first frame.
    const std::vector<size_t> swaps = indicesOf("SwapBuffers");
    const std::vector<size_t> clears = indicesOf("glClear");
    ASSERT_EQ(clears.size(), 2u);
    ASSERT_FALSE(swaps.empty());
    EXPECT_LT(uploads.back(), swaps.front());
    EXPECT_LT(swaps.front(), clears.front());
}

TEST_F(DriverFrames, FirstTwoFramesDrawInOrder) {
    ASSERT_EQ(runTwoFrames(), 0);
    const std::vector<size_t> clears = indicesOf("glClear");
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_GT(secondFrameDelta, 0.0f);

    // Replay both frames from the start state to get what each must draw.
    textSlots[0] = initialTextSlots[0];
    textSlots[1] = initialTextSlots[1];
    frameCount = 0;
    Metaballs reference(25);
    const std::vector<RecordedCall> expected[2] = {
        expectedFrame(1, reference, 0.0f),  // the first frame sees delta 0
        expectedFrame(2, reference, secondFrameDelta),
    };

    const size_t starts[2] = {clears[0], clears[1]};
    for (int frame = 0; frame < 2; ++frame) {
        // The frame's drawing, then its update: the timer reads no GL, so the next
        // call after the text lines must be the update's message pump.
        const size_t begin = starts[frame];
        const size_t end = begin + expected[frame].size();
        ASSERT_LE(end, run.size());
        const std::vector<RecordedCall> drawn(run.begin() + begin, run.begin() + end);
        EXPECT_TRUE(sameCalls(drawn, expected[frame])) << "frame " << frame + 1;
        ASSERT_LT(end, run.size());
        EXPECT_EQ(run[end].name, "PeekMessageA") << "after frame " << frame + 1 << ": " << describe(run[end]);
        for (size_t i = end; i < (frame == 0 ? starts[1] : run.size()); ++i)
            EXPECT_FALSE(isGl(run[i])) << "GL call in the update of frame " << frame + 1 << ": " << describe(run[i]);
    }
    // The first frame is presented; the second update destroys the window instead.
    const std::vector<size_t> swaps = indicesOf("SwapBuffers");
    EXPECT_TRUE(std::find_if(swaps.begin(), swaps.end(), [&](size_t i) {
                    return i > clears[0] && i < clears[1];
                }) != swaps.end());
    EXPECT_LT(swaps.back(), clears[1]);
    EXPECT_EQ(windowScripted::windowCount(), 0);
    EXPECT_EQ(frameCount, 2);
}

TEST_F(DriverFrames, AMissingPictureEndsTheRunWithAMessage) {
    for (int id : {186, 187, 190, 189}) {
        TearDown();
        SetUp();
        drawingTest::setPictureMissing(id, true);
        EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 1) << id;
        drawingTest::setPictureMissing(id, false);
        run = callLog::calls();

        EXPECT_TRUE(indicesOf("glClear").empty()) << "a frame was drawn without picture " << id;
        EXPECT_EQ(windowScripted::windowCount(), 0) << id;
        EXPECT_FALSE(windowScripted::displayMode().changed) << id;
        EXPECT_FALSE(modplayerScripted::state().outputOpen) << id;

        ASSERT_EQ(coreScripted::messageBoxes().size(), 1u) << id;
        const coreScripted::MessageBoxRecord& box = coreScripted::messageBoxes()[0];
        EXPECT_EQ(box.caption, "Warning");
        EXPECT_EQ(box.text, "This copy of the intro is damaged: picture " + std::to_string(id) +
                                " could not be loaded.");
        // Shown once the window is gone, not over a fullscreen window.
        const std::vector<size_t> boxes = indicesOf("MessageBoxA");
        const std::vector<size_t> destroyed = indicesOf("DestroyWindow");
        ASSERT_FALSE(destroyed.empty());
        ASSERT_FALSE(boxes.empty());
        EXPECT_LT(destroyed.back(), boxes.back()) << id;
    }
}

}  // namespace
