// The message pump and the window procedure: which pass ends the run, what that
// pass does instead of a swap, and how the procedure treats each message.
#include "HostFixture.h"

using hostTest::countCalls;
using hostTest::findCall;

// The shared fixture under this file's own name, so that a failure names the file.
class GLWindowPump : public hostTest::Host {};

namespace {

// How the user asks to quit, queued before a pass.
struct QuitRequest {
    const char* what;
    void (*queue)();
};

const QuitRequest kQuitRequests[] = {
    {"Escape", [] { windowScripted::queueKeyDown(VK_ESCAPE); }},
    // Pressed and released between two frames: the tap must not be lost.
    {"Escape tapped within one frame",
     [] {
         windowScripted::queueKeyDown(VK_ESCAPE);
         windowScripted::queueKeyUp(VK_ESCAPE);
     }},
    {"close box", [] { windowScripted::queueCloseRequest(); }},
};

}  // namespace

TEST_F(GLWindowPump, UpdateSwapsAndReturnsFalseUntilTheUserQuits) {
    ASSERT_TRUE(server->open());
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        callLog::clear();
        EXPECT_FALSE(server->update());
        EXPECT_EQ(countCalls("SwapBuffers"), 1);
        EXPECT_EQ(findCall("DestroyWindow"), -1);
    }
    EXPECT_TRUE(windowScripted::windowVisible(window->hwnd));
}

TEST_F(GLWindowPump, QuitEndsThePassThatSeesIt) {
    for (const QuitRequest& request : kQuitRequests) {
        SCOPED_TRACE(request.what);
        windowScripted::reset();
        freshServer();
        ASSERT_TRUE(window->create());
        EXPECT_FALSE(window->pumpMessages());
        EXPECT_FALSE(window->pumpMessages());

        request.queue();
        callLog::clear();
        EXPECT_TRUE(window->pumpMessages());
        EXPECT_TRUE(window->done);
        EXPECT_EQ(countCalls("SwapBuffers"), 0);
        EXPECT_EQ(countCalls("DestroyWindow"), 1);
        EXPECT_EQ(windowScripted::windowCount(), 0);
        EXPECT_FALSE(windowScripted::classRegistered("check"));
        EXPECT_EQ(window->hwnd, nullptr);
    }
}

TEST_F(GLWindowPump, CloseBoxOnlyPostsTheQuitThatTheSamePassCollects) {
    ASSERT_TRUE(window->create());
    windowScripted::queueCloseRequest();
    callLog::clear();
    EXPECT_TRUE(window->pumpMessages());

    // WM_CLOSE dispatched, the procedure posts the quit, the window still exists
    // until the pump has found WM_QUIT.
    const int close = findCall("DispatchMessageA");
    const int post = findCall("PostQuitMessage");
    const int destroy = findCall("DestroyWindow");
    ASSERT_GE(close, 0);
    EXPECT_EQ(callLog::calls()[static_cast<size_t>(close)].args[0], WM_CLOSE);
    EXPECT_LT(close, post);
    EXPECT_LT(post, destroy);
    bool quitFound = false;
    for (int i = post; i < destroy; ++i) {
        const RecordedCall& call = callLog::calls()[static_cast<size_t>(i)];
        if (call.name == "PeekMessageA" && call.args[0] == WM_QUIT) quitFound = true;
    }
    EXPECT_TRUE(quitFound);
    // WM_CLOSE is not passed on to DefWindowProcA, which would destroy the window.
    EXPECT_EQ(countCalls("DefWindowProcA", 0) - countCalls("DefWindowProcA", destroy), 0);
}

TEST_F(GLWindowPump, MessagesAfterTheQuitAreStillDrained) {
    ASSERT_TRUE(window->create());
    windowScripted::queueCloseRequest();
    windowScripted::queueKeyDown('A');
    windowScripted::queueKeyUp('A');
    EXPECT_TRUE(window->pumpMessages());
    EXPECT_FALSE(window->keys[int{'A'}]);
    EXPECT_EQ(countCalls("DispatchMessageA"), 3);  // WM_CLOSE and the key twice
}

TEST_F(GLWindowPump, QuitPendingBeforeTheFirstUpdateEndsItWithoutASwap) {
    for (const QuitRequest& request : kQuitRequests) {
        SCOPED_TRACE(request.what);
        windowScripted::reset();
        freshServer();
        ASSERT_TRUE(window->create());
        request.queue();
        callLog::clear();
        EXPECT_TRUE(server->update());
        EXPECT_EQ(countCalls("SwapBuffers"), 0);
    }
}

TEST_F(GLWindowPump, KeyTableHoldsWhatIsDownAfterThePass) {
    ASSERT_TRUE(window->create());
    windowScripted::queueKeyDown('Q');
    windowScripted::queueKeyUp('Q');
    EXPECT_FALSE(window->pumpMessages());
    EXPECT_FALSE(window->keys[int{'Q'}]);

    windowScripted::queueKeyDown(VK_SPACE);
    EXPECT_FALSE(window->pumpMessages());
    EXPECT_TRUE(window->keys[VK_SPACE]);
}

TEST_F(GLWindowPump, WindowProcedureAnswers) {
    ASSERT_TRUE(window->create());
    const HWND hwnd = window->hwnd;
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        LRESULT result;
        bool toDefault;  // passed on to DefWindowProcA
    } cases[] = {
        {"WM_SIZE", WM_SIZE, 0, 0, false},
        {"WM_ACTIVATE", WM_ACTIVATE, WA_ACTIVE, 0, false},
        {"screen saver", WM_SYSCOMMAND, SC_SCREENSAVE, 0, false},
        {"monitor power", WM_SYSCOMMAND, SC_MONITORPOWER, 0, false},
        {"other system command", WM_SYSCOMMAND, SC_KEYMENU, 0, true},
        {"screen saver with the system's low bits", WM_SYSCOMMAND, SC_SCREENSAVE | 2, 0, true},
        {"key up", WM_KEYUP, 'Q', 0, false},
        {"anything else", WM_NULL, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        callLog::clear();
        EXPECT_EQ(windowProc(hwnd, c.message, c.wParam, 0), c.result);
        EXPECT_EQ(findCall("DefWindowProcA") >= 0, c.toDefault);
    }
    EXPECT_EQ(windowScripted::windowCount(), 1);
}

TEST_F(GLWindowPump, KeyMessagesBeyondTheKeyTableAreIgnored) {
    ASSERT_TRUE(window->create());
    bool before[256];
    std::copy(std::begin(window->keys), std::end(window->keys), before);
    EXPECT_EQ(windowProc(window->hwnd, WM_KEYDOWN, 256, 0), 0);
    EXPECT_EQ(windowProc(window->hwnd, WM_KEYDOWN, static_cast<WPARAM>(-1), 0), 0);
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(window->keys)));
    // The fields after the key table are untouched too.
    EXPECT_EQ(window->gls, server.get());

    EXPECT_EQ(windowProc(window->hwnd, WM_KEYDOWN, 255, 0), 0);
    EXPECT_TRUE(window->keys[255]);
}
