// GLWindow::create against the scripted backend: the default mode, fullscreen and its
// refusal, the pixel-format test, each failing step, and what a failed attempt
// leaves behind.
#include "HostFixture.h"

using hostTest::boxTexts;
using hostTest::countCalls;
using hostTest::findCall;

// The shared fixture under this file's own name, so that a failure names the file.
class GLWindowCreate : public hostTest::Host {};

namespace {

const std::vector<double>& argsOf(const std::string& name) {
    static const std::vector<double> none;
    const int index = findCall(name);
    return index < 0 ? none : callLog::calls()[static_cast<size_t>(index)].args;
}

std::string textOf(const std::string& name) {
    const int index = findCall(name);
    return index < 0 ? "(no " + name + ")" : callLog::calls()[static_cast<size_t>(index)].text;
}

// Whether the call log holds `steps` in this order, each once; other calls may
// come between (the order is what the window's life fixes, not every call a
// step makes). On failure, the whole log.
::testing::AssertionResult madeInOrder(const std::vector<std::string>& steps) {
    const std::vector<std::string> names = callLog::names();
    std::string log;
    for (const std::string& name : names) log += " " + name;
    int from = 0;
    for (const std::string& step : steps) {
        const int at = findCall(step, from);
        if (at < 0)
            return ::testing::AssertionFailure() << step << " missing or out of order in:" << log;
        if (countCalls(step) != 1)
            return ::testing::AssertionFailure() << step << " made more than once in:" << log;
        from = at + 1;
    }
    return ::testing::AssertionSuccess();
}

constexpr double kWindowedStyle = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr double kWindowedExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
constexpr double kRequestedFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
constexpr double kArrowCursor = 32512;       // IDC_ARROW
constexpr double kApplicationIcon = 32517;  // IDI_WINLOGO

}  // namespace

TEST_F(GLWindowCreate, DefaultModeIsA640x480WindowWith32BitColour16BitDepthNoStencil) {
    ASSERT_TRUE(window->create());

    EXPECT_EQ(findCall("ChangeDisplaySettingsA"), -1);
    EXPECT_FALSE(server->fullscreen);
    // exStyle, style, x, y, width, height; the title is the class name.
    EXPECT_EQ(argsOf("CreateWindowExA"),
              (std::vector<double>{kWindowedExStyle, kWindowedStyle, 0, 0, 640, 480}));
    EXPECT_EQ(textOf("CreateWindowExA"), "check");
    // colour, depth, stencil, aux buffers, flags; the chosen format is described
    // into a descriptor of 40 bytes.
    EXPECT_EQ(argsOf("ChoosePixelFormat"), (std::vector<double>{32, 16, 0, 0, kRequestedFlags}));
    EXPECT_EQ(argsOf("DescribePixelFormat"), (std::vector<double>{static_cast<double>(window->pixelFormat), 40}));
    const PIXELFORMATDESCRIPTOR& pfd = window->pixelFormatDescriptor;
    EXPECT_EQ(pfd.nSize, 40);
    EXPECT_EQ(pfd.nVersion, 1);
    EXPECT_EQ(pfd.iPixelType, PFD_TYPE_RGBA);
    EXPECT_EQ(pfd.iLayerType, PFD_MAIN_PLANE);

    // The class: the system's arrow and application icon, redrawn on resizing,
    // a device context of its own.
    EXPECT_EQ(argsOf("LoadCursorA"), (std::vector<double>{kArrowCursor}));
    // The icon is the predefined IDI_WINLOGO, asked for once and of no module:
    // never the program's own icon group, which only Explorer shows.
    EXPECT_EQ(countCalls("LoadIconA"), 1);
    EXPECT_EQ(argsOf("LoadIconA"), (std::vector<double>{kApplicationIcon}));
    EXPECT_NE(window->windowClass.hIcon, nullptr);
    EXPECT_EQ(window->windowClass.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW | CS_OWNDC));
    EXPECT_STREQ(window->windowClass.lpszClassName, "check");

    // The steps in their order, ending shown, in front, focused, with the context current.
    EXPECT_TRUE(madeInOrder({"RegisterClassA", "AdjustWindowRectEx", "CreateWindowExA", "GetDC",
                             "ChoosePixelFormat", "DescribePixelFormat", "SetPixelFormat",
                             "wglCreateContext", "wglMakeCurrent", "ShowWindow",
                             "SetForegroundWindow", "SetFocus"}));
    EXPECT_EQ(argsOf("ShowWindow"), (std::vector<double>{SW_SHOW}));
    EXPECT_TRUE(windowScripted::windowVisible(window->hwnd));
    EXPECT_EQ(windowScripted::currentContext(), window->hglrc);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(GLWindowCreate, DialogModeReachesWindowAndPixelFormat) {
    window->setMode(1024, 768, 16);
    window->stencilBits = 8;
    ASSERT_TRUE(window->create());
    EXPECT_EQ(argsOf("CreateWindowExA"),
              (std::vector<double>{kWindowedExStyle, kWindowedStyle, 0, 0, 1024, 768}));
    EXPECT_EQ(argsOf("ChoosePixelFormat"), (std::vector<double>{16, 16, 8, 0, kRequestedFlags}));
}

