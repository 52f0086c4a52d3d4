// The options dialog's procedure and the mode it returns, and GLServer::open's
// dialog and retry loop, which applies that mode, with the platform's scripted
// backend: scripted dialogs, recorded message boxes and windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted/call_log.h"
#include "GLServer.h"
#include "GLWindow.h"
#include "OptionsDialog.h"
#include "scripted/dialog_scripted.h"
#include "scripted/core_scripted.h"
#include "scripted/window_scripted.h"

namespace {

// Control identifiers of the options dialog.
enum : int {
    // Plain ints, so the same names serve as scripted clicks and as the WPARAM of a WM_COMMAND
    // sent straight to the procedure.
    kRes640 = 1000, kRes800 = 1001, kRes1024 = 1002, kColor16 = 1003, kColor32 = 1004,
    kFullscreen = 1005, kZ8 = 1006, kZ16 = 1007, kStencil8 = 1008, kStencil16 = 1009,
    kZ24 = 1010, kStencil24 = 1014, kZ32 = 1015, kStencil32 = 1016, kStencilOff = 1023,
};

// Each test gets a server whose window object exists but has no native window yet: the cancel test
// below still counts zero windows. A test queues the dialog's answers first, then calls
// showOptionsDialog or open, then reads the fields and the recorded calls.
class OptionsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Scripts, box records and the call log are shared by the whole process, so they are reset
        // before the server is built.
        coreScripted::reset();
        windowScripted::reset();
        dialogScripted::reset();
        callLog::clear();
        server = new GLServer();
        server->createWindow();
        window = server->glw;
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // Runs even when SetUp's assertion fails, hence the null check; hwnd is still null in
        // tests that never got a window. The pointer was taken from the server, so it is used
        // before the server is deleted.
        if (window && window->hwnd) window->destroy();
        delete server;
    }

    // Compares text, not pointers, and adds each match as 1; a call that was never made gives 0.
    int count(const char* call) const {
        int n = 0;
        for (const std::string& name : callLog::names()) n += name == call;
        return n;
    }
    // Later matches overwrite earlier ones, so after a retry this is the second attempt. Null when
    // the log holds no such call.
    const RecordedCall* last(const char* call) const {
        const RecordedCall* found = nullptr;
        for (const RecordedCall& c : callLog::calls()) {
            if (c.name == call) found = &c;
        }
        return found;
    }
    // Texts in the order shown, so one comparison checks which boxes appeared, how many and in
    // what order.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : coreScripted::messageBoxes()) texts.push_back(box.text);
        return texts;
    }

    // Owned by the fixture; window below is only borrowed from it.
    GLServer* server = nullptr;
    GLWindow* window = nullptr;
};

