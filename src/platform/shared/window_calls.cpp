// The window and message calls that an emulating backend answers from
// window_shared.h alone, with nothing of its system to add (and the end of its
// CreateWindowExA, window_calls.h): the class registry,
// the predefined cursor and icons, the frame size, the window's own DC, and the
// message loop after PeekMessageA (which the backend keeps: it turns its
// system's input into messages first). The scripted backend records each call and
// so defines its own.
#include "shared/window_calls.h"

namespace windowShared {

HWND finishCreation(Window* window, HINSTANCE instance, LPVOID param) {
    const HWND handle = window->handle;
    const DWORD style = window->style;
    if (!announceWindow(window, instance, param)) {
        DestroyWindow(handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    return handle;
}

}  // namespace windowShared

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) { return windowShared::registerClass(windowClass); }

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) { return windowShared::unregisterClass(className); }

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    return windowShared::predefinedCursor(instance, name);
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) { return windowShared::predefinedIcon(instance, name); }

BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) { return windowShared::adjustWindowRect(rect); }

HDC WINAPI GetDC(HWND window) {
    windowShared::Window* w = windowShared::findWindow(window);
    return w ? w->dc : nullptr;
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    windowShared::Window* w = windowShared::findWindow(window);
    return (w && w->dc == dc) ? 1 : 0;
}

BOOL WINAPI TranslateMessage(const MSG*) { return FALSE; }

LRESULT WINAPI DispatchMessageA(const MSG* msg) { return windowShared::dispatchMessage(msg); }

void WINAPI PostQuitMessage(int exitCode) { windowShared::postQuit(exitCode); }

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return windowShared::defaultWindowProcedure(window, message, wParam, lParam);
}
