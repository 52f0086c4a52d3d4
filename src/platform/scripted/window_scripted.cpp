// Scripted backend of the window calls; see scripted/window_scripted.h.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "scripted/call_log.h"
#include "scripted/window_scripted.h"
#include "shared/window_shared.h"

namespace {

// Holds what the backend remembers itself; windows, classes and queued messages live in
// windowShared. A default-built TestState is the fresh state that reset() assigns, so a new field
// needs an initialiser meaning that nothing has happened yet.
struct TestState {
    windowScripted::Script script;
    windowScripted::DisplayMode mode{false, 0, 0, 0};
    int cursorCounter = 0;
    // Handles from wglCreateContext that have not been deleted. wglMakeCurrent accepts only
    // members of this set.
    std::set<HGLRC> contexts;
    HGLRC current = nullptr;
    HWND focus = nullptr;
    // The descriptor last given to ChoosePixelFormat. DescribePixelFormat builds its answer from
    // it, so a program gets back the format it asked for.
    PIXELFORMATDESCRIPTOR lastRequest{};
    std::function<void(const std::string&)> afterCall;
};

TestState& state() {
    static TestState current;
    return current;
}

// Records the call at once and runs the test's hook when the call returns.
class Record {
public:
    // Must be a named local at the top of a call. The entry is then logged before any nested
    // call's, and the destructor runs the hook after the return value has been computed. A
    // temporary would run the hook before the call had done its work.
    Record(const char* name, std::vector<double> args = {}, std::string text = {}) : name_(name) {
        callLog::record({name, std::move(args), std::move(text)});
    }
    ~Record() {
        // The hook is looked up on the way out, so one installed or removed during the call
        // already counts. Window calls made by the hook run it again, nested, so a hook that makes
        // them needs its own stopping condition. It must not throw: an exception leaving a
        // destructor ends the program.
        if (state().afterCall) {
            const auto hook = state().afterCall;  // the hook may replace itself
            hook(name_);
        }
    }
    // A copy would run the hook a second time for the same call.
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

private:
    std::string name_;
};

// Reduces a handle to given (1) or null (0), so that a test can compare log entries without
// knowing handle values.
double handleGiven(const void* handle) { return handle ? 1.0 : 0.0; }

}  // namespace

namespace windowScripted {

// The reference stays valid across reset(), which assigns to the same object; only the field
// values go back to their defaults.
Script& script() { return state().script; }

void setAfterCall(std::function<void(const std::string& name)> hook) { state().afterCall = std::move(hook); }

void reset() {
    windowShared::resetAll();
    // One assignment clears the script, the hook, the contexts, the focus and the display mode
    // together.
    state() = TestState();
}

HWND latestWindow() {
    const int count = windowShared::windowCount();
    // The last index counts as the newest window, which relies on windowShared keeping creation
    // order. The count is tested first because an empty list would give index -1.
    return count > 0 ? windowShared::windowAt(count - 1)->handle : nullptr;
}

void queueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    windowShared::postMessage(window, message, wParam, lParam);
}

// The default window is looked up anew at each call, so the key goes to whichever window is newest
// at that moment. Queueing writes no log entry here; the message shows up in the log when
// PeekMessageA fetches it.
void queueKeyDown(int virtualKey, HWND window) {
    queueMessage(window, WM_KEYDOWN, static_cast<WPARAM>(virtualKey),
                 windowShared::keyMessageParam(true, false, false));
}

void queueKeyUp(int virtualKey, HWND window) {
    queueMessage(window, WM_KEYUP, static_cast<WPARAM>(virtualKey),
                 windowShared::keyMessageParam(false, false, false));
}

void queueCloseRequest(HWND window) { queueMessage(window, WM_CLOSE, 0, 0); }

DisplayMode displayMode() { return state().mode; }
int cursorCounter() { return state().cursorCounter; }
bool classRegistered(const char* name) { return windowShared::findClass(name) != nullptr; }
int windowCount() { return windowShared::windowCount(); }