// All cases share one server and window, so they also show that nothing carries over between
// showings: after the fullscreen 16-bit case, kRes800 alone gives 32 bits and no fullscreen.
TEST_F(OptionsDialog, OkReturnsTheChosenModeAndWritesNothingElse) {
    struct Case {
        std::vector<int> clicks;
        int width, height, colorBits, stencilBits;
        bool fullscreen;
    };
    // No clicks gives 640 x 480, 32 colour bits, no stencil, windowed; clicks change only their
    // own part. Fullscreen is a toggle, so two clicks cancel out. Of the stencil sizes only 8
    // reaches the mode: 16, 24 and 32 leave it at 0.
    const Case cases[] = {
        {{}, 640, 480, 32, 0, false},
        {{kRes1024, kColor16, kFullscreen}, 1024, 768, 16, 0, true},
        {{kRes800}, 800, 600, 32, 0, false},
        {{kRes1024, kRes640}, 640, 480, 32, 0, false},  // the last choice in a group counts
        {{kColor16, kColor32}, 640, 480, 32, 0, false},
        {{kFullscreen, kFullscreen}, 640, 480, 32, 0, false},
        {{kStencil8}, 640, 480, 32, 8, false},
        {{kStencil8, kStencilOff}, 640, 480, 32, 0, false},  // "Turn off" wins over "8 Bit"
        {{kStencilOff, kStencil8}, 640, 480, 32, 0, false},
        {{kStencil16}, 640, 480, 32, 0, false},
        {{kStencil24}, 640, 480, 32, 0, false},
        {{kStencil32}, 640, 480, 32, 0, false},
        {{kZ8, kZ24}, 640, 480, 32, 0, false},  // the depth buffer keeps its 16 bits
    };
    // Values no dialog would choose: the dialog must leave them to its caller.
    window->setMode(1, 2, 3);
    // The server keeps a width of its own beside the window's, so both copies are watched.
    server->width = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.clicks));
        // The answer must be queued before the dialog is shown, since each showing uses up one.
        dialogScripted::queueOk(c.clicks);
        const OptionsResult shown = showOptionsDialog();
        EXPECT_EQ(shown.ending, OptionsEnding::Chosen);
        EXPECT_EQ(shown.mode.width, c.width);
        EXPECT_EQ(shown.mode.height, c.height);
        EXPECT_EQ(shown.mode.colorBits, c.colorBits);
        EXPECT_EQ(shown.mode.stencilBits, c.stencilBits);
        EXPECT_EQ(shown.mode.fullscreen, c.fullscreen);
        // 1 and 3 are the width and colour bits given to setMode above. The test never sets the
        // depth, so 16 is what the window already held.
        EXPECT_EQ(window->width, 1);
        EXPECT_EQ(window->colorBits, 3);
        EXPECT_EQ(window->depthBits, 16);
        EXPECT_EQ(server->width, 5);
        EXPECT_FALSE(server->fullscreen);
        EXPECT_FALSE(window->done);
    }
    // Box records add up over the loop, so one look here covers every case.
    EXPECT_TRUE(coreScripted::messageBoxes().empty());
}

// Follows one choice all the way: from the dialog into the window's fields, then into the display
// mode, the native window and the pixel format, and into the server's own size.
TEST_F(OptionsDialog, OpenCreatesTheWindowInTheChosenMode) {
    dialogScripted::queueOk({kRes1024, kColor16, kFullscreen, kStencil8});
    ASSERT_TRUE(server->open());
    EXPECT_EQ(window->width, 1024);
    EXPECT_EQ(window->height, 768);
    EXPECT_EQ(window->colorBits, 16);
    EXPECT_EQ(window->stencilBits, 8);
    EXPECT_EQ(window->depthBits, 16);
    const RecordedCall* mode = last("ChangeDisplaySettingsA");
    ASSERT_NE(mode, nullptr);
    // The whole list is compared: width, height, colour bits, flags.
    EXPECT_EQ(mode->args, (std::vector<double>{1024, 768, 16, CDS_FULLSCREEN}));
    const RecordedCall* created = last("CreateWindowExA");
    ASSERT_NE(created, nullptr);
    // The args are numbers only. Without the class name and title strings, width and height sit at
    // 4 and 5 instead of the API's 6 and 7.
    EXPECT_EQ(created->args[4], 1024);
    EXPECT_EQ(created->args[5], 768);
    const RecordedCall* format = last("ChoosePixelFormat");
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->args[0], 16);  // colour
    EXPECT_EQ(format->args[1], 16);  // depth
    EXPECT_EQ(format->args[2], 8);   // stencil
    EXPECT_TRUE(server->fullscreen);
    EXPECT_EQ(server->getWidth(), 1024);
    EXPECT_EQ(server->getHeight(), 768);
    // A creation that succeeds must not ask a second time.
    EXPECT_EQ(dialogScripted::showings(), 1);
}

