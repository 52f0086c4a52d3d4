// Control of the scripted backend's window calls: results a test chooses, input it
// queues, and the state it can look at afterwards.
//
// The backend behaves like the Linux and web backends where a test can notice: the class
// registry refuses a second registration and a class with live windows,
// CreateWindowExA sends WM_CREATE, DestroyWindow sends WM_DESTROY and drops the
// window's queued messages, stale handles fail, WM_QUIT comes once after the other
// messages. It shows nothing and never blocks.
//
// Every call is appended to the call log (src/platform/scripted/call_log.h) under its own
// name, with these args (text in brackets):
//   RegisterClassA [class]            UnregisterClassA [class]
//   ChangeDisplaySettingsA {w, h, bits, flags} or {} for (NULL, 0)
//   ShowCursor {show} -> the counter  AdjustWindowRectEx {style, menu, exStyle}
//   CreateWindowExA {exStyle, style, x, y, w, h} [title]
//   DestroyWindow  GetDC  ReleaseDC  SetForegroundWindow  SetFocus  SwapBuffers
//   ShowWindow {command}              ChoosePixelFormat {colour, depth, stencil, aux, flags}
//   DescribePixelFormat {format, bytes}  SetPixelFormat {format}
//   wglCreateContext  wglMakeCurrent {dc given, context given}  wglDeleteContext
//   PeekMessageA {message found, or -1 for none}  TranslateMessage {message}
//   DispatchMessageA {message}        PostQuitMessage {code}  DefWindowProcA {message}
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "win32.h"

namespace windowScripted {

// Results of the calls that can fail. The defaults make every call succeed with a
// hardware-accelerated format.
struct Script {
    bool registerClassFails = false;
    // What ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) answers.
    LONG fullscreenResult = DISP_CHANGE_SUCCESSFUL;
    bool adjustWindowRectFails = false;
    bool createWindowFails = false;
    bool getDCFails = false;
    // ChoosePixelFormat's answer (0: no format).
    int chosenPixelFormat = 1;
    // The generic flags DescribePixelFormat reports (PFD_GENERIC_FORMAT and/or
    // PFD_GENERIC_ACCELERATED, or 0 for a hardware driver).
    DWORD genericFlags = 0;
    bool describeFails = false;
    bool setPixelFormatFails = false;
    bool createContextFails = false;
    bool makeCurrentFails = false;
};

// The script in force; change its fields before the calls.
Script& script();

// Back to the default script and a fresh desktop: no classes, windows, messages,
// contexts; the display in its own mode; the cursor counter 0.
void reset();

// Called after every window call has been recorded (and has done its work), with
// the call's name: a test can act "while" a program runs, e.g. press a key once
// the window is shown. An empty function removes the hook; reset() does too.
void setAfterCall(std::function<void(const std::string& name)> hook);

// ---- input (queued as the system would deliver it, for the next PeekMessageA)

// The newest live window, NULL when there is none.
HWND latestWindow();
void queueKeyDown(int virtualKey, HWND window = latestWindow());
void queueKeyUp(int virtualKey, HWND window = latestWindow());
// The close box, or a window manager's close request: WM_CLOSE.
void queueCloseRequest(HWND window = latestWindow());
void queueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- state

struct DisplayMode {
    bool changed;  // false: the desktop's own mode
    int width;
    int height;
    int bits;
};
DisplayMode displayMode();
int cursorCounter();
bool classRegistered(const char* name);
int windowCount();
bool windowVisible(HWND window);
// Client size and position the window was created with.
RECT windowRect(HWND window);
int liveContexts();
HGLRC currentContext();

}  // namespace windowScripted
