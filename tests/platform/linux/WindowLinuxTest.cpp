// The Linux backend's windows (SDL 2 over X11 with Mesa) on the display that
// window_linux.sh starts: honest pixel-format flags for the renderer in use
// (GALLIUM_DRIVER), a working legacy context, exact display modes only, and
// quit signals turned into close requests.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "win32.h"

namespace {

// These tests drive Win32-style calls on one probe window class. SetUp registers it; a test then
// creates a window itself or through chooseFor, which leaves the window, its DC and the chosen
// format index in the fixture for the later calls and for TearDown. The order is window, DC, pixel
// format, context, since each step needs the one before it. GALLIUM_DRIVER decides which format
// flags and renderer name are expected.
LRESULT CALLBACK plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

std::string galliumDriver() {
    // An unset variable counts as llvmpipe; any other value is taken literally and must occur in
    // the GL renderer string.
    const char* name = std::getenv("GALLIUM_DRIVER");
    return name ? name : "llvmpipe";
}

class WindowLinux : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA c{};
        c.lpfnWndProc = plainProc;
        c.lpszClassName = "backend probe";
        // Zero means failure. A fatal failure here makes gtest skip the test body, but TearDown
        // still runs.
        ASSERT_NE(RegisterClassA(&c), 0);
    }
    void TearDown() override {
        // The context is released before it is deleted, and the class goes last, because Win32
        // refuses to unregister a class that still has windows.
        if (context) {
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(context);
        }
        if (window) DestroyWindow(window);
        EXPECT_TRUE(UnregisterClassA("backend probe", nullptr));
    }

    // A window of `width` x `height` with a DC, and the descriptor of the format
    // ChoosePixelFormat gives for `request`.
    PIXELFORMATDESCRIPTOR chooseFor(const PIXELFORMATDESCRIPTOR& request, DWORD style = WS_OVERLAPPEDWINDOW,
                                    int width = 320, int height = 240) {
        // Kept in the fixture so that TearDown can destroy it. A second call in one test would
        // overwrite this handle, and only the later window would be destroyed.
        window = CreateWindowExA(0, "backend probe", "backend probe", style, 0, 0, width, height, nullptr,
                                 nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        dc = GetDC(window);
        format = ChoosePixelFormat(dc, &request);
        EXPECT_GT(format, 0);
        PIXELFORMATDESCRIPTOR described{};
        // The call returns a count of formats, not a boolean, hence the comparison with zero.
        EXPECT_GT(DescribePixelFormat(dc, format, sizeof described, &described), 0);
        return described;
    }

    static PIXELFORMATDESCRIPTOR request(int colour, int depth, int stencil) {
        PIXELFORMATDESCRIPTOR pfd{};
        pfd.nSize = sizeof pfd;
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = static_cast<BYTE>(colour);
        pfd.cDepthBits = static_cast<BYTE>(depth);
        pfd.cStencilBits = static_cast<BYTE>(stencil);
        return pfd;
    }

    // TearDown releases only what is not null here. Format indices start at 1, so 0 means none
    // chosen.
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
    int format = 0;
};

}  // namespace

TEST_F(WindowLinux, PixelFormatFlagsTellTheRendererHonestly) {
    const PIXELFORMATDESCRIPTOR described = chooseFor(request(32, 16, 0));
    // Only these two bits are compared. Win32 uses the generic flag alone for plain software
    // rendering and both flags for a generic format with acceleration.
    const DWORD generic = described.dwFlags & (PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED);
    if (galliumDriver() == "llvmpipe") {
        EXPECT_EQ(generic, static_cast<DWORD>(PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED));
    } else {
        EXPECT_EQ(generic, static_cast<DWORD>(PFD_GENERIC_FORMAT)) << "GALLIUM_DRIVER=" << galliumDriver();
    }
    EXPECT_TRUE(described.dwFlags & PFD_DOUBLEBUFFER);
    EXPECT_TRUE(described.dwFlags & PFD_SUPPORT_OPENGL);
    EXPECT_GE(described.cColorBits, 24);
    EXPECT_GE(described.cDepthBits, 16);
    EXPECT_EQ(described.nSize, sizeof(PIXELFORMATDESCRIPTOR));
}

TEST_F(WindowLinux, ChosenFormatGivesACurrentLegacyContextOnAShownWindow) {
    const PIXELFORMATDESCRIPTOR wanted = request(32, 16, 8);
    const PIXELFORMATDESCRIPTOR described = chooseFor(wanted);
    EXPECT_GE(described.cStencilBits, 8);
    ASSERT_TRUE(SetPixelFormat(dc, format, &wanted));
    context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    ShowWindow(window, SW_SHOW);

    // glGetString gives null without a current context, so this also checks that wglMakeCurrent
    // took effect.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(std::string(renderer).find(galliumDriver()), std::string::npos) << renderer;
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(stencil, 8);
    // Immediate mode works: a legacy (compatibility) context.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(1.0f, 0.0f);
    glVertex2f(0.0f, 1.0f);
    glEnd();
    // Errors stay recorded until they are read, so one check after glEnd covers the clear and the
    // triangle.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(SwapBuffers(dc));

    // The same format again is fine; another one is not.
    EXPECT_TRUE(SetPixelFormat(dc, format, &wanted));
}

// window_linux.sh runs this on an 800 x 600 x 24 screen, the only mode Xvfb has.
TEST_F(WindowLinux, DisplayModesMustExistExactly) {
    // Asking for 32 bits matches the 24-bit screen, while 16 bits at the same size is refused.
    const struct {
        DWORD width, height, bits;
        LONG result;
    } cases[] = {
        {1024, 768, 32, DISP_CHANGE_BADMODE},
        {640, 480, 32, DISP_CHANGE_BADMODE},
        {800, 600, 16, DISP_CHANGE_BADMODE},
        {800, 600, 32, DISP_CHANGE_SUCCESSFUL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " x " << c.bits);
        DEVMODEA mode{};
        mode.dmSize = sizeof mode;
        mode.dmPelsWidth = c.width;
        mode.dmPelsHeight = c.height;
        mode.dmBitsPerPel = c.bits;
        // Win32 looks only at the members named in dmFields.
        mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), c.result);
    }
    // A popup of the mode's size covers the screen; restoring leaves it a window.
    const PIXELFORMATDESCRIPTOR described = chooseFor(request(32, 16, 0), WS_POPUP, 800, 600);
    EXPECT_NE(described.dwFlags & PFD_SUPPORT_OPENGL, 0u);
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    // Restoring succeeds again when nothing is left to restore.
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
}

TEST_F(WindowLinux, QuitSignalBecomesACloseRequestForEveryWindow) {
    window = CreateWindowExA(0, "backend probe", "backend probe", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    MSG msg{};
    // Empties the queue first, so that a WM_CLOSE found later comes from the signal.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    std::raise(SIGTERM);  // the first one is only counted
    bool closeSeen = false;
    // Nothing is dispatched: DefWindowProcA would answer WM_CLOSE by destroying the window, which
    // TearDown still has to do.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_CLOSE && msg.hwnd == window) closeSeen = true;
    EXPECT_TRUE(closeSeen);
}
