// Internal to the Linux backend: what an SDL window of ours is, and the
// pieces the window, display-mode and event files share.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "shared/window_shared.h"

namespace windowLinux {

// The framebuffer wishes or properties of a pixel format, in SDL's terms.
struct GlAttributes {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 0;
    int depth = 16;
    int stencil = 0;
    bool doubleBuffer = true;

    bool operator==(const GlAttributes& other) const {
        return red == other.red && green == other.green && blue == other.blue &&
               alpha == other.alpha && depth == other.depth && stencil == other.stencil &&
               doubleBuffer == other.doubleBuffer;
    }
    bool operator!=(const GlAttributes& other) const { return !(*this == other); }
};

// One pixel format a window's DC offers: what was asked for and what a probe
// context on a window made for it really got.
struct PixelFormat {
    GlAttributes asked;      // the descriptor's wishes
    GlAttributes requested;  // what the window was made for (the wishes, or a fallback)
    GlAttributes actual;
    std::string renderer;  // GL_RENDERER of the probe
    DWORD genericFlags;    // PFD_GENERIC_* as the renderer deserves
};

// Window::backend of the Linux backend.
struct SdlWindow {
    SDL_Window* sdl = nullptr;
    GlAttributes attributes;        // what `sdl` was created for
    bool coversScreen = false;      // it is the fullscreen window of a changed mode
    SDL_GLContext spare = nullptr;  // the last probe's context, until handed out
    std::vector<PixelFormat> formats;
};

inline SdlWindow* sdlWindowOf(windowShared::Window* window) {
    return window ? static_cast<SdlWindow*>(window->backend) : nullptr;
}

// Opens the video subsystem on a real display driver, once. False (with
// ERROR_NO_DISPLAY set and one explanation on standard error) when there is no
// display; SDL's offscreen and dummy drivers never count as one.
bool videoReady();

// Sets the title so that window managers and X tools read it (window_title_linux.cpp).
void setWindowTitle(SDL_Window* window, const std::string& title);

// ---- SDL 3's compatibility layer (sdl3_compat_linux.cpp)

// True when SDL 2 is SDL 3's compatibility layer (sdl2-compat).
bool sdlIsCompatLayer();
// Under the layer with no window manager: marks a shown window that covers the
// screen as fullscreen the way a window manager would, since SDL 3 waits for
// one. Does nothing otherwise.
void confirmFullscreenWithoutWindowManager(SDL_Window* window);
// The x or y to make a window at: the position itself, or under the layer none
// (placeFrameAt places it once shown).
int creationPosition(int position);
// Under the layer: puts a shown window's frame (not its client area) at x, y,
// where Win32 and SDL 2 put it. Does nothing otherwise.
void placeFrameAt(SDL_Window* window, int x, int y);

// Sets SDL's GL attributes for the next window or context.
void applyAttributes(const GlAttributes& attributes);

// The SDL window flags for a window of this style.
Uint32 windowFlags(DWORD style);

// ---- display mode (display_linux.cpp)

bool displayModeChanged();
// The screen window made by a successful mode change, if it is w x h and not yet
// taken: ownership passes to the caller (it is then the caller's window, still
// fullscreen). NULL otherwise.
SDL_Window* takeScreenWindow(int width, int height, GlAttributes* attributes);
// Called before a window that took the screen over is destroyed.
void forgetScreenWindow(SDL_Window* window);
// Applies the changed mode to a new SDL window (one that replaces a taken screen
// window); false when no mode is changed.
bool enterChangedMode(SDL_Window* window);

}  // namespace windowLinux
