// Linux backend: windows, device contexts, pixel formats, WGL contexts and the
// buffer swap, over SDL 2's windows and OpenGL contexts.
//
// On X11 a GL window's visual is fixed when the window is made, before the
// Win32 would choose a pixel format. So a window starts with the
// usual format (8/8/8 colour, 16-bit depth, double buffer) and is made again,
// still hidden, when a different one is chosen. ChoosePixelFormat probes each
// format with a real context (to learn what the framebuffer really has and which
// renderer drives it) and keeps that context for the wglCreateContext that
// usually follows, so start-up creates one context, not two.
#include <algorithm>
#include <cstring>
#include <map>

#include "linux/window_linux.h"
#include "shared/window_calls.h"

using namespace windowLinux;

namespace {

struct Context {
    SDL_GLContext gl;
    bool swapIntervalAsked;
};

std::map<HGLRC, Context>& contexts() {
    static std::map<HGLRC, Context> table;
    return table;
}

// Some SDL calls make a context current as a side effect (creating one does):
// this puts the caller's current context back afterwards.
class KeepCurrentContext {
public:
    KeepCurrentContext() : window(SDL_GL_GetCurrentWindow()), context(SDL_GL_GetCurrentContext()) {}
    ~KeepCurrentContext() { SDL_GL_MakeCurrent(context ? window : nullptr, context); }
    KeepCurrentContext(const KeepCurrentContext&) = delete;
    KeepCurrentContext& operator=(const KeepCurrentContext&) = delete;

private:
    SDL_Window* window;
    SDL_GLContext context;
};

SDL_Window* createSdlWindow(const windowShared::Window& w, const GlAttributes& attributes) {
    applyAttributes(attributes);
    SDL_Window* window = SDL_CreateWindow(w.title.c_str(), creationPosition(w.x), creationPosition(w.y),
                                          std::max(1, w.width), std::max(1, w.height), windowFlags(w.style));
    if (window) setWindowTitle(window, w.title);
    return window;
}

void dropSpare(SdlWindow* sw) {
    if (!sw->spare) return;
    if (SDL_GL_GetCurrentContext() == sw->spare) SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(sw->spare);
    sw->spare = nullptr;
}

// Replaces the SDL window by one made for `attributes`, keeping what the user
// sees: shown or hidden, fullscreen in the changed mode or not.
bool remakeSdlWindow(windowShared::Window* w, SdlWindow* sw, const GlAttributes& attributes) {
    SDL_Window* fresh = createSdlWindow(*w, attributes);
    if (!fresh) return false;
    SDL_Window* old = sw->sdl;
    const bool shown = old && (SDL_GetWindowFlags(old) & SDL_WINDOW_SHOWN);
    if (sw->coversScreen) enterChangedMode(fresh);
    dropSpare(sw);
    if (old) {
        if (SDL_GL_GetCurrentWindow() == old) SDL_GL_MakeCurrent(nullptr, nullptr);
        forgetScreenWindow(old);
        SDL_DestroyWindow(old);
    }
    sw->sdl = fresh;
    sw->attributes = attributes;
    if (shown) {
        SDL_ShowWindow(fresh);
        if (sw->coversScreen)
            confirmFullscreenWithoutWindowManager(fresh);
        else
            placeFrameAt(fresh, w->x, w->y);
    }
    return true;
}

GlAttributes attributesOf(const PIXELFORMATDESCRIPTOR& d) {
    GlAttributes a;
    if (d.cRedBits || d.cGreenBits || d.cBlueBits) {
        a.red = d.cRedBits;
        a.green = d.cGreenBits;
        a.blue = d.cBlueBits;
    } else if (d.cColorBits >= 24) {
        a.red = a.green = a.blue = 8;
    } else if (d.cColorBits >= 15) {
        a.red = 5;
        a.green = d.cColorBits >= 16 ? 6 : 5;
        a.blue = 5;
    } else if (d.cColorBits > 0) {
        a.red = 3;
        a.green = 3;
        a.blue = 2;
    }
    a.alpha = d.cAlphaBits;
    a.depth = d.cDepthBits;
    a.stencil = d.cStencilBits;
    a.doubleBuffer = (d.dwFlags & PFD_DOUBLEBUFFER) != 0;
    return a;
}

// Nearer and nearer to what any display has, for a request none can meet.
std::vector<GlAttributes> fallbacksFor(const GlAttributes& wanted) {
    std::vector<GlAttributes> list{wanted};
    GlAttributes a = wanted;
    a.stencil = 0;
    list.push_back(a);
    a.depth = std::min(a.depth, 16);
    a.alpha = 0;
    list.push_back(a);
    a.red = a.green = a.blue = 1;
    a.depth = 0;
    list.push_back(a);
    return list;
}

// What a renderer deserves: a hardware driver no generic flag; Mesa's fast
// software rasterizer generic + accelerated; its slow ones generic only.
DWORD genericFlagsFor(const std::string& renderer) {
    if (renderer.find("llvmpipe") != std::string::npos) return PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED;
    if (renderer.find("softpipe") != std::string::npos || renderer.find("swrast") != std::string::npos ||
        renderer.find("Software Rasterizer") != std::string::npos)
        return PFD_GENERIC_FORMAT;
    return 0;
}

// glGetString without linking a GL library into the platform layer.
std::string currentRenderer() {
    typedef const unsigned char* (*GetString)(unsigned int);
    const unsigned int kRenderer = 0x1F01;  // GL_RENDERER
    GetString getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kRenderer) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

GlAttributes currentFramebuffer() {
    GlAttributes a;
    int doubleBuffer = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &a.red);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &a.green);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &a.blue);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &a.alpha);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &a.depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &a.stencil);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
    a.doubleBuffer = doubleBuffer != 0;
    return a;
}

