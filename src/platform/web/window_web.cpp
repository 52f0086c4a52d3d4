// The web backend's windows: the page's one canvas is the window, WebGL 1 behind
// emscripten's legacy GL emulation is its OpenGL context, the browser's
// fullscreen is the display-mode change, and the page's keys are its messages.
//
// - CreateWindowExA sizes the canvas to the client size (the mode the dialog
//   chose) and keeps it hidden until ShowWindow. There is one canvas, so one
//   window at a time: a second one fails with ERROR_NOT_ENOUGH_MEMORY.
// - Each DC offers one pixel format: what the descriptor asks, as WebGL gives it
//   (8 bits a colour channel whatever the depth asked, a 24-bit depth buffer when
//   one is asked for, an 8-bit stencil buffer when one is asked for). The browser
//   draws with its own GPU or software path; neither generic flag is set.
// - ChangeDisplaySettingsA(mode, CDS_FULLSCREEN) asks the browser to show the
//   canvas fullscreen (allowed shortly after the user's OK); the canvas keeps the
//   mode's size and is scaled to the screen. A refusal gives DISP_CHANGE_FAILED,
//   and the intro opens a window instead. Leaving fullscreen through the browser
//   (Escape there is the browser's) ends the run like Escape.
// - SwapBuffers ends our GL layer's pending batch, tells the page a frame was
//   drawn, then yields to the browser until the next frame may start (ASYNCIFY):
//   the browser shows the canvas and runs its events in between.
// - Keys arrive as WM_KEYDOWN / WM_KEYUP (WM_SYS* with Alt) with the browser's key
//   codes, which are the virtual-key codes, while a window is shown.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <map>

#define WEB_GL_LAYER_NO_MACROS
#include <GL/gl.h>

#include "frame_clock_web.h"
#include "gl_layer_web.h"
#include "shared/window_calls.h"
#include "shared/window_shared.h"

