// GLServer around its window object: the defaults, the forwarding, open and
// update, and the destructor's message.
#include "HostFixture.h"

using hostTest::countCalls;
using hostTest::findCall;

// The shared fixture under this file's own name, so that a failure names the file.
class GLServerLife : public hostTest::Host {};

TEST_F(GLServerLife, ServerStartsWithTheWindowObjectsDefaults) {
    EXPECT_EQ(server->getWidth(), 640);
    EXPECT_EQ(server->getHeight(), 480);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->gls, server.get());
    EXPECT_FALSE(server->fullscreen);
    EXPECT_FALSE(window->done);
    EXPECT_EQ(window->width, 640);
    EXPECT_EQ(window->height, 480);
    EXPECT_EQ(window->colorBits, 32);
    EXPECT_EQ(window->depthBits, 16);
    EXPECT_EQ(window->stencilBits, 0);
    EXPECT_EQ(window->auxBuffers, 0);
    EXPECT_STREQ(window->className, "check");
    EXPECT_EQ(window->hwnd, nullptr);
    // Creating the window object shows nothing and registers nothing.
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