bool windowVisible(HWND window) {
    const windowShared::Window* w = windowShared::findWindow(window);
    // An unknown or destroyed window counts as not visible.
    return w && w->visible;
}

RECT windowRect(HWND window) {
    const windowShared::Window* w = windowShared::findWindow(window);
    if (!w) return RECT{0, 0, 0, 0};
    // Right and bottom are exclusive edges: a 640x480 window at (100, 50) gives {100, 50, 740,
    // 530}.
    return RECT{w->x, w->y, w->x + w->width, w->y + w->height};
}

// DestroyWindow leaves contexts alone, so a count above 0 after a program has shut down shows that
// it skipped wglDeleteContext.
int liveContexts() { return static_cast<int>(state().contexts.size()); }
HGLRC currentContext() { return state().current; }

}  // namespace windowScripted

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    // A class name may be an atom, a small integer carried in the pointer. Reading that as text
    // would crash, so atoms and null are logged as an empty text.
    Record call("RegisterClassA", {},
                windowClass && windowClass->lpszClassName && !IS_INTRESOURCE(windowClass->lpszClassName)
                    ? windowClass->lpszClassName
                    : "");
    // Tested after the call was recorded, so a scripted failure still appears in the log, while
    // the class registry stays untouched.
    if (state().script.registerClassFails) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return windowShared::registerClass(windowClass);
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
    Record call("UnregisterClassA", {}, className && !IS_INTRESOURCE(className) ? className : "");
    return windowShared::unregisterClass(className);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // Predefined cursors are named by integer identifiers cast to pointers, so the name is logged
    // as a number and never read as text.
    Record call("LoadCursorA", {static_cast<double>(reinterpret_cast<ULONG_PTR>(name))});
    return windowShared::predefinedCursor(instance, name);
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    Record call("LoadIconA", {static_cast<double>(reinterpret_cast<ULONG_PTR>(name))});
    return windowShared::predefinedIcon(instance, name);
}

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    // A null mode restores the desktop's own mode. This path ignores fullscreenResult, so a test
    // that scripts a failing switch can still see the way back succeed.
    if (!mode) {
        Record call("ChangeDisplaySettingsA");
        state().mode = windowScripted::DisplayMode{false, 0, 0, 0};
        return DISP_CHANGE_SUCCESSFUL;
    }
    Record call("ChangeDisplaySettingsA",
                {static_cast<double>(mode->dmPelsWidth), static_cast<double>(mode->dmPelsHeight),
                 static_cast<double>(mode->dmBitsPerPel), static_cast<double>(flags)});
    const LONG result = state().script.fullscreenResult;
    // The remembered mode changes only on success; after any other scripted result displayMode()
    // still reports the previous one.
    if (result == DISP_CHANGE_SUCCESSFUL) {
        state().mode = windowScripted::DisplayMode{true, static_cast<int>(mode->dmPelsWidth),
                                               static_cast<int>(mode->dmPelsHeight),
                                               static_cast<int>(mode->dmBitsPerPel)};
    }
    return result;
}

int WINAPI ShowCursor(BOOL show) {
    // A counter and not a flag, as in Win32: from 0, two hides give -2, and two shows are needed
    // to get back to 0.
    state().cursorCounter += show ? 1 : -1;
    Record call("ShowCursor", {static_cast<double>(show)});
    return state().cursorCounter;
}

BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    Record call("AdjustWindowRectEx",
                {static_cast<double>(style), static_cast<double>(menu), static_cast<double>(exStyle)});
    // A scripted failure fails as a missing rectangle does.
    return windowShared::adjustWindowRect(state().script.adjustWindowRectFails ? nullptr : rect);
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND, HMENU, HINSTANCE instance,
                            LPVOID param) {
    Record call("CreateWindowExA",
                {static_cast<double>(exStyle), static_cast<double>(style), static_cast<double>(x),
                 static_cast<double>(y), static_cast<double>(width), static_cast<double>(height)},
                windowName ? windowName : "");
    // Fails before a window is added, so no WM_CREATE is sent and windowCount() does not change.
    if (state().script.createWindowFails) {
        SetLastError(ERROR_NO_DISPLAY);
        return nullptr;
    }
    windowShared::Window* window =
        windowShared::addWindow(className, windowName, style, exStyle, x, y, width, height);
    if (!window) return nullptr;
    // Copied before the announcement, because WM_CREATE runs the program's own procedure, which
    // may call DestroyWindow; the pointer need not be usable afterwards.
    const HWND handle = window->handle;
    // The window is already listed at this point, so calls the procedure makes with its new handle
    // can find it. If the announcement is refused, the window is taken out again and the caller
    // gets NULL.
    if (!windowShared::announceWindow(window, instance, param)) {
        windowShared::removeWindow(window);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return handle;
}

BOOL WINAPI DestroyWindow(HWND window) {
    Record call("DestroyWindow");
    windowShared::Window* w = windowShared::findWindow(window);
    if (!w) return FALSE;
    // Cleared before the removal, so that the focus does not go on naming a window that is gone.
    if (state().focus == window) state().focus = nullptr;
    windowShared::removeWindow(w);
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    Record call("ShowWindow", {static_cast<double>(command)});
    windowShared::Window* w = windowShared::findWindow(window);
    if (!w) return FALSE;
    // Win32 returns the earlier visibility and not success, so it has to be read before the next
    // line overwrites it.
    const BOOL wasVisible = w->visible ? TRUE : FALSE;
    // Any command except SW_HIDE counts as showing, minimising included.
    w->visible = command != SW_HIDE;
    return wasVisible;
}

BOOL WINAPI SetForegroundWindow(HWND window) {
    Record call("SetForegroundWindow");
    // Only checks the handle; the focus that SetFocus tracks is not moved.
    return windowShared::findWindow(window) ? TRUE : FALSE;
}

HWND WINAPI SetFocus(HWND window) {
    Record call("SetFocus");
    // NULL is accepted and takes the focus away from every window. An unknown window leaves the
    // focus as it was.
    if (window && !windowShared::findWindow(window)) return nullptr;
    const HWND previous = state().focus;
    state().focus = window;
    return previous;
}

HDC WINAPI GetDC(HWND window) {
    Record call("GetDC");
    // A scripted failure fails as an unknown window does.
    if (state().script.getDCFails) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    windowShared::Window* w = windowShared::findWindow(window);
    // The DC belongs to the window: repeated calls return the window's one DC, and ReleaseDC only
    // checks that the two belong together.
    return w ? w->dc : nullptr;
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    Record call("ReleaseDC");
    windowShared::Window* w = windowShared::findWindow(window);
    return (w && w->dc == dc) ? 1 : 0;
}

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    Record call("ChoosePixelFormat",
                descriptor ? std::vector<double>{static_cast<double>(descriptor->cColorBits),
                                                 static_cast<double>(descriptor->cDepthBits),
                                                 static_cast<double>(descriptor->cStencilBits),
                                                 static_cast<double>(descriptor->cAuxBuffers),
                                                 static_cast<double>(descriptor->dwFlags)}
                           : std::vector<double>{});
    if (!windowShared::findWindowByDC(dc)) return 0;
    if (!descriptor) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Kept even when the script then answers 0, so a later DescribePixelFormat reflects this
    // latest request.
    state().lastRequest = *descriptor;
    if (state().script.chosenPixelFormat == 0) SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return state().script.chosenPixelFormat;
}