namespace {

struct Canvas {
    HWND owner = nullptr;        // the window the canvas currently is
    bool fullscreen = false;     // ChangeDisplaySettingsA made it fullscreen
    bool leavingFullscreen = false;
    int displayCounter = 0;      // ShowCursor's counter
    PIXELFORMATDESCRIPTOR format{};
    bool formatChosen = false;
    int64_t framesPresented = 0;
};

Canvas& canvas() {
    static Canvas state;
    return state;
}

std::map<HGLRC, EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>& contexts() {
    static std::map<HGLRC, EMSCRIPTEN_WEBGL_CONTEXT_HANDLE> table;
    return table;
}

EM_JS(void, pageShowCanvas, (int width, int height), { Module.introPage.showCanvas(width, height); });
EM_JS(void, pageHideCanvas, (), { Module.introPage.hideCanvas(); });
EM_ASYNC_JS(int, pageRequestFullscreen, (), { return (await Module.introPage.requestFullscreen()) ? 1 : 0; });
EM_JS(void, pageExitFullscreen, (), { Module.introPage.exitFullscreen(); });
EM_JS(void, pageSetCursor, (int visible), {
    document.getElementById('canvas').style.cursor = visible ? 'default' : 'none';
});
EM_JS(void, pageSetTitle, (const char* title), {
    document.getElementById('canvas').setAttribute('aria-label', UTF8ToString(title));
});
EM_ASYNC_JS(void, pageNextFrame, (), { await Module.introPage.nextFrame(); });
EM_JS(void, pageFrameDone, (int frame, unsigned drawCalls), {
    Module.introPage.frameDone(frame, typeof GLctx !== 'undefined' ? GLctx : null, drawCalls);
});
EM_JS(int, pageBatching, (), { return Module.introPage.batching ? 1 : 0; });
// The emulation sets itself up for contexts that the browser library creates;
// ours come from html5.h, so it is started here, once the context is current.
// Emscripten 3.1.6's emulation reads Module.useWebGL, later ones (3.1.69)
// Browser.useWebGL: both are set.
EM_JS(void, startGlEmulation, (), {
    Module.useWebGL = true;
    if (typeof Browser !== 'undefined') Browser.useWebGL = true;
    Module.ctx = GLctx;
    if (typeof GLImmediate !== 'undefined' && !GLImmediate.initted) GLImmediate.init();
});

HWND visibleWindow() {
    const Canvas& c = canvas();
    windowShared::Window* w = c.owner ? windowShared::findWindow(c.owner) : nullptr;
    return (w && w->visible) ? c.owner : nullptr;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void*) {
    const HWND window = visibleWindow();
    if (!window || event->keyCode == 0 || event->keyCode > 255) return EM_FALSE;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    const bool alt = event->altKey != 0;
    const UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    windowShared::postMessage(window, message, event->keyCode,
                              windowShared::keyMessageParam(down, event->repeat != 0, alt));
    // The keys the intro uses are not the page's (scrolling, focus moves); every
    // other key keeps its browser meaning (reload, developer tools, ...).
    switch (event->keyCode) {
        case VK_ESCAPE: case VK_SPACE: case VK_TAB: case VK_RETURN:
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
        case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
            return EM_TRUE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL onFullscreenChange(int, const EmscriptenFullscreenChangeEvent* event, void*) {
    Canvas& c = canvas();
    if (event->isFullscreen || !c.fullscreen || c.leavingFullscreen) return EM_FALSE;
    // The browser left fullscreen on its own (its Escape, or the user's choice):
    // the run ends as with Escape, which the browser kept for itself.
    c.fullscreen = false;
    if (const HWND window = visibleWindow()) {
        windowShared::postMessage(window, WM_KEYDOWN, VK_ESCAPE, windowShared::keyMessageParam(true, false, false));
        windowShared::postMessage(window, WM_KEYUP, VK_ESCAPE, windowShared::keyMessageParam(false, false, false));
    }
    return EM_FALSE;
}

void listenOnce() {
    static bool listening = false;
    if (listening) return;
    listening = true;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                             onFullscreenChange);
}

PIXELFORMATDESCRIPTOR describedFormat(const PIXELFORMATDESCRIPTOR& asked) {
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = 24;
    d.cRedBits = d.cGreenBits = d.cBlueBits = 8;
    d.cRedShift = 16;
    d.cGreenShift = 8;
    d.cDepthBits = asked.cDepthBits ? 24 : 0;
    d.cStencilBits = asked.cStencilBits ? 8 : 0;
    d.iLayerType = PFD_MAIN_PLANE;
    return d;
}

windowShared::Window* canvasWindowOfDC(HDC dc) {
    windowShared::Window* w = windowShared::findWindowByDC(dc);
    if (w && w->handle != canvas().owner) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return w;
}

}  // namespace

namespace webFrameClock {
int64_t framesPresented() { return canvas().framesPresented; }
}  // namespace webFrameClock

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    Canvas& c = canvas();
    if (!mode) {
        if (c.fullscreen) {
            c.leavingFullscreen = true;
            pageExitFullscreen();
            c.fullscreen = false;
            c.leavingFullscreen = false;
        }
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (flags != CDS_FULLSCREEN) return DISP_CHANGE_BADFLAGS;
    if (mode->dmPelsWidth == 0 || mode->dmPelsHeight == 0) return DISP_CHANGE_BADMODE;
    listenOnce();
    if (!pageRequestFullscreen()) return DISP_CHANGE_FAILED;
    c.fullscreen = true;
    return DISP_CHANGE_SUCCESSFUL;
}

int WINAPI ShowCursor(BOOL show) {
    Canvas& c = canvas();
    c.displayCounter += show ? 1 : -1;
    pageSetCursor(c.displayCounter >= 0);
    return c.displayCounter;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND, HMENU, HINSTANCE instance,
                            LPVOID param) {
    if (!windowShared::findClass(className)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    Canvas& c = canvas();
    if (c.owner && windowShared::findWindow(c.owner)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // the page has one canvas
        return nullptr;
    }
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    listenOnce();
    windowShared::Window* w =
        windowShared::addWindow(className, windowName, style, exStyle, x, y, width, height);
    if (!w) return nullptr;
    emscripten_set_canvas_element_size("#canvas", width, height);
    pageSetTitle(w->title.c_str());
    c.owner = w->handle;
    c.formatChosen = false;
    return windowShared::finishCreation(w, instance, param);
}

BOOL WINAPI DestroyWindow(HWND window) {
    windowShared::Window* w = windowShared::findWindow(window);
    if (!w) return FALSE;
    windowShared::removeWindow(w);  // WM_DESTROY while the window still exists
    Canvas& c = canvas();
    if (c.owner == window) {
        // The canvas keeps the last frame: the page shows it as ended.
        c.owner = nullptr;
        c.formatChosen = false;
    }
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    windowShared::Window* w = windowShared::findWindow(window);
    if (!w) return FALSE;
    const BOOL wasVisible = w->visible ? TRUE : FALSE;
    if (command == SW_HIDE) {
        pageHideCanvas();
        w->visible = false;
    } else {
        pageShowCanvas(w->width, w->height);
        w->visible = true;
    }
    return wasVisible;
}

BOOL WINAPI SetForegroundWindow(HWND window) { return windowShared::findWindow(window) ? TRUE : FALSE; }

HWND WINAPI SetFocus(HWND window) {
    if (window && !windowShared::findWindow(window)) return nullptr;
    return windowShared::exchangeFocus(window);
}

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (!canvasWindowOfDC(dc)) return 0;
    if (!descriptor) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Canvas& c = canvas();
    c.format = describedFormat(*descriptor);
    c.formatChosen = true;
    return 1;
}

int WINAPI DescribePixelFormat(HDC dc, int pixelFormat, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor) {
    if (!canvasWindowOfDC(dc)) return 0;
    Canvas& c = canvas();
    if (pixelFormat != 1 || !c.formatChosen) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return 0;
    }
    windowShared::copyDescriptor(c.format, bytes, descriptor);
    return 1;
}

