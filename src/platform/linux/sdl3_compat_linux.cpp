// Where SDL 3's compatibility layer (sdl2-compat, the SDL 2 of many systems now)
// behaves differently from SDL 2 itself, the few corrections the backend needs.
// Each one applies under the layer alone: under SDL 2 nothing here changes a call.
#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include "linux/window_linux.h"

namespace windowLinux {

bool sdlIsCompatLayer() {
    // sdl2-compat reports SDL 2.32.50 and later; SDL 2's own releases stay below 50.
    SDL_version v;
    SDL_GetVersion(&v);
    return v.major == 2 && v.patch >= 50;
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
// True when a window manager announces itself on the window's screen.
bool windowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
                       data && count == 1;
    if (data) XFree(data);
    return found;
}
}  // namespace
#endif

void confirmFullscreenWithoutWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    // SDL 2 counts a window as fullscreen as soon as it asks; SDL 3 only once the
    // window manager has put _NET_WM_STATE_FULLSCREEN on the window, and with
    // none running it waits in vain, then puts the display mode back. Where no
    // window manager runs the window already covers the screen (it was made at
    // the origin in the mode's size), so we do the manager's part: state the
    // property on the mapped window, which SDL 3 reads back as fullscreen.
    if (!sdlIsCompatLayer() || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    if (windowManagerRuns(display)) return;
    Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&fullscreen), 1);
    XFlush(display);
#else
    (void)window;
#endif
}

// Win32's x, y place the window's frame. SDL 2 on X11 hands them to the window
// manager, which puts its frame there (openbox: the frame at the origin, the
// client just below the title bar). SDL 3 moves the client area itself to x, y
// once the manager has placed the window, which pushes the title bar and its
// close box off the top of the screen. So under the layer a window is made
// without a position, and once shown, when the frame's edges are known, its
// client goes to x, y plus the frame's left and top edges (none without a
// window manager: then x, y themselves).
int creationPosition(int position) { return sdlIsCompatLayer() ? SDL_WINDOWPOS_UNDEFINED : position; }

void placeFrameAt(SDL_Window* window, int x, int y) {
    if (!sdlIsCompatLayer()) return;
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) != 0) top = left = 0;
    SDL_SetWindowPosition(window, x + left, y + top);
}

}  // namespace windowLinux