TEST_F(OptionsDialog, CancelWritesNothingAndOpenEndsTheRunBeforeAnyWindow) {
    // Six different numbers, so a write to any of these fields shows, even one that mixes two of
    // them up.
    window->width = 1;
    window->height = 2;
    window->colorBits = 3;
    window->stencilBits = 4;
    server->width = 5;
    server->height = 6;
    server->fullscreen = true;
    dialogScripted::queueCancel({kRes1024, kColor16, kFullscreen, kStencil8});
    EXPECT_EQ(showOptionsDialog().ending, OptionsEnding::Cancelled);
    EXPECT_FALSE(window->done);  // the run's end is open's to decide
    EXPECT_EQ(window->width, 1);
    EXPECT_EQ(window->height, 2);
    EXPECT_EQ(window->colorBits, 3);
    EXPECT_EQ(window->stencilBits, 4);
    EXPECT_EQ(server->width, 5);
    EXPECT_EQ(server->height, 6);
    EXPECT_TRUE(server->fullscreen);

    // Cleared so that the counts below cover open alone. The first cancel was used up above, so
    // open needs one of its own.
    callLog::clear();
    dialogScripted::queueCancel({kRes1024, kColor16, kFullscreen, kStencil8});
    EXPECT_FALSE(server->open());
    EXPECT_TRUE(window->done);
    EXPECT_EQ(window->width, 1);
    EXPECT_EQ(server->width, 5);
    EXPECT_TRUE(server->fullscreen);
    // Cancel leaves open before even the window class is registered.
    EXPECT_EQ(count("RegisterClassA"), 0);
    EXPECT_EQ(count("CreateWindowExA"), 0);
    EXPECT_EQ(windowScripted::windowCount(), 0);
    EXPECT_TRUE(coreScripted::messageBoxes().empty());
}

TEST_F(OptionsDialog, AFailedCreationAsksAgainAndRetriesWithTheNewChoice) {
    // Stays in force for every creation until something clears it, here the second dialog.
    windowScripted::script().createWindowFails = true;
    dialogScripted::queueOk({kRes1024, kFullscreen});
    dialogScripted::Showing second;
    // (Appended, not assigned from {kRes800}: GCC 14's -Warray-bounds misreads
    // that one-element assignment once it is inlined.)
    second.clicks.push_back(kRes800);
    // Runs while the second dialog is up, after the first creation has failed and before the
    // retry. Cleared any earlier, the first attempt would succeed and no second dialog would come.
    second.onShow = [] { windowScripted::script().createWindowFails = false; };
    dialogScripted::queue(second);

    ASSERT_TRUE(server->open());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Can't create window"});
    EXPECT_EQ(dialogScripted::showings(), 2);
    EXPECT_EQ(count("CreateWindowExA"), 2);
    const RecordedCall* created = last("CreateWindowExA");
    EXPECT_EQ(created->args[4], 800);
    EXPECT_EQ(created->args[5], 600);
    // The second dialog started cleared: Fullscreen was not ticked again.
    EXPECT_FALSE(server->fullscreen);
    // The first choice was fullscreen at 1024 x 768; a display mode set for that attempt must not
    // outlast it.
    EXPECT_FALSE(windowScripted::displayMode().changed);
    EXPECT_TRUE(windowScripted::windowVisible(window->hwnd));
}

TEST_F(OptionsDialog, AFailedCreationFollowedByCancelGivesUp) {
    windowScripted::script().createWindowFails = true;
    // OK without clicks chooses the default 640 x 480, the width checked at the end.
    dialogScripted::queueOk();
    dialogScripted::queueCancel({kRes800});
    EXPECT_FALSE(server->open());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Can't create window"});
    EXPECT_EQ(dialogScripted::showings(), 2);
    // Cancel at the second dialog ends open without another attempt.
    EXPECT_EQ(count("CreateWindowExA"), 1);
    EXPECT_TRUE(window->done);
    EXPECT_EQ(window->width, 640);  // Cancel kept the first choice, wrote nothing
}

TEST_F(OptionsDialog, WhenTheDialogCannotBeShownTheWindowOpensWithTheModeItHolds) {
    // Differs from the default in width, height and colour, so a fall back to 640 x 480 x 32 would
    // be noticed.
    window->setMode(800, 600, 16);
    dialogScripted::queueFailure(ERROR_NO_DISPLAY);
    ASSERT_TRUE(server->open());
    ASSERT_EQ(coreScripted::messageBoxes().size(), 1u);
    const coreScripted::MessageBoxRecord& box = coreScripted::messageBoxes()[0];
    EXPECT_EQ(box.text, "Can't show DialogBox");
    EXPECT_EQ(box.caption, "Warning");
    // No owner: the warning comes before the native window is created.
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.type, MB_ICONWARNING);
    EXPECT_FALSE(window->done);
    const RecordedCall* created = last("CreateWindowExA");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->args[4], 800);
    EXPECT_EQ(created->args[5], 600);
    EXPECT_EQ(last("ChoosePixelFormat")->args[0], 16);
}