TEST_F(GLWindowCreate, AcceptedFullscreenIsAPopupWithHiddenCursorUntilDestroy) {
    server->fullscreen = true;
    window->setMode(800, 600, 32);
    ASSERT_TRUE(window->create());

    EXPECT_EQ(argsOf("ChangeDisplaySettingsA"), (std::vector<double>{800, 600, 32, CDS_FULLSCREEN}));
    EXPECT_EQ(window->displayMode.dmSize, 148);
    EXPECT_EQ(window->displayMode.dmFields, static_cast<DWORD>(DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT));
    EXPECT_TRUE(server->fullscreen);
    EXPECT_EQ(argsOf("CreateWindowExA"),
              (std::vector<double>{WS_EX_APPWINDOW, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 800, 600}));
    EXPECT_EQ(windowScripted::cursorCounter(), -1);

    window->destroy();
    EXPECT_FALSE(windowScripted::displayMode().changed);
    EXPECT_EQ(windowScripted::cursorCounter(), 0);
}

TEST_F(GLWindowCreate, RefusedFullscreenFallsBackToAWindowAndLeavesTheModeAlone) {
    windowScripted::script().fullscreenResult = DISP_CHANGE_BADMODE;
    server->fullscreen = true;
    ASSERT_TRUE(window->create());

    EXPECT_NE(logText().find("Can't set fullscreen, falling back to windowed mode"), std::string::npos);
    EXPECT_FALSE(server->fullscreen);
    EXPECT_EQ(argsOf("CreateWindowExA"),
              (std::vector<double>{kWindowedExStyle, kWindowedStyle, 0, 0, 640, 480}));
    EXPECT_EQ(findCall("ShowCursor"), -1);
    EXPECT_TRUE(boxTexts().empty());

    callLog::clear();
    window->destroy();
    EXPECT_EQ(findCall("ChangeDisplaySettingsA"), -1);
    EXPECT_EQ(findCall("ShowCursor"), -1);
}

