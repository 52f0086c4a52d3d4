// The parts of the window calls that the emulating backends share: the class registry, the
// table of live windows and their device contexts, the message queue with the
// quit flag, dispatch and the default window procedure. The backends add what a
// window really is (an SDL window, or a record for tests) through Window::backend.
//
// Handles are numbers from one counter that never repeats, looked up in tables,
// so a stale or foreign handle is recognised instead of dereferenced.
// Main thread only; no locking.
#pragma once

#include <cstdint>
#include <string>

#include "win32.h"

namespace windowShared {

struct WindowClass {
    std::string name;
    UINT style;
    WNDPROC procedure;
    HINSTANCE instance;
    HICON icon;
    HCURSOR cursor;
};

struct Window {
    HWND handle;
    HDC dc;  // the window's own device context (the class has CS_OWNDC or not: one per window here)
    std::string className;
    std::string title;
    WNDPROC procedure;
    DWORD style;
    DWORD exStyle;
    int x;
    int y;
    int width;   // client size in pixels
    int height;
    bool visible;
    int pixelFormat;  // 0 until SetPixelFormat
    void* backend;    // the backend's own record; the backend frees it
};

// ---- class registry (names compare without regard to ASCII case)

// Sets the last error and returns 0 on failure (see RegisterClassA).
ATOM registerClass(const WNDCLASSA* windowClass);
// Fails with ERROR_CLASS_DOES_NOT_EXIST or ERROR_CLASS_HAS_WINDOWS.
BOOL unregisterClass(LPCSTR name);
const WindowClass* findClass(LPCSTR name);

// ---- windows

// A new window of a registered class with fresh handles; not yet announced to
// its procedure. NULL with the last error set when the class is unknown.
Window* addWindow(LPCSTR className, LPCSTR title, DWORD style, DWORD exStyle, int x, int y,
                  int width, int height);
// Sends WM_CREATE; false when the procedure answers -1 (the caller then removes
// the window).
bool announceWindow(Window* window, HINSTANCE instance, LPVOID param);
// The live window of a handle, or NULL with ERROR_INVALID_WINDOW_HANDLE set.
Window* findWindow(HWND handle);
Window* findWindowByDC(HDC dc);
// Sends WM_DESTROY (unless `notify` is false: a window that never got WM_CREATE),
// drops the window's queued messages and forgets it (the record is freed). The
// backend frees Window::backend itself.
void removeWindow(Window* window, bool notify = true);
// The live windows, oldest first (index 0 .. windowCount() - 1).
int windowCount();
Window* windowAt(int index);

// SetFocus's bookkeeping: records `window` (a live one, or NULL) as the focus and
// returns the one recorded before, or NULL when that window has gone since.
HWND exchangeFocus(HWND window);

// LoadCursorA / LoadIconA: the predefined arrow cursor and application icons (the
// instance must be NULL); NULL with ERROR_RESOURCE_NAME_NOT_FOUND for others.
HCURSOR predefinedCursor(HINSTANCE instance, LPCSTR name);
HICON predefinedIcon(HINSTANCE instance, LPCSTR name);

// AdjustWindowRectEx: the window manager draws the frame, so the client rectangle
// stays as it is; FALSE with ERROR_INVALID_PARAMETER when there is none.
BOOL adjustWindowRect(RECT* rect);

// DescribePixelFormat's copy: the first min(bytes, 40) bytes of `described`.
void copyDescriptor(const PIXELFORMATDESCRIPTOR& described, UINT bytes, PIXELFORMATDESCRIPTOR* out);

// ---- messages

void postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void postQuit(int exitCode);
// PeekMessageA over the queue (the backend has added the system's input first).
BOOL peekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
LRESULT dispatchMessage(const MSG* msg);
// Calls the window's procedure at once; 0 for a stale handle.
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT defaultWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Key message lParam: repeat count 1, Alt held (bit 29), previous state (bit 30),
// transition (bit 31).
LPARAM keyMessageParam(bool down, bool repeat, bool altHeld);

// Forgets every class, window (without messages to them) and queued message, and
// clears the quit flag. The backend must have freed its own records first.
void resetAll();

// ---- handles

// A number for a new handle of any kind (window, device context, GL context);
// never 0 and never repeated in a process.
uintptr_t newHandleNumber();

}  // namespace windowShared
