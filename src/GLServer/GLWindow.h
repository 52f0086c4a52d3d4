// The window side of the OpenGL host: window class, display mode, window, pixel
// format and rendering context, the per-frame message pump with the key states,
// and the release of all of it when the user quits.
//
// One GLWindow receives window messages at a time: the one whose window was
// created last. Main thread only.
#pragma once

#include "win32.h"

class GLServer;

class GLWindow {
public:
    // owner must not be NULL (assertion "gls"); sets owner->fullscreen to false.
    explicit GLWindow(GLServer* owner);
    // Releases nothing: destroy() must have closed the window before.
    virtual ~GLWindow();

    // Size (pixels) and colour depth (bits) for the next create().
    void setMode(int width, int height, int colorBits);

    // Registers the class, enters the display mode, creates the window and a
    // current GL context, and shows the window. On failure shows the failing
    // step's message box (the silent pixel-format rejection shows none), releases
    // what this attempt made, and returns false, so that a later attempt starts
    // from scratch.
    bool create();

    // Fills windowClass (and windowRect from the mode) as create() registers
    // it: the class a window of this program gets, with its icon and cursor.
    void setupWindowClass();

    // One pass of the message pump. Returns done: when true the window has been
    // destroyed within this call; when false the frame has been swapped to the
    // screen.
    bool pumpMessages();

    // Releases the context, the device context, the window, the fullscreen mode
    // (with the cursor) and the class, warning in the log about what is missing.
    void destroy();

    bool done;
    int width;
    int height;
    int colorBits;
    int depthBits;
    int stencilBits;
    int auxBuffers;
    int iconId;
    int cursorId;
    const char* className;
    GLServer* gls;
    HDC hdc;
    HGLRC hglrc;
    HWND hwnd;
    HINSTANCE hinstance;
    WNDCLASSA windowClass;
    DWORD exStyle;
    DWORD style;
    RECT windowRect;
    DEVMODEA displayMode;
    PIXELFORMATDESCRIPTOR pixelFormatDescriptor;
    int pixelFormat;
    MSG msg;
    bool keys[256];

private:
    void setupDisplayMode();
    void enterFullscreen();
    void enterWindowed();
    void setupPixelFormatDescriptor();
    bool acceptPixelFormat();
    // Shows the failing step's message box; returns false.
    bool fail(const char* text);
    // Releases, without warnings, what a failed create() made so far.
    void releaseFailedAttempt();
    // fail(text), then releaseFailedAttempt(); returns false.
    bool abandon(const char* text);
};

// The window procedure of the class: key states and quit requests go to the
// GLWindow that WM_CREATE named.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
