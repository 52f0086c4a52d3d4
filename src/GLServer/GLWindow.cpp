#include "GLWindow.h"

#include <cstring>

#include "GLServer.h"
#include "Log.h"

namespace {
// The GLWindow whose window receives the messages: set by WM_CREATE.
GLWindow* messageTarget = nullptr;

const char* const kWarning = "Warning";
}  // namespace

GLWindow::GLWindow(GLServer* owner)
    : done(false),
      width(640),
      height(480),
      colorBits(32),
      depthBits(16),
      stencilBits(0),
      auxBuffers(0),
      iconId(32517),   // IDI_WINLOGO
      cursorId(32512), // IDC_ARROW
      className("check"),
      gls(owner),
      hdc(nullptr),
      hglrc(nullptr),
      hwnd(nullptr),
      hinstance(nullptr),
      windowClass(),
      exStyle(0),
      style(0),
      windowRect(),
      displayMode(),
      pixelFormatDescriptor(),
      pixelFormat(0),
      msg(),
      keys() {
    QOV_ASSERT(gls);
    gls->fullscreen = false;
}

GLWindow::~GLWindow() {
    if (messageTarget == this) messageTarget = nullptr;
}

void GLWindow::setMode(int newWidth, int newHeight, int newColorBits) {
    width = newWidth;
    height = newHeight;
    colorBits = newColorBits;
}

void GLWindow::setupWindowClass() {
    windowRect.left = 0;
    windowRect.top = 0;
    windowRect.right = width;
    windowRect.bottom = height;

    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = windowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCE(cursorId));
    // The system's predefined application icon (iconId, IDI_WINLOGO), not the
    // program's own: the exe's icon group is what Explorer shows for the file.
    windowClass.hIcon = LoadIconA(nullptr, MAKEINTRESOURCE(iconId));
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = className;
}

void GLWindow::setupDisplayMode() {
    std::memset(&displayMode, 0, sizeof(displayMode));
    displayMode.dmSize = 148;
    displayMode.dmPelsWidth = static_cast<DWORD>(width);
    displayMode.dmPelsHeight = static_cast<DWORD>(height);
    displayMode.dmBitsPerPel = static_cast<DWORD>(colorBits);
    displayMode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
}