int WINAPI DescribePixelFormat(HDC dc, int pixelFormat, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor) {
    Record call("DescribePixelFormat", {static_cast<double>(pixelFormat), static_cast<double>(bytes)});
    if (!windowShared::findWindowByDC(dc)) return 0;
    // The scripted format number also serves as the number of formats. With chosenPixelFormat 7,
    // formats 1 to 7 can be described and 8 fails; with 0, format 1 alone remains.
    const int count = state().script.chosenPixelFormat > 0 ? state().script.chosenPixelFormat : 1;
    if (state().script.describeFails || pixelFormat < 1 || pixelFormat > count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    PIXELFORMATDESCRIPTOR described = state().lastRequest;
    described.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    described.nVersion = 1;
    // The generic bits of the request are cleared first, so the script alone decides whether the
    // format looks hardware-accelerated.
    described.dwFlags = (described.dwFlags & ~(PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED)) |
                        state().script.genericFlags;
    windowShared::copyDescriptor(described, bytes, descriptor);
    return count;
}

BOOL WINAPI SetPixelFormat(HDC dc, int pixelFormat, const PIXELFORMATDESCRIPTOR*) {
    Record call("SetPixelFormat", {static_cast<double>(pixelFormat)});
    windowShared::Window* w = windowShared::findWindowByDC(dc);
    if (!w) return FALSE;
    // A window's format can be set once. After format 1, setting 1 again succeeds but 2 is
    // refused.
    if (state().script.setPixelFormatFails || pixelFormat < 1 ||
        (w->pixelFormat != 0 && w->pixelFormat != pixelFormat)) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    w->pixelFormat = pixelFormat;
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
    Record call("SwapBuffers");
    return windowShared::findWindowByDC(dc) ? TRUE : FALSE;
}

HGLRC WINAPI wglCreateContext(HDC dc) {
    Record call("wglCreateContext");
    windowShared::Window* w = windowShared::findWindowByDC(dc);
    if (!w) return nullptr;
    // A context needs a pixel format on the window, so SetPixelFormat has to succeed first.
    if (state().script.createContextFails || w->pixelFormat == 0) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    // The number is only an identity with no object behind it, so the handle must not be
    // dereferenced.
    const HGLRC context = reinterpret_cast<HGLRC>(windowShared::newHandleNumber());
    state().contexts.insert(context);
    return context;
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
    Record call("wglMakeCurrent", {handleGiven(dc), handleGiven(context)});
    // Releasing the context comes before all checks: it succeeds with any DC, even while
    // makeCurrentFails is set.
    if (!context) {
        state().current = nullptr;
        return TRUE;
    }
    // On failure the context that was current stays current.
    if (state().script.makeCurrentFails || !windowShared::findWindowByDC(dc) ||
        state().contexts.count(context) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    state().current = context;
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
    Record call("wglDeleteContext");
    // Nothing erased means the handle was never created here or was already deleted.
    if (state().contexts.erase(context) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Keeps currentContext() from returning the handle just deleted.
    if (state().current == context) state().current = nullptr;
    return TRUE;
}

BOOL WINAPI PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    // The queue is read before the call is recorded, because the entry holds the message found. A
    // message queued by the hook is therefore seen by a later peek, not by this one.
    const BOOL found = windowShared::peekMessage(msg, window, filterMin, filterMax, remove);
    Record call("PeekMessageA", {found ? static_cast<double>(msg->message) : -1.0});
    return found;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    Record call("TranslateMessage", {msg ? static_cast<double>(msg->message) : -1.0});
    // FALSE tells the caller that no character message was made; key presses arrive as WM_KEYDOWN
    // and WM_KEYUP alone.
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    // The record spans the dispatch: calls made by the window procedure are logged after this
    // entry, but their hooks run before this one's.
    Record call("DispatchMessageA", {msg ? static_cast<double>(msg->message) : -1.0});
    return windowShared::dispatchMessage(msg);
}

void WINAPI PostQuitMessage(int exitCode) {
    Record call("PostQuitMessage", {static_cast<double>(exitCode)});
    windowShared::postQuit(exitCode);
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged also when the window procedure calls it during a dispatch, so the log shows which
    // messages a program passed on to the default handling.
    Record call("DefWindowProcA", {static_cast<double>(message)});
    return windowShared::defaultWindowProcedure(window, message, wParam, lParam);
}