// Makes the window fit `attributes` and probes it with a context, which it keeps
// as the window's spare. False when no window or context of that kind can be made.
bool probe(windowShared::Window* w, SdlWindow* sw, const GlAttributes& attributes, PixelFormat* format) {
    if (sw->attributes != attributes && !remakeSdlWindow(w, sw, attributes)) return false;
    KeepCurrentContext keep;
    applyAttributes(attributes);
    SDL_GLContext context = SDL_GL_CreateContext(sw->sdl);
    if (!context) return false;
    format->requested = attributes;
    format->actual = currentFramebuffer();
    format->renderer = currentRenderer();
    format->genericFlags = genericFlagsFor(format->renderer);
    dropSpare(sw);
    sw->spare = context;
    return true;
}

PIXELFORMATDESCRIPTOR descriptorOf(const PixelFormat& format) {
    const GlAttributes& a = format.actual;
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (a.doubleBuffer ? PFD_DOUBLEBUFFER : 0u) |
                format.genericFlags;
    d.iPixelType = PFD_TYPE_RGBA;
    // Colour bits without alpha, as Win32 counts them.
    d.cColorBits = static_cast<BYTE>(a.red + a.green + a.blue);
    d.cRedBits = static_cast<BYTE>(a.red);
    d.cRedShift = static_cast<BYTE>(a.green + a.blue);
    d.cGreenBits = static_cast<BYTE>(a.green);
    d.cGreenShift = static_cast<BYTE>(a.blue);
    d.cBlueBits = static_cast<BYTE>(a.blue);
    d.cBlueShift = 0;
    d.cAlphaBits = static_cast<BYTE>(a.alpha);
    d.cAlphaShift = static_cast<BYTE>(a.red + a.green + a.blue);
    d.cDepthBits = static_cast<BYTE>(a.depth);
    d.cStencilBits = static_cast<BYTE>(a.stencil);
    d.iLayerType = PFD_MAIN_PLANE;
    return d;
}

