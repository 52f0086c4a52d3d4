// Linux backend: the message pump. SDL's events become window messages in the
// shared queue each time PeekMessageA looks at it.
#include "linux/quit_signal_linux.h"
#include "linux/window_linux.h"

using namespace windowLinux;

namespace {

// Virtual-key code of a key, 0 for keys the intro's platform has no code for.
int virtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    switch (key) {
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_TAB: return VK_TAB;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT: return VK_MENU;
        default: return 0;
    }
}

// The window an SDL event is for; keyboard events without one go to the only
// window, if there is exactly one.
HWND windowOfEvent(Uint32 sdlWindowId, bool keyboard) {
    const int count = windowShared::windowCount();
    for (int i = 0; i < count; ++i) {
        windowShared::Window* w = windowShared::windowAt(i);
        SdlWindow* sw = sdlWindowOf(w);
        if (sw && sw->sdl && SDL_GetWindowID(sw->sdl) == sdlWindowId) return w->handle;
    }
    if (keyboard && sdlWindowId == 0 && count == 1) return windowShared::windowAt(0)->handle;
    return nullptr;
}

LPARAM sizeParam(int width, int height) {
    return static_cast<LPARAM>((static_cast<ULONG_PTR>(height & 0xFFFF) << 16) |
                               static_cast<ULONG_PTR>(width & 0xFFFF));
}

void translateWindowEvent(const SDL_WindowEvent& e) {
    const HWND window = windowOfEvent(e.windowID, false);
    if (!window) return;
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            windowShared::postMessage(window, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            windowShared::postMessage(window, WM_SIZE, 0, sizeParam(e.data1, e.data2));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            windowShared::postMessage(window, WM_ACTIVATE, WA_ACTIVE, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            windowShared::postMessage(window, WM_ACTIVATE, WA_INACTIVE, 0);
            break;
        default:
            break;
    }
}

void translateKeyEvent(const SDL_KeyboardEvent& e) {
    const HWND window = windowOfEvent(e.windowID, true);
    const int key = virtualKeyOf(e.keysym.sym);
    if (!window || key == 0) return;
    const bool down = e.type == SDL_KEYDOWN;
    // Keys pressed while Alt is held are "system" keys, as Alt itself is.
    const bool alt = (e.keysym.mod & KMOD_ALT) != 0 || key == VK_MENU;
    const UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    windowShared::postMessage(window, message, static_cast<WPARAM>(key),
                              windowShared::keyMessageParam(down, e.repeat != 0, alt));
}

void askEveryWindowToClose() {
    for (int i = 0; i < windowShared::windowCount(); ++i)
        windowShared::postMessage(windowShared::windowAt(i)->handle, WM_CLOSE, 0, 0);
}

void takeSystemInput() {
    // SIGINT or SIGTERM: every window is asked to close, so the program ends the
    // normal way (and restores the display mode).
    static int signalsSeen = 0;
    if (quitSignalCount() != signalsSeen) {
        signalsSeen = quitSignalCount();
        askEveryWindowToClose();
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                askEveryWindowToClose();
                break;
            case SDL_WINDOWEVENT:
                translateWindowEvent(e.window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                translateKeyEvent(e.key);
                break;
            default:
                break;
        }
    }
}

}  // namespace

BOOL WINAPI PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    takeSystemInput();
    return windowShared::peekMessage(msg, window, filterMin, filterMax, remove);
}
