/*
 * Holds the registered classes, live windows, message queue, quit flag and focus in one State
 * object that nearly every function here reads or changes. A class must be registered before
 * addWindow can build a window from it; announceWindow then sends the first message to the
 * window's procedure. Messages enter through postMessage, leave through peekMessage, and reach a
 * procedure through dispatchMessage, which looks the handle up again at that moment. removeWindow
 * ends the cycle by purging the window's messages and freeing its record.
 */
#include "shared/window_shared.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace windowShared {
namespace {

// Folds only a to z, so the result doesn't depend on the locale. Both strings must end together:
// "Demo" matches "DEMO" but not "DEMO1", where the loop stops at i = 4 with '1' left in b. b must
// not be NULL.
bool sameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return i == a.size() && b[i] == '\0';
}

struct State {
    std::vector<WindowClass> classes;
    // Held by pointer so that a Window* stays valid while the vector grows or other windows are
    // removed.
    std::vector<std::unique_ptr<Window>> windows;
    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;
    HWND focus = nullptr;
    uintptr_t nextHandle = 0x1000;
};

// Built on first use, so a call made during another file's static initialisation still finds a
// constructed State.
State& state() {
    static State current;
    return current;
}

// Counts from the first call, so the first stamped message has a time near 0. The DWORD wraps
// after 2^32 ms, about 49.7 days.
DWORD millisecondsSinceStart() {
    static const auto start = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

bool inRange(UINT message, UINT filterMin, UINT filterMax) {
    // 0, 0 means no filter; otherwise both ends are included.
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

}  // namespace

// Adds before returning, so the first number is 0x1010. addWindow draws two, giving the first
// window handle 0x1010 and DC 0x1020 if nothing else has drawn one.
uintptr_t newHandleNumber() {
    // Steps of 16 keep the numbers clear of small integers a caller might pass by mistake.
    state().nextHandle += 16;
    return state().nextHandle;
}

ATOM registerClass(const WNDCLASSA* windowClass) {
    // The order matters: the first character is read only once the name is known to be a real
    // pointer rather than NULL or an atom. Refusing empty names also lets unregisterClass use ""
    // as a name that matches nothing.
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc ||
        IS_INTRESOURCE(windowClass->lpszClassName) || windowClass->lpszClassName[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (findClass(windowClass->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    State& s = state();
    s.classes.push_back({windowClass->lpszClassName, windowClass->style, windowClass->lpfnWndProc,
                         windowClass->hInstance, windowClass->hIcon, windowClass->hCursor});
    // Atoms of registered classes start at 0xC000 on Win32.
    return static_cast<ATOM>(0xC000u + (s.classes.size() & 0x3FFFu));
}

// The result points into the class vector, so it holds only until a class is registered or
// removed. Atoms are not looked up: an integer in place of a name finds nothing.
const WindowClass* findClass(LPCSTR name) {
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    for (const WindowClass& c : state().classes)
        if (sameName(c.name, name)) return &c;
    return nullptr;
}

BOOL unregisterClass(LPCSTR name) {
    State& s = state();
    for (size_t i = 0; i < s.classes.size(); ++i) {
        // A NULL name is compared as "", which no registered class has, so the window check below
        // never receives NULL.
        if (!sameName(s.classes[i].name, name ? name : "")) continue;
        for (const auto& w : s.windows) {
            if (sameName(w->className, name)) {
                SetLastError(ERROR_CLASS_HAS_WINDOWS);
                return FALSE;
            }
        }
        s.classes.erase(s.classes.begin() + static_cast<long>(i));
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

Window* addWindow(LPCSTR className, LPCSTR title, DWORD style, DWORD exStyle, int x, int y,
                  int width, int height) {
    const WindowClass* windowClass = findClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    auto window = std::make_unique<Window>();
    window->handle = reinterpret_cast<HWND>(newHandleNumber());
    window->dc = reinterpret_cast<HDC>(newHandleNumber());
    window->className = windowClass->name;
    window->title = title ? title : "";
    // The name and procedure are copied, so the window keeps no pointer into the class vector.
    window->procedure = windowClass->procedure;
    window->style = style;
    window->exStyle = exStyle;
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    window->visible = false;
    window->pixelFormat = 0;
    window->backend = nullptr;
    Window* result = window.get();
    state().windows.push_back(std::move(window));
    return result;
}

// The strings in the CREATESTRUCTA belong to the window record, so the procedure must copy
// whatever it wants to keep beyond the window's life.
bool announceWindow(Window* window, HINSTANCE instance, LPVOID param) {
    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.cx = window->width;
    create.cy = window->height;
    create.x = window->x;
    create.y = window->y;
    create.style = static_cast<LONG>(window->style);
    create.lpszName = window->title.c_str();
    create.lpszClass = window->className.c_str();
    create.dwExStyle = window->exStyle;
    const LRESULT answer =
        window->procedure(window->handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    return answer != -1;
}

Window* findWindow(HWND handle) {
    if (handle) {
        for (const auto& w : state().windows)
            if (w->handle == handle) return w.get();
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

Window* findWindowByDC(HDC dc) {
    if (dc) {
        for (const auto& w : state().windows)
            if (w->dc == dc) return w.get();
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

void removeWindow(Window* window, bool notify) {
    const HWND handle = window->handle;
    // Runs while the window can still be found by its handle. The purge comes afterwards, so
    // messages the procedure posts to this window here are dropped too, while a postQuit made here
    // survives because it is a flag outside the queue.
    if (notify) window->procedure(handle, WM_DESTROY, 0, 0);
    State& s = state();
    for (auto it = s.queue.begin(); it != s.queue.end();) {
        if (it->hwnd == handle)
            it = s.queue.erase(it);
        else
            ++it;
    }
    for (auto it = s.windows.begin(); it != s.windows.end(); ++it) {
        if (it->get() == window) {
            s.windows.erase(it);
            break;
        }
    }
}

int windowCount() { return static_cast<int>(state().windows.size()); }

// Removing a window shifts later ones down by one index. An index out of range, negative ones
// included, throws std::out_of_range.
Window* windowAt(int index) { return state().windows.at(static_cast<size_t>(index)).get(); }

namespace {
// The predefined cursor and icon have nothing behind them: the window system
// draws its own arrow, and the window manager its own icon.
char arrowCursor;
char applicationIcon;
}  // namespace

HCURSOR predefinedCursor(HINSTANCE instance, LPCSTR name) {
    // The name is compared as a pointer value, not as text, because the predefined names are small
    // integers cast to pointers.
    if (instance || name != IDC_ARROW) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HCURSOR>(&arrowCursor);
}

HICON predefinedIcon(HINSTANCE instance, LPCSTR name) {
    if (instance || (name != IDI_APPLICATION && name != IDI_WINLOGO)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HICON>(&applicationIcon);
}

BOOL adjustWindowRect(RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

void copyDescriptor(const PIXELFORMATDESCRIPTOR& described, UINT bytes, PIXELFORMATDESCRIPTOR* out) {
    if (!out) return;
    // A smaller count fills only the start of *out and leaves the rest untouched; a larger one
    // never reads past `described`.
    std::memcpy(out, &described, std::min<size_t>(bytes, sizeof(PIXELFORMATDESCRIPTOR)));
}

// The handle is not checked here; a stale one is noticed only at dispatch.
void postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = millisecondsSinceStart();
    state().queue.push_back(msg);
}

void postQuit(int exitCode) {
    // One flag, not a queued message: several calls still give a single WM_QUIT,
    // and it comes only when nothing else is waiting.
    state().quitPosted = true;
    state().quitCode = exitCode;
}

BOOL peekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    State& s = state();
    // Oldest match first; messages that the filter skips keep their place in the queue.
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if (window && it->hwnd != window) continue;
        if (!inRange(it->message, filterMin, filterMax)) continue;
        *msg = *it;
        if (remove & PM_REMOVE) s.queue.erase(it);
        return TRUE;
    }
    // WM_QUIT belongs to no window: it is seen whatever window the filter names.
    if (s.quitPosted && inRange(WM_QUIT, filterMin, filterMax)) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(s.quitCode);
        msg->time = millisecondsSinceStart();
        // A peek without PM_REMOVE leaves the flag set, so the next matching peek reports WM_QUIT
        // again.
        if (remove & PM_REMOVE) s.quitPosted = false;
        return TRUE;
    }
    return FALSE;
}

LRESULT dispatchMessage(const MSG* msg) {
    // Messages without a window, such as WM_QUIT, stop here before findWindow could set the last
    // error.
    if (!msg || !msg->hwnd) return 0;
    Window* window = findWindow(msg->hwnd);
    if (!window) return 0;
    return window->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* target = findWindow(window);
    if (!target) return 0;
    return target->procedure(window, message, wParam, lParam);
}

LRESULT defaultWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+F4 travels as WM_SYSCOMMAND, then WM_CLOSE, then DestroyWindow. Each message
            // goes through the window's own procedure, which can stop the chain by not passing it
            // on.
            if (wParam == VK_F4 && (static_cast<ULONG_PTR>(lParam) & (1u << 29)))
                sendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits are masked off before comparing: 0xF063 still counts as SC_CLOSE,
            // 0xF060.
            if ((wParam & 0xFFF0u) == SC_CLOSE) sendMessage(window, WM_CLOSE, 0, 0);
            return 0;
        default:
            return 0;
    }
}

HWND exchangeFocus(HWND window) {
    State& s = state();
    // removeWindow leaves s.focus alone, so the lookup is what turns a removed window into NULL.
    const HWND previous = findWindow(s.focus) ? s.focus : nullptr;
    s.focus = window;
    return previous;
}

// Without Alt, a first press gives 0x00000001, a repeat 0x40000001 and a release 0xC0000001; Alt
// adds 0x20000000. A release always reports the key as previously down.
LPARAM keyMessageParam(bool down, bool repeat, bool altHeld) {
    ULONG_PTR bits = 1;  // repeat count
    if (altHeld) bits |= 1u << 29;
    if (repeat || !down) bits |= 1u << 30;
    if (!down) bits |= 1u << 31;
    return static_cast<LPARAM>(bits);
}

// nextHandle keeps counting, so a handle from before the reset is not issued again and findWindow
// refuses it.
void resetAll() {
    State& s = state();
    s.classes.clear();
    s.windows.clear();
    s.queue.clear();
    s.quitPosted = false;
    s.quitCode = 0;
    s.focus = nullptr;
}

}  // namespace windowShared