windowShared::Window* windowOfDC(HDC dc, SdlWindow** sw) {
    windowShared::Window* w = windowShared::findWindowByDC(dc);
    *sw = sdlWindowOf(w);
    return (w && *sw && (*sw)->sdl) ? w : nullptr;
}

}  // namespace

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND, HMENU, HINSTANCE instance,
                            LPVOID param) {
    if (!windowShared::findClass(className)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (!videoReady()) return nullptr;
    windowShared::Window* w =
        windowShared::addWindow(className, windowName, style, exStyle, x, y, width, height);
    if (!w) return nullptr;
    SdlWindow* sw = new SdlWindow();
    if (style & WS_POPUP) {
        sw->sdl = takeScreenWindow(width, height, &sw->attributes);
        if (sw->sdl) {
            sw->coversScreen = true;
            setWindowTitle(sw->sdl, w->title);
        }
    }
    if (!sw->sdl) sw->sdl = createSdlWindow(*w, sw->attributes);
    if (!sw->sdl) {
        delete sw;
        windowShared::removeWindow(w, false);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    w->backend = sw;
    return windowShared::finishCreation(w, instance, param);
}

BOOL WINAPI DestroyWindow(HWND window) {
    windowShared::Window* w = windowShared::findWindow(window);
    if (!w) return FALSE;
    SdlWindow* sw = sdlWindowOf(w);
    windowShared::removeWindow(w);  // WM_DESTROY while the window still exists
    if (sw) {
        dropSpare(sw);
        if (sw->sdl) {
            if (SDL_GL_GetCurrentWindow() == sw->sdl) SDL_GL_MakeCurrent(nullptr, nullptr);
            forgetScreenWindow(sw->sdl);
            SDL_DestroyWindow(sw->sdl);
        }
        delete sw;
    }
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    windowShared::Window* w = windowShared::findWindow(window);
    SdlWindow* sw = sdlWindowOf(w);
    if (!w || !sw) return FALSE;
    const BOOL wasVisible = w->visible ? TRUE : FALSE;
    if (command == SW_HIDE) {
        SDL_HideWindow(sw->sdl);
        w->visible = false;
    } else {
        SDL_ShowWindow(sw->sdl);  // returns once the window is mapped
        // A window remade in the changed mode becomes fullscreen only now.
        if (sw->coversScreen)
            confirmFullscreenWithoutWindowManager(sw->sdl);
        else if (!w->visible)
            placeFrameAt(sw->sdl, w->x, w->y);
        w->visible = true;
    }
    return wasVisible;
}

BOOL WINAPI SetForegroundWindow(HWND window) {
    SdlWindow* sw = sdlWindowOf(windowShared::findWindow(window));
    if (!sw) return FALSE;
    SDL_RaiseWindow(sw->sdl);
    return TRUE;
}

HWND WINAPI SetFocus(HWND window) {
    if (window) {
        SdlWindow* sw = sdlWindowOf(windowShared::findWindow(window));
        if (!sw) return nullptr;
        // Focusing an unmapped X window is an error: SDL checks, and so do we.
        if (SDL_GetWindowFlags(sw->sdl) & SDL_WINDOW_SHOWN) SDL_SetWindowInputFocus(sw->sdl);
    }
    return windowShared::exchangeFocus(window);
}

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    SdlWindow* sw = nullptr;
    windowShared::Window* w = windowOfDC(dc, &sw);
    if (!w) return 0;
    if (!descriptor) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const GlAttributes wanted = attributesOf(*descriptor);
    for (size_t i = 0; i < sw->formats.size(); ++i)
        if (sw->formats[i].asked == wanted) return static_cast<int>(i + 1);
    for (const GlAttributes& attempt : fallbacksFor(wanted)) {
        PixelFormat format;
        if (probe(w, sw, attempt, &format)) {
            format.asked = wanted;
            sw->formats.push_back(format);
            return static_cast<int>(sw->formats.size());
        }
    }
    SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return 0;
}

int WINAPI DescribePixelFormat(HDC dc, int pixelFormat, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor) {
    SdlWindow* sw = nullptr;
    if (!windowOfDC(dc, &sw)) return 0;
    const int count = static_cast<int>(sw->formats.size());
    if (!descriptor) return count;
    if (pixelFormat < 1 || pixelFormat > count) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return 0;
    }
    windowShared::copyDescriptor(descriptorOf(sw->formats[static_cast<size_t>(pixelFormat - 1)]), bytes,
                                 descriptor);
    return count;
}

BOOL WINAPI SetPixelFormat(HDC dc, int pixelFormat, const PIXELFORMATDESCRIPTOR*) {
    SdlWindow* sw = nullptr;
    windowShared::Window* w = windowOfDC(dc, &sw);
    if (!w) return FALSE;
    const int count = static_cast<int>(sw->formats.size());
    if (pixelFormat < 1 || pixelFormat > count || (w->pixelFormat != 0 && w->pixelFormat != pixelFormat)) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    const GlAttributes& wanted = sw->formats[static_cast<size_t>(pixelFormat - 1)].requested;
    if (sw->attributes != wanted && !remakeSdlWindow(w, sw, wanted)) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    w->pixelFormat = pixelFormat;
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
    SdlWindow* sw = nullptr;
    if (!windowOfDC(dc, &sw)) return FALSE;
    SDL_GL_SwapWindow(sw->sdl);
    return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC dc) {
    SdlWindow* sw = nullptr;
    windowShared::Window* w = windowOfDC(dc, &sw);
    if (!w) return nullptr;
    if (w->pixelFormat == 0) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    SDL_GLContext gl = sw->spare;
    sw->spare = nullptr;
    if (!gl) {
        KeepCurrentContext keep;
        applyAttributes(sw->attributes);
        gl = SDL_GL_CreateContext(sw->sdl);
    }
    if (!gl) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    const HGLRC handle = reinterpret_cast<HGLRC>(windowShared::newHandleNumber());
    contexts()[handle] = Context{gl, false};
    return handle;
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
    if (!context) {
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GL_MakeCurrent(nullptr, nullptr);
        return TRUE;
    }
    auto found = contexts().find(context);
    if (found == contexts().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SdlWindow* sw = nullptr;
    if (!windowOfDC(dc, &sw)) return FALSE;
    if (SDL_GL_MakeCurrent(sw->sdl, found->second.gl) != 0) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    if (!found->second.swapIntervalAsked) {
        // Vsync where the display offers it; Xvfb does not, and that is fine.
        SDL_GL_SetSwapInterval(1);
        found->second.swapIntervalAsked = true;
    }
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
    auto found = contexts().find(context);
    if (found == contexts().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (SDL_GL_GetCurrentContext() == found->second.gl) SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(found->second.gl);
    contexts().erase(found);
    return TRUE;
}
