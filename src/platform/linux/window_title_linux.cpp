// Window titles that every X client can read.
//
// When the process runs in a UTF-8 locale (whoever set it), SDL stores WM_NAME
// in the locale's own encoding type ("UTF-8"), which window managers and tools
// that read only WM_NAME (xdotool among them) do not decode. An ASCII title is
// stored again as a plain STRING, which all of them read.
#include <SDL.h>
#include <SDL_syswm.h>

#include "linux/window_linux.h"

namespace windowLinux {

void setWindowTitle(SDL_Window* window, const std::string& title) {
    SDL_SetWindowTitle(window, title.c_str());
#if defined(SDL_VIDEO_DRIVER_X11)
    for (unsigned char c : title)
        if (c >= 0x80) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        XStoreName(info.info.x11.display, info.info.x11.window, title.c_str());
        XFlush(info.info.x11.display);
    }
#endif
}

}  // namespace windowLinux