BOOL WINAPI SetPixelFormat(HDC dc, int pixelFormat, const PIXELFORMATDESCRIPTOR*) {
    windowShared::Window* w = canvasWindowOfDC(dc);
    if (!w) return FALSE;
    if (pixelFormat != 1 || !canvas().formatChosen || (w->pixelFormat != 0 && w->pixelFormat != 1)) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    w->pixelFormat = 1;
    return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC dc) {
    windowShared::Window* w = canvasWindowOfDC(dc);
    if (!w) return nullptr;
    if (w->pixelFormat == 0) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    const PIXELFORMATDESCRIPTOR& format = canvas().format;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = format.cDepthBits ? EM_TRUE : EM_FALSE;
    attributes.stencil = format.cStencilBits ? EM_TRUE : EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    attributes.enableExtensionsByDefault = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    const HGLRC handle = reinterpret_cast<HGLRC>(windowShared::newHandleNumber());
    contexts()[handle] = context;
    return handle;
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
    if (!context) {
        emscripten_webgl_make_context_current(0);
        return TRUE;
    }
    auto found = contexts().find(context);
    if (found == contexts().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!canvasWindowOfDC(dc)) return FALSE;
    if (emscripten_webgl_make_context_current(found->second) != EMSCRIPTEN_RESULT_SUCCESS) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    startGlEmulation();
    webGlSetBatching(pageBatching());
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
    auto found = contexts().find(context);
    if (found == contexts().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (emscripten_webgl_get_current_context() == found->second) {
        webGlFlush();
        emscripten_webgl_make_context_current(0);
    }
    emscripten_webgl_destroy_context(found->second);
    contexts().erase(found);
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
    if (!canvasWindowOfDC(dc)) return FALSE;
    Canvas& c = canvas();
    webGlFlush();
    // The first swap presents the still undrawn buffer; frame n is the (n+1)-th drawn.
    if (c.framesPresented > 0) pageFrameDone(int(c.framesPresented - 1), webGlTakeDrawCount());
    ++c.framesPresented;
    pageNextFrame();
    return TRUE;
}

BOOL WINAPI PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    // The page's input arrived while the program waited for the frame (SwapBuffers).
    return windowShared::peekMessage(msg, window, filterMin, filterMax, remove);
}