// The generic flags of the described format decide.
TEST_F(GLWindowCreate, PixelFormatTestByGenericFlags) {
    const struct {
        const char* what;
        DWORD flags;
        bool accepted;
        const char* box;  // nullptr: none
    } cases[] = {
        {"hardware driver", 0, true, nullptr},
        {"generic with acceleration", PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED, true, nullptr},
        {"software only", PFD_GENERIC_FORMAT,
         false, "The options you choosed are not hardware accelerated by your GFX Card"},
        {"accelerated but not generic", PFD_GENERIC_ACCELERATED, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        windowScripted::reset();
        coreScripted::reset();
        windowScripted::script().genericFlags = c.flags;
        EXPECT_EQ(window->create(), c.accepted);
        if (c.box) {
            EXPECT_EQ(boxTexts(), std::vector<std::string>{c.box});
        } else {
            EXPECT_TRUE(boxTexts().empty());
        }
        if (c.accepted) {
            window->destroy();
        }
        // Whatever the outcome, the next attempt starts from scratch.
        EXPECT_EQ(windowScripted::windowCount(), 0);
        EXPECT_FALSE(windowScripted::classRegistered("check"));
    }
}

TEST_F(GLWindowCreate, SoftwareOnlyFormatDestroysTheWindowBeforeTheBox) {
    windowScripted::script().genericFlags = PFD_GENERIC_FORMAT;
    callLog::clear();
    EXPECT_FALSE(window->create());

    const int destroyed = findCall("DestroyWindow");
    const int box = findCall("MessageBoxA");
    ASSERT_GE(destroyed, 0);
    ASSERT_GE(box, 0);
    EXPECT_LT(destroyed, box);
    // No context existed yet.
    EXPECT_NE(logText().find(": Can't Delete Context\n"), std::string::npos);
    EXPECT_EQ(logText().find("Cant't Release DC"), std::string::npos);
    ASSERT_EQ(coreScripted::messageBoxes().size(), 1u);
    EXPECT_EQ(coreScripted::messageBoxes()[0].caption, "Warning");
    EXPECT_EQ(coreScripted::messageBoxes()[0].type, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(coreScripted::messageBoxes()[0].owner, nullptr);
    EXPECT_EQ(window->hwnd, nullptr);
    EXPECT_EQ(window->hdc, nullptr);
}

// Each step's failure: its box (caption "Warning", warning icon, no owner), false,
// and nothing left over, so that the next attempt gets past "Can't register window
// class" -- in a window and after a fullscreen switch alike.
TEST_F(GLWindowCreate, EachFailingStepShowsItsBoxAndReleasesTheAttempt) {
    const struct {
        const char* box;
        void (*breakStep)(windowScripted::Script&);
    } cases[] = {
        {"Can't register window class", [](windowScripted::Script& s) { s.registerClassFails = true; }},
        {"Can't adjust WindoRec", [](windowScripted::Script& s) { s.adjustWindowRectFails = true; }},
        {"Can't create window", [](windowScripted::Script& s) { s.createWindowFails = true; }},
        {"Can't get DeviceContext", [](windowScripted::Script& s) { s.getDCFails = true; }},
        {"Can't choose Pixel Format\n", [](windowScripted::Script& s) { s.chosenPixelFormat = 0; }},
        {"Can't set pixel format", [](windowScripted::Script& s) { s.setPixelFormatFails = true; }},
        {"Can't create wgl DeviceContext", [](windowScripted::Script& s) { s.createContextFails = true; }},
        {"Can't make the wgl rendering context", [](windowScripted::Script& s) { s.makeCurrentFails = true; }},
    };
    for (bool fullscreen : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.box << (fullscreen ? " (fullscreen)" : " (windowed)"));
            windowScripted::reset();
            coreScripted::reset();
            server->fullscreen = fullscreen;
            c.breakStep(windowScripted::script());

            EXPECT_FALSE(window->create());
            ASSERT_EQ(coreScripted::messageBoxes().size(), 1u);
            EXPECT_EQ(coreScripted::messageBoxes()[0].text, c.box);
            EXPECT_EQ(coreScripted::messageBoxes()[0].caption, "Warning");
            EXPECT_EQ(coreScripted::messageBoxes()[0].type, static_cast<UINT>(MB_ICONWARNING));
            EXPECT_EQ(coreScripted::messageBoxes()[0].owner, nullptr);
            expectNothingLeft();
            EXPECT_EQ(window->hwnd, nullptr);
            EXPECT_EQ(window->hdc, nullptr);
            EXPECT_EQ(window->hglrc, nullptr);

            windowScripted::script() = windowScripted::Script();
            coreScripted::reset();
            server->fullscreen = fullscreen;
            EXPECT_TRUE(window->create());
            EXPECT_TRUE(boxTexts().empty());
            window->destroy();
        }
    }
}

TEST_F(GLWindowCreate, SecondDestroyWarnsAboutWindowAndClass) {
    for (bool fullscreen : {false, true}) {
        SCOPED_TRACE(fullscreen ? "fullscreen" : "windowed");
        windowScripted::reset();
        freshServer();
        server->fullscreen = fullscreen;
        ASSERT_TRUE(window->create());
        window->destroy();
        const std::string before = logText();
        EXPECT_EQ(before.find("Can't destroy window"), std::string::npos);

        callLog::clear();
        window->destroy();
        const std::string added = logText().substr(before.size());
        EXPECT_NE(added.find(": Can't destroy window\n"), std::string::npos) << added;
        EXPECT_NE(added.find(": Can't unregister class\n"), std::string::npos) << added;
        EXPECT_EQ(added.find("Can't Delete Context"), std::string::npos) << added;
        EXPECT_EQ(added.rfind("WARN: ", 0), 0u) << added;
        // Still fullscreen by the server's flag: the mode and cursor are restored again.
        EXPECT_EQ(countCalls("ChangeDisplaySettingsA"), fullscreen ? 1 : 0);
        EXPECT_EQ(countCalls("ShowCursor"), fullscreen ? 1 : 0);
        EXPECT_EQ(findCall("DestroyWindow"), -1);
    }
}

TEST_F(GLWindowCreate, DestroyReleasesInOrder) {
    ASSERT_TRUE(window->create());
    callLog::clear();
    window->destroy();
    // The context is released before the device context, the device context
    // before the window, the class last; in a window, the display mode and the
    // cursor stay as they are.
    EXPECT_TRUE(madeInOrder({"wglMakeCurrent", "wglDeleteContext", "ReleaseDC", "DestroyWindow",
                             "UnregisterClassA"}));
    EXPECT_EQ(argsOf("wglMakeCurrent"), (std::vector<double>{1, 0}));  // (a device context, NULL)
    EXPECT_EQ(textOf("UnregisterClassA"), "check");
    EXPECT_EQ(findCall("ChangeDisplaySettingsA"), -1);
    EXPECT_EQ(findCall("ShowCursor"), -1);
    expectNothingLeft();
    EXPECT_EQ(logText(), "");
}