// The error code travels in the result; showOptionsDialog leaves the window's mode as it was.
TEST_F(OptionsDialog, ShowOptionsDialogAnswersTheErrorWhenTheDialogCannotBeShown) {
    dialogScripted::queueFailure(ERROR_NO_DISPLAY);
    const OptionsResult shown = showOptionsDialog();
    EXPECT_EQ(shown.ending, OptionsEnding::NotShown);
    EXPECT_EQ(shown.error, int(ERROR_NO_DISPLAY));
    EXPECT_EQ(window->width, 640);
}

// A retry makes sense only when the user can choose again. Once the dialog cannot be shown, one
// failed creation with the mode at hand must end open.
TEST_F(OptionsDialog, NeitherDialogNorWindowEndsOpenInsteadOfLooping) {
    struct Case {
        const char* what;
        std::vector<bool> dialogShown;  // one per showing
        std::vector<std::string> boxes;
    };
    // Second case: OK, creation fails (box 1), the dialog fails (box 2), one more try with the
    // mode held fails (box 3), end.
    const Case cases[] = {
        {"no dialog at all", {false}, {"Can't show DialogBox", "Can't create window"}},
        {"the second dialog fails",
         {true, false},
         {"Can't create window", "Can't show DialogBox", "Can't create window"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The server is reused, so boxes and showings start from zero for each case; the creation
        // failure is set after the reset so that it holds.
        coreScripted::reset();
        dialogScripted::reset();
        windowScripted::reset();
        windowScripted::script().createWindowFails = true;
        for (bool shown : c.dialogShown) {
            if (shown) {
                dialogScripted::queueOk();
            } else {
                dialogScripted::queueFailure(ERROR_NO_DISPLAY);
            }
        }
        EXPECT_FALSE(server->open());
        EXPECT_EQ(boxTexts(), c.boxes);
        EXPECT_EQ(dialogScripted::showings(), int(c.dialogShown.size()));
        // Together with the count of showings: open asked as often as scripted and left no answer
        // unused.
        EXPECT_EQ(dialogScripted::pending(), 0);
    }
}

TEST_F(OptionsDialog, TheProcedureAnswersOnlyItsOwnMessages) {
    // The variable's own address serves as a non-null handle that belongs to no dialog.
    HWND notADialog = reinterpret_cast<HWND>(&notADialog);
    OptionsResult showing;
    // The address of the result arrives with WM_INITDIALOG. Later messages pass 0 as lParam and
    // still reach it, so this call comes first and showing must outlive them all.
    EXPECT_EQ(optionsDialogProc(notADialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&showing)), TRUE);
    struct Case {
        UINT message;
        WPARAM wParam;
        INT_PTR result;
    };
    // FALSE leaves a message to the default handling. WM_NULL with IDOK shows that the message
    // counts, not just the id; the clicks on the dialog's own buttons are not claimed either. The
    // last row is 65545, whose low word is 9.
    const Case cases[] = {
        {WM_NULL, IDOK, FALSE},
        {WM_COMMAND, kRes800, FALSE},
        {WM_COMMAND, kFullscreen, FALSE},
        {WM_COMMAND, 3, FALSE},
        {WM_COMMAND, (WPARAM(1) << 16) | 9, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(optionsDialogProc(notADialog, c.message, c.wParam, 0), c.result) << c.wParam;
    }
    // None of the messages above ended the showing.
    EXPECT_EQ(showing.ending, OptionsEnding::NotShown);
    // Only the low word names the command.
    EXPECT_EQ(optionsDialogProc(notADialog, WM_COMMAND, (WPARAM(1) << 16) | IDCANCEL, 0), TRUE);
    EXPECT_EQ(showing.ending, OptionsEnding::Cancelled);
    EXPECT_FALSE(window->done);
}

}  // namespace
