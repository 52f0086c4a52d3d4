// The driver's way out: the exit codes, and a quit that is already pending when
// the window opens, against the test backend with the intro's own resources.
#include <gtest/gtest.h>

#include <string>

#include "testing/call_log.h"
#include "GLServer.h"
#include "Globals.h"
#include "testing/recording_gl.h"
#include "TestBackends.h"
#include "Timer.h"
#include "testing/dialog_testing.h"
#include "testing/modplayer_testing.h"
#include "testing/core_testing.h"
#include "testing/window_testing.h"

// Runs the whole WinMain in this process against scripted dialog and window backends and judges it
// by its return value, the call log and the globals it leaves behind. WinMain comes back only when
// the run is over, so each test arranges its events first: queued dialog answers and script flags
// before the call, or a hook that acts when a named backend call is made. The fixture frees what a
// run left in the globals, so the next run starts from null pointers.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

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
    // The hook goes first, so that calls made while the server is deleted cannot queue new events.
    // The pointers are set to null because the first test also calls this by hand, and gtest then
    // runs it once more; deleting null does nothing.
    void TearDown() override {
        windowTest::setAfterCall({});
        delete static_cast<GLServer*>(gfx);
        gfx = nullptr;
        delete timer;
        timer = nullptr;
        windowTest::reset();
        dialogTest::reset();
    }
};

}  // namespace

TEST_F(Driver, GivingUpBeforeAWindowExitsWith1AndCreatesNothingElse) {
    const struct {
        const char* what;
        void (*arrange)();
    } cases[] = {
        {"Cancel in the dialog", [] { dialogTest::queueCancel(); }},
        {"no dialog and no window (no display)",
         [] {
             dialogTest::queueFailure();
             windowTest::script().createWindowFails = true;
         }},
        {"a failed window, then Cancel",
         [] {
             windowTest::script().createWindowFails = true;
             dialogTest::queueOk();
             dialogTest::queueCancel();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.arrange();
        EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 1);
        EXPECT_EQ(timer, nullptr);
        EXPECT_EQ(count("modOpenOutput"), 0);
        EXPECT_EQ(count("glClear"), 0);
        EXPECT_EQ(windowTest::windowCount(), 0);
        TearDown();
    }
}

TEST_F(Driver, QuitPendingAsTheWindowOpensEndsBeforeTheFirstFrame) {
    // ShowWindow is called while the window is still being opened, so the close request is waiting
    // before the loop can draw. The exit code is 0, not 1, because a window did open.
    windowTest::setAfterCall([](const std::string& name) {
        if (name == "ShowWindow") windowTest::queueCloseRequest();
    });
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(frameCount, 0);
    EXPECT_EQ(count("glClear"), 0);
    EXPECT_EQ(count("SwapBuffers"), 0);
    EXPECT_EQ(count("DestroyWindow"), 1);
    EXPECT_EQ(windowTest::windowCount(), 0);
    // Shut-down still ran: the music was stopped and its output closed.
    EXPECT_EQ(count("modCloseOutput"), 1);
    EXPECT_FALSE(modplayerTest::state().outputOpen);
}

TEST_F(Driver, EscapeAfterSomeFramesExitsWith0) {
    windowTest::setAfterCall([](const std::string& name) {
        // Static, to keep the count between calls of the hook; it goes back to 0 at the third swap
        // so that a repeated run in the same process counts afresh.
        static int swaps = 0;
        if (name != "SwapBuffers") return;
        if (++swaps == 3) {
            swaps = 0;
            windowTest::queueKeyDown(VK_ESCAPE);
        }
    });
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    // Swaps: the undrawn buffer, frames 1 and 2; frame 3 is drawn before the
    // update that finds Escape.
    EXPECT_EQ(count("SwapBuffers"), 3);
    // Equal to the swap count only by coincidence: frame 3 is counted but not swapped, and the
    // first swap showed no frame.
    EXPECT_EQ(frameCount, 3);
    EXPECT_EQ(windowTest::windowCount(), 0);
}
