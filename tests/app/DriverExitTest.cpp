// The driver's way out: the exit codes, and a quit that is already pending when
// the window opens, against the scripted backend with the intro's own resources.
#include <gtest/gtest.h>

#include <string>

#include "scripted/call_log.h"
#include "GLServer.h"
#include "Globals.h"
#include "scripted/recording_gl.h"
#include "TestBackends.h"
#include "Timer.h"
#include "scripted/dialog_scripted.h"
#include "scripted/modplayer_scripted.h"
#include "scripted/core_scripted.h"
#include "scripted/window_scripted.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

// Exact matches only, over everything in the call log at that moment, so the result covers the
// whole run once WinMain has returned.
int count(const std::string& name) {
    int n = 0;
    for (const RecordedCall& call : callLog::calls()) n += call.name == name;
    return n;
}

class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        testBackends::resetAll();
        frameCount = 0;
    }
    void TearDown() override {
        // The hook would otherwise stay installed and queue its key or close request during the
        // next test's run.
        windowScripted::setAfterCall({});
        delete static_cast<GLServer*>(gfx);
        // Nulling both globals lets TearDown run twice in a row, as the table test below makes it
        // do: the second delete then gets a null pointer.
        gfx = nullptr;
        delete timer;
        timer = nullptr;
        windowScripted::reset();
        dialogScripted::reset();
    }
};

}  // namespace

TEST_F(Driver, GivingUpBeforeAWindowExitsWith1AndCreatesNothingElse) {
    const struct {
        const char* what;
        void (*arrange)();
    } cases[] = {
        {"Cancel in the dialog", [] { dialogScripted::queueCancel(); }},
        {"no dialog and no window (no display)",
         [] {
             dialogScripted::queueFailure();
             windowScripted::script().createWindowFails = true;
         }},
        {"a failed window, then Cancel",
         [] {
             // The window failure stays set while two dialog answers are queued: OK leads to the
             // failed window, and Cancel answers the dialog shown after it.
             windowScripted::script().createWindowFails = true;
             dialogScripted::queueOk();
             dialogScripted::queueCancel();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's own SetUp and TearDown surround the whole loop, so each case needs its own
        // pair to start with fresh scripts and null globals.
        SetUp();
        c.arrange();
        EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 1);
        EXPECT_EQ(timer, nullptr);
        EXPECT_EQ(count("modOpenOutput"), 0);
        EXPECT_EQ(count("glClear"), 0);
        EXPECT_EQ(windowScripted::windowCount(), 0);
        TearDown();
    }
}

TEST_F(Driver, QuitPendingAsTheWindowOpensEndsBeforeTheFirstFrame) {
    windowScripted::setAfterCall([](const std::string& name) {
        // Queued straight after ShowWindow, the request is already waiting when the driver first
        // pumps messages.
        if (name == "ShowWindow") windowScripted::queueCloseRequest();
    });
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(frameCount, 0);
    EXPECT_EQ(count("glClear"), 0);
    // A normal run swaps the undrawn buffer once before frame 1; here even that swap must not
    // happen.
    EXPECT_EQ(count("SwapBuffers"), 0);
    EXPECT_EQ(count("DestroyWindow"), 1);
    EXPECT_EQ(windowScripted::windowCount(), 0);
    // Shut-down still ran: the music was stopped and its output closed.
    EXPECT_EQ(count("modCloseOutput"), 1);
    EXPECT_FALSE(modplayerScripted::state().outputOpen);
}

TEST_F(Driver, EscapeAfterSomeFramesExitsWith0) {
    windowScripted::setAfterCall([](const std::string& name) {
        // Static, so the count survives from one hook call to the next; setting it back to 0 at
        // the third swap lets the test be repeated in one process.
        static int swaps = 0;
        if (name != "SwapBuffers") return;
        if (++swaps == 3) {
            swaps = 0;
            windowScripted::queueKeyDown(VK_ESCAPE);
        }
    });
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    // Swaps: the undrawn buffer, frames 1 and 2; frame 3 is drawn before the
    // update that finds Escape.
    EXPECT_EQ(count("SwapBuffers"), 3);
    EXPECT_EQ(frameCount, 3);
    EXPECT_EQ(windowScripted::windowCount(), 0);
}
