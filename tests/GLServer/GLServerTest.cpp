// GLServer around its window object: the defaults, the forwarding, open and
// update, and the destructor's message.
#include "HostFixture.h"

using hostTest::countCalls;
using hostTest::findCall;

// The shared fixture under this file's own name, so that a failure names the file.
class GLServerLife : public hostTest::Host {};

// What a new window object does besides taking its initial values (which
// GLWindowCreate.DefaultModeIs... checks where they count: in the window and the
// pixel format it asks for): it keeps its owner, clears the owner's fullscreen
// flag, and calls nothing of the system.
TEST_F(GLServerLife, ANewWindowObjectClearsFullscreenAndCallsNothing) {
    server->fullscreen = true;
    callLog::clear();
    GLWindow fresh(server.get());
    EXPECT_EQ(fresh.gls, server.get());
    EXPECT_FALSE(server->fullscreen);
    EXPECT_FALSE(fresh.done);
    EXPECT_TRUE(callLog::calls().empty());
}

TEST_F(GLServerLife, SetModeGoesToTheWindowObjectOnly) {
    server->setMode(800, 600, 16);
    EXPECT_EQ(window->width, 800);
    EXPECT_EQ(window->height, 600);
    EXPECT_EQ(window->colorBits, 16);
    EXPECT_EQ(server->getWidth(), 640);
    EXPECT_EQ(server->getHeight(), 480);
}

TEST_F(GLServerLife, OpenGivesAShownWindowWithACurrentContext) {
    ASSERT_TRUE(server->open());
    EXPECT_TRUE(windowScripted::windowVisible(window->hwnd));
    EXPECT_NE(windowScripted::currentContext(), nullptr);
    EXPECT_EQ(windowScripted::currentContext(), window->hglrc);
}

TEST_F(GLServerLife, CancelInTheFirstDialogRegistersNothing) {
    dialogScripted::queueCancel();
    EXPECT_FALSE(server->open());
    EXPECT_EQ(findCall("RegisterClassA"), -1);
    EXPECT_EQ(findCall("CreateWindowExA"), -1);
}

TEST_F(GLServerLife, DestructorSaysGoodbyeAndClearsTheLog) {
    server.reset();
    EXPECT_EQ(logText(), "Shutting down GLServer .....");
    EXPECT_EQ(Log::instance(), nullptr);
}

TEST_F(GLServerLife, UpdateAfterTheQuitDoesNotTouchTheGoneWindow) {
    ASSERT_TRUE(server->open());
    windowScripted::queueKeyDown(VK_ESCAPE);
    ASSERT_TRUE(server->update());
    // Escape is still held: the next pass quits again, warning about what is gone.
    callLog::clear();
    EXPECT_TRUE(server->update());
    EXPECT_EQ(countCalls("SwapBuffers"), 0);
    EXPECT_EQ(findCall("DestroyWindow"), -1);
    EXPECT_NE(logText().find(": Can't destroy window\n"), std::string::npos);
}