void GLWindow::enterFullscreen() {
    setupDisplayMode();
    if (ChangeDisplaySettingsA(&displayMode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
        logMessage("Can't set fullscreen, falling back to windowed mode");
        gls->fullscreen = false;
        enterWindowed();
        return;
    }
    exStyle = WS_EX_APPWINDOW;
    style = WS_POPUP;
    ShowCursor(FALSE);
}

void GLWindow::enterWindowed() {
    exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    style = WS_OVERLAPPEDWINDOW;
    gls->fullscreen = false;
}

void GLWindow::setupPixelFormatDescriptor() {
    std::memset(&pixelFormatDescriptor, 0, sizeof(pixelFormatDescriptor));
    pixelFormatDescriptor.nSize = 40;
    pixelFormatDescriptor.nVersion = 1;
    pixelFormatDescriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pixelFormatDescriptor.iPixelType = PFD_TYPE_RGBA;
    // Each count is stored in one byte: the low 8 bits.
    pixelFormatDescriptor.cColorBits = static_cast<BYTE>(colorBits);
    pixelFormatDescriptor.cDepthBits = static_cast<BYTE>(depthBits);
    pixelFormatDescriptor.cStencilBits = static_cast<BYTE>(stencilBits);
    pixelFormatDescriptor.cAuxBuffers = static_cast<BYTE>(auxBuffers);
    pixelFormatDescriptor.iLayerType = PFD_MAIN_PLANE;
}

bool GLWindow::acceptPixelFormat() {
    setupPixelFormatDescriptor();
    pixelFormat = ChoosePixelFormat(hdc, &pixelFormatDescriptor);
    if (pixelFormat == 0) {
        MessageBoxA(nullptr, "Can't choose Pixel Format\n", kWarning, MB_ICONWARNING);
        return false;
    }
    // A format that cannot be described counts as a hardware one, as its flags read 0.
    PIXELFORMATDESCRIPTOR described;
    std::memset(&described, 0, sizeof(described));
    DescribePixelFormat(hdc, pixelFormat, 40, &described);
    const bool generic = (described.dwFlags & PFD_GENERIC_FORMAT) != 0;
    const bool accelerated = (described.dwFlags & PFD_GENERIC_ACCELERATED) != 0;
    if (generic && !accelerated) {
        destroy();
        MessageBoxA(nullptr, "The options you choosed are not hardware accelerated by your GFX Card",
                    kWarning, MB_ICONWARNING);
        return false;
    }
    // Accelerated but not generic is no format the system offers: rejected silently.
    return generic == accelerated;
}

bool GLWindow::fail(const char* text) {
    MessageBoxA(nullptr, text, kWarning, MB_ICONWARNING);
    return false;
}

bool GLWindow::abandon(const char* text) {
    fail(text);
    releaseFailedAttempt();
    return false;
}

void GLWindow::releaseFailedAttempt() {
    // Quietly, unlike destroy(): only what this attempt made is still there.
    if (hglrc) {
        wglMakeCurrent(hdc, nullptr);
        wglDeleteContext(hglrc);
        hglrc = nullptr;
    }
    if (hdc) {
        ReleaseDC(hwnd, hdc);
        hdc = nullptr;
    }
    if (hwnd) {
        DestroyWindow(hwnd);
        hwnd = nullptr;
    }
    if (gls->fullscreen) {
        ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }
    UnregisterClassA(className, hinstance);
}

bool GLWindow::create() {
    hinstance = GetModuleHandleA(nullptr);
    QOV_ASSERT(this->hinstance);

    setupWindowClass();
    if (!RegisterClassA(&windowClass)) return fail("Can't register window class");

    if (gls->fullscreen)
        enterFullscreen();
    else
        enterWindowed();

    // Every failure from here on shows its box, then releases the class, the
    // display mode and the window made so far, so that the next attempt starts
    // from scratch.
    if (!AdjustWindowRectEx(&windowRect, style, FALSE, exStyle)) return abandon("Can't adjust WindoRec");

    hwnd = CreateWindowExA(exStyle, className, className, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                           windowRect.right - windowRect.left, windowRect.bottom - windowRect.top,
                           nullptr, nullptr, hinstance, this);
    if (!hwnd) return abandon("Can't create window");

    hdc = GetDC(hwnd);
    if (!hdc) return abandon("Can't get DeviceContext");

    if (!acceptPixelFormat()) {
        // The software-only case has destroyed everything already; the silent
        // rejection has released nothing yet.
        if (hwnd) releaseFailedAttempt();
        return false;
    }

    if (!SetPixelFormat(hdc, pixelFormat, &pixelFormatDescriptor)) return abandon("Can't set pixel format");

    hglrc = wglCreateContext(hdc);
    if (!hglrc) return abandon("Can't create wgl DeviceContext");

    if (!wglMakeCurrent(hdc, hglrc)) return abandon("Can't make the wgl rendering context");

    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    return true;
}

bool GLWindow::pumpMessages() {
    done = false;
    // Drains everything that waits, also after WM_QUIT. Escape is looked at after
    // every message, not only once the queue is empty: a quick tap whose key-down
    // and key-up both arrive within one frame would otherwise leave no trace.
    while (PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            done = true;
        } else {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (keys[VK_ESCAPE]) done = true;
    }
    if (keys[VK_ESCAPE]) done = true;
    if (done)
        destroy();
    else
        SwapBuffers(hdc);
    return done;
}

void GLWindow::destroy() {
    if (hwnd) {
        if (hdc) {
            wglMakeCurrent(hdc, nullptr);
            if (hglrc) {
                wglDeleteContext(hglrc);
                hglrc = nullptr;
            } else {
                LOG_WARNING("Can't Delete Context");
            }
            ReleaseDC(hwnd, hdc);
            hdc = nullptr;
        } else {
            LOG_WARNING("Cant't Release DC");
        }
        DestroyWindow(hwnd);
        hwnd = nullptr;
    } else {
        LOG_WARNING("Can't destroy window");
    }

    if (gls->fullscreen) {
        ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }

    if (!UnregisterClassA(className, hinstance)) LOG_WARNING("Can't unregister class");
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const CREATESTRUCTA* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            if (creation) messageTarget = static_cast<GLWindow*>(creation->lpCreateParams);
            return 1;
        }
        case WM_CLOSE:
            // Only asks to quit: the pump destroys the window when WM_QUIT arrives.
            PostQuitMessage(0);
            return 0;
        case WM_SIZE:
        case WM_ACTIVATE:
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP:
            // Virtual-key codes are below 256; anything else is no key to remember.
            if (messageTarget && wParam < 256) messageTarget->keys[wParam] = (message == WM_KEYDOWN);
            return 0;
        case WM_SYSCOMMAND:
            if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
