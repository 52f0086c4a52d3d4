// Linux backend: the video subsystem, display-mode changes and the cursor counter.
//
// A fullscreen mode needs a window on SDL: a successful ChangeDisplaySettingsA
// opens a black borderless "screen" window in that mode, checks that the display
// really switched, and keeps it. The next WS_POPUP window of the mode's size takes
// it over; (NULL, 0) closes it or, once taken, leaves fullscreen.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "linux/display_loss_linux.h"
#include "linux/quit_signal_linux.h"
#include "linux/window_linux.h"

namespace windowLinux {
namespace {

// Drivers that show nothing on any screen: asking for them is not a display.
bool isDisplayDriver(const std::string& name) {
    return name != "offscreen" && name != "dummy" && name != "evdev" && !name.empty();
}

// The display drivers SDL_VIDEODRIVER names, in its order.
std::vector<std::string> askedDrivers() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    std::vector<std::string> names;
    if (!asked) return names;
    std::string list = asked;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (isDisplayDriver(name)) names.push_back(name);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return names;
}

std::vector<std::string> candidateDrivers() {
    std::vector<std::string> names = askedDrivers();
    if (!names.empty()) return names;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked)
        std::fprintf(stderr, "intro: SDL_VIDEODRIVER=%s shows nothing on a screen; using x11 or wayland\n", asked);
    names.push_back("x11");
    // Without a runtime folder there is no Wayland socket to find, and
    // libwayland would only complain about it on standard error.
    if (std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR")) names.push_back("wayland");
    return names;
}

// "an X11 or Wayland display": the drivers that were tried, for the user.
std::string displayKinds(const std::vector<std::string>& names) {
    std::string kinds;
    for (const std::string& name : names) {
        if (!kinds.empty()) kinds += " or ";
        kinds += name == "x11" ? "X11" : name == "wayland" ? "Wayland" : name;
    }
    return (names.empty() || names.front() != "x11" ? "a " : "an ") + kinds + " display";
}

struct DisplayState {
    bool changed = false;
    SDL_DisplayMode mode{};
    SDL_Window* screen = nullptr;  // not yet taken by a window
    GlAttributes screenAttributes;
    SDL_Window* taker = nullptr;   // the window that took it over, while alive
    int cursorCounter = 0;
};

DisplayState& display() {
    static DisplayState state;
    return state;
}

// A mode matches a request when size and colour class agree: X servers run
// 24-bit visuals with 32 bits per pixel, which Win32 calls 32-bit colour.
bool bitsMatch(Uint32 format, DWORD requested) {
    const int bits = SDL_BITSPERPIXEL(format);
    if (requested == 0) return true;
    if (requested == 24 || requested == 32) return bits == 24 || bits == 32;
    return bits == static_cast<int>(requested);
}

// Waits (pumping events) until the window shows the mode, at most about 1.5 s.
bool switchHappened(SDL_Window* window, int width, int height) {
    confirmFullscreenWithoutWindowManager(window);
    for (int i = 0; i < 150; ++i) {
        SDL_PumpEvents();
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        SDL_DisplayMode current{};
        const int index = SDL_GetWindowDisplayIndex(window);
        if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) && w == width && h == height &&
            dw == width && dh == height && index >= 0 &&
            SDL_GetCurrentDisplayMode(index, &current) == 0 && current.w == width && current.h == height)
            return true;
        SDL_Delay(10);
    }
    return false;
}

// Appends printf-style text to a fixed buffer, cutting it short when full.
struct LineBuffer {
    char text[512] = {};
    size_t used = 0;
    __attribute__((format(printf, 2, 3))) void add(const char* format, ...) {
        if (used >= sizeof text - 1) return;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(text + used, sizeof text - used, format, args);
        va_end(args);
        if (n > 0) used = std::min(sizeof text - 1, used + static_cast<size_t>(n));
    }
};

// The modes display 0 offers, "1024x768x24, 800x600x24", for a message.
void addOfferedModes(LineBuffer& line) {
    int lastW = -1, lastH = -1, lastBits = -1;
    bool any = false;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        // Modes come sorted; one size and depth can be listed at several rates.
        const int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
        if (mode.w == lastW && mode.h == lastH && bits == lastBits) continue;
        lastW = mode.w, lastH = mode.h, lastBits = bits;
        line.add("%s%dx%dx%d", any ? ", " : "", mode.w, mode.h, bits);
        any = true;
    }
    if (!any) line.add("%s", "none");
}

// One line for the user: the intro then opens a window of that size instead.
// Without `why` the reason is the list of modes the display offers; `detail`
// follows `why` after a colon.
void sayNoFullscreen(int width, int height, DWORD bits, const char* why, const char* detail = nullptr) {
    LineBuffer line;
    line.add("intro: fullscreen %dx%d", width, height);
    if (bits) line.add("x%lu", static_cast<unsigned long>(bits));
    line.add("%s", " is not available (");
    if (why) {
        line.add("%s", why);
        if (detail) line.add(": %s", detail);
    } else {
        line.add("%s", "the display offers ");
        addOfferedModes(line);
    }
    line.add("%s", "); using a window\n");
    std::fputs(line.text, stderr);
    std::fflush(stderr);
}

void closeScreen() {
    DisplayState& d = display();
    if (d.screen) SDL_DestroyWindow(d.screen);
    d.screen = nullptr;
}

}  // namespace

bool videoReady() {
    static int state = 0;  // 0 not tried, 1 ready, -1 no display
    if (state != 0) {
        // Every call that needs the display fails with the same reason.
        if (state < 0) SetLastError(ERROR_NO_DISPLAY);
        return state > 0;
    }
    // Quitting is the window procedure's business: a close box is WM_CLOSE, and
    // so is a quit signal, for every window.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Our own handlers: SDL's would swallow every further signal as well.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    installQuitSignalHandlers();
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    std::string errors;
    const std::vector<std::string> drivers = candidateDrivers();
    for (const std::string& name : drivers) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            state = 1;
            watchDisplayConnection();
            SDL_ShowCursor(display().cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
            return true;
        }
        errors += "\n  " + name + ": " + SDL_GetError();
    }
    state = -1;
    // Name only what was tried: SDL_VIDEODRIVER=wayland never tries X11.
    const std::string chosen = askedDrivers().empty()
                                   ? ""
                                   : std::string(", the driver SDL_VIDEODRIVER=") + std::getenv("SDL_VIDEODRIVER") + " asks for";
    std::fprintf(stderr, "intro: no display: cannot open %s%s (DISPLAY=%s, WAYLAND_DISPLAY=%s)%s\n",
                 displayKinds(drivers).c_str(), chosen.c_str(),
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "unset",
                 std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "unset",
                 errors.c_str());
    std::fflush(stderr);
    SetLastError(ERROR_NO_DISPLAY);
    return false;
}

void applyAttributes(const GlAttributes& a) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, a.doubleBuffer ? 1 : 0);
    // A legacy context: OpenGL 1.1 immediate mode must work.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
}

Uint32 windowFlags(DWORD style) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    if ((style & WS_POPUP) || !(style & WS_CAPTION)) flags |= SDL_WINDOW_BORDERLESS;
    return flags;
}

bool displayModeChanged() { return display().changed; }

SDL_Window* takeScreenWindow(int width, int height, GlAttributes* attributes) {
    DisplayState& d = display();
    if (!d.changed || !d.screen || d.mode.w != width || d.mode.h != height) return nullptr;
    SDL_Window* screen = d.screen;
    d.screen = nullptr;
    d.taker = screen;
    *attributes = d.screenAttributes;
    return screen;
}

void forgetScreenWindow(SDL_Window* window) {
    DisplayState& d = display();
    if (!window || d.taker != window) return;
    // SDL returns the display to the desktop's mode when its fullscreen window goes.
    d.taker = nullptr;
    d.changed = false;
}

bool enterChangedMode(SDL_Window* window) {
    DisplayState& d = display();
    if (!d.changed) return false;
    SDL_SetWindowDisplayMode(window, &d.mode);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
    d.taker = window;
    return true;
}

}  // namespace windowLinux

using namespace windowLinux;

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    DisplayState& d = display();
    if (!mode) {
        // Back to the desktop's own mode.
        closeScreen();
        if (d.taker && d.changed) {
            // The window that took the screen over stays, as a plain window.
            for (int i = 0; i < windowShared::windowCount(); ++i) {
                SdlWindow* w = sdlWindowOf(windowShared::windowAt(i));
                if (w && w->sdl == d.taker) {
                    SDL_SetWindowFullscreen(w->sdl, 0);
                    w->coversScreen = false;
                }
            }
        }
        d.taker = nullptr;
        d.changed = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (flags != 0 && flags != CDS_FULLSCREEN) return DISP_CHANGE_BADFLAGS;
    if (mode->dmSize < offsetof(DEVMODEA, dmDisplayFlags)) return DISP_CHANGE_BADPARAM;
    if ((mode->dmFields & (DM_PELSWIDTH | DM_PELSHEIGHT)) != (DM_PELSWIDTH | DM_PELSHEIGHT))
        return DISP_CHANGE_BADMODE;
    if (!videoReady()) return DISP_CHANGE_FAILED;
    if (mode->dmPelsWidth == 0 || mode->dmPelsHeight == 0 || mode->dmPelsWidth > 65535 ||
        mode->dmPelsHeight > 65535)
        return DISP_CHANGE_BADMODE;
    const int width = static_cast<int>(mode->dmPelsWidth);
    const int height = static_cast<int>(mode->dmPelsHeight);
    const DWORD bits = (mode->dmFields & DM_BITSPERPEL) ? mode->dmBitsPerPel : 0;

    // SDL picks the closest mode and reports success for one the screen lacks:
    // only an exact match counts.
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest{};
    if (!SDL_GetClosestDisplayMode(0, &wanted, &closest) || closest.w != width ||
        closest.h != height || !bitsMatch(closest.format, bits)) {
        sayNoFullscreen(width, height, bits, nullptr);
        return DISP_CHANGE_BADMODE;
    }

    // A new mode replaces an earlier one.
    closeScreen();
    GlAttributes attributes;
    applyAttributes(attributes);
    SDL_Window* screen = SDL_CreateWindow("", 0, 0, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!screen) {
        sayNoFullscreen(width, height, bits, "no window for the mode", SDL_GetError());
        return DISP_CHANGE_FAILED;
    }
    SDL_SetWindowDisplayMode(screen, &closest);
    SDL_SetWindowFullscreen(screen, SDL_WINDOW_FULLSCREEN);
    SDL_ShowWindow(screen);
    if (!switchHappened(screen, width, height)) {
        SDL_DestroyWindow(screen);
        sayNoFullscreen(width, height, bits, "the display did not switch to it");
        return DISP_CHANGE_FAILED;
    }
    d.changed = true;
    d.mode = closest;
    d.screen = screen;
    d.screenAttributes = attributes;
    d.taker = nullptr;
    return DISP_CHANGE_SUCCESSFUL;
}

int WINAPI ShowCursor(BOOL show) {
    DisplayState& d = display();
    d.cursorCounter += show ? 1 : -1;
    // Only a display that is already open is touched: the counter alone is kept before.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(d.cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return d.cursorCounter;
}
