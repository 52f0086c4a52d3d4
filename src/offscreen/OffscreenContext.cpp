#include "OffscreenContext.h"

// No X11 types in EGL's headers: this context has no window.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstring>
#include <set>

#include <dlfcn.h>
#include <link.h>

namespace offscreen {

namespace {

// The frame's format: the one OSMesa gave the capture tool and the tests before,
// so that their frames stay the same.
constexpr EGLint kColourBits = 8;
constexpr EGLint kDepthBits = 24;
constexpr EGLint kStencilBits = 8;

// Mesa marks its software renderer's device with this device extension.
constexpr char kSoftwareDevice[] = "EGL_MESA_device_software";
// What brings the software device, for the messages.
constexpr char kMesaEgl[] = ": is Mesa's EGL (Debian: libegl-mesa0) installed?";

const char* eglErrorName(EGLint code) {
    static const struct {
        EGLint code;
        const char* name;
    } names[] = {
        {EGL_NOT_INITIALIZED, "EGL_NOT_INITIALIZED"},
        {EGL_BAD_ACCESS, "EGL_BAD_ACCESS"},
        {EGL_BAD_ALLOC, "EGL_BAD_ALLOC"},
        {EGL_BAD_ATTRIBUTE, "EGL_BAD_ATTRIBUTE"},
        {EGL_BAD_CONFIG, "EGL_BAD_CONFIG"},
        {EGL_BAD_CONTEXT, "EGL_BAD_CONTEXT"},
        {EGL_BAD_DISPLAY, "EGL_BAD_DISPLAY"},
        {EGL_BAD_MATCH, "EGL_BAD_MATCH"},
        {EGL_BAD_PARAMETER, "EGL_BAD_PARAMETER"},
        {EGL_BAD_SURFACE, "EGL_BAD_SURFACE"},
    };
    for (const auto& entry : names) {
        if (entry.code == code) return entry.name;
    }
    return "an EGL error";
}

std::string eglFailure(const std::string& call) {
    return call + " failed (" + eglErrorName(eglGetError()) + ")";
}

// Whether a space-separated extension list holds `name` as a whole word.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == '\0' || p[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

// The EGL display of Mesa's software renderer, chosen among libEGL's devices by
// name rather than by whatever the machine's first device is: the frames must be
// llvmpipe's on every machine, with or without a GPU, and need no X server.
EGLDisplay softwareDisplay(std::string* error) {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(client, "EGL_EXT_device_enumeration") ||
        !hasExtension(client, "EGL_EXT_platform_device")) {
        *error = std::string("libEGL cannot list devices (no EGL_EXT_device_enumeration and ") +
                 "EGL_EXT_platform_device)" + kMesaEgl;
        return EGL_NO_DISPLAY;
    }
    const auto queryDevices =
        reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    const auto deviceString = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(
        eglGetProcAddress("eglQueryDeviceStringEXT"));
    const auto platformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!queryDevices || !deviceString || !platformDisplay) {
        *error =
            "libEGL lacks eglQueryDevicesEXT, eglQueryDeviceStringEXT or eglGetPlatformDisplayEXT";
        return EGL_NO_DISPLAY;
    }
    EGLint count = 0;
    if (!queryDevices(0, nullptr, &count)) {
        *error = eglFailure("eglQueryDevicesEXT");
        return EGL_NO_DISPLAY;
    }
    std::vector<EGLDeviceEXT> devices(static_cast<size_t>(count));
    if (count > 0 && !queryDevices(count, devices.data(), &count)) {
        *error = eglFailure("eglQueryDevicesEXT");
        return EGL_NO_DISPLAY;
    }
    devices.resize(static_cast<size_t>(count));
    for (const EGLDeviceEXT device : devices) {
        if (!hasExtension(deviceString(device, EGL_EXTENSIONS), kSoftwareDevice)) continue;
        const EGLDisplay display = platformDisplay(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
        if (display == EGL_NO_DISPLAY) {
            *error = eglFailure("eglGetPlatformDisplayEXT of the software device");
        }
        return display;
    }
    *error = "none of libEGL's " + std::to_string(count) +
             " devices is Mesa's software renderer (" + kSoftwareDevice + ")" + kMesaEgl;
    return EGL_NO_DISPLAY;
}

// The shared objects loaded in the process, by path.
std::set<std::string> loadedObjects() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && info->dlpi_name[0]) {
                static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            }
            return 0;
        },
        &names);
    return names;
}

// Keeps what Mesa loaded for the display (its driver, LLVM) loaded after
// eglTerminate, until the process ends: what the driver still holds after it stays
// reachable from the driver's own data, instead of showing in LeakSanitizer's
// report as blocks of a module no longer there (which no suppression can name);
// and the next context does not load it all again.
void keepLoaded(const std::set<std::string>& before) {
    for (const std::string& name : loadedObjects()) {
        if (before.count(name)) continue;
        // A reference of our own that is never closed; NOLOAD: no new object.
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

// The display is shared by the contexts alive at a time and ended with the last.
struct SharedDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    int users = 0;
};

SharedDisplay& shared() {
    static SharedDisplay state;
    return state;
}

bool acquireDisplay(std::string* error) {
    SharedDisplay& state = shared();
    if (state.users == 0) {
        const std::set<std::string> before = loadedObjects();
        const EGLDisplay display = softwareDisplay(error);
        if (display == EGL_NO_DISPLAY) return false;
        const bool initialised = eglInitialize(display, nullptr, nullptr);
        keepLoaded(before);
        if (!initialised) {
            *error = eglFailure("eglInitialize of the software device") +
                     ": is Mesa's llvmpipe driver (Debian: libgl1-mesa-dri) installed?";
            return false;
        }
        state.display = display;
    }
    ++state.users;
    return true;
}

void releaseDisplay() {
    SharedDisplay& state = shared();
    if (--state.users > 0) return;
    eglTerminate(state.display);
    // Frees this thread's EGL state too; the intro's own windows use GLX, not EGL.
    eglReleaseThread();
    state.display = EGL_NO_DISPLAY;
}

bool configHas(EGLDisplay display, EGLConfig config, EGLint attribute, EGLint value) {
    EGLint actual = -1;
    return eglGetConfigAttrib(display, config, attribute, &actual) && actual == value;
}

// The config of exactly the frame's format (eglChooseConfig also offers larger ones).
bool chooseConfig(EGLDisplay display, EGLConfig* chosen) {
    // clang-format off
    const EGLint wanted[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_COLOR_BUFFER_TYPE, EGL_RGB_BUFFER,
        EGL_RED_SIZE, kColourBits, EGL_GREEN_SIZE, kColourBits,
        EGL_BLUE_SIZE, kColourBits, EGL_ALPHA_SIZE, kColourBits,
        EGL_DEPTH_SIZE, kDepthBits, EGL_STENCIL_SIZE, kStencilBits,
        EGL_SAMPLE_BUFFERS, 0,
        EGL_NONE};
    // clang-format on
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0) return false;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    if (!eglChooseConfig(display, wanted, configs.data(), count, &count)) return false;
    for (EGLint i = 0; i < count; ++i) {
        const EGLConfig config = configs[static_cast<size_t>(i)];
        if (configHas(display, config, EGL_RED_SIZE, kColourBits) &&
            configHas(display, config, EGL_GREEN_SIZE, kColourBits) &&
            configHas(display, config, EGL_BLUE_SIZE, kColourBits) &&
            configHas(display, config, EGL_ALPHA_SIZE, kColourBits) &&
            configHas(display, config, EGL_DEPTH_SIZE, kDepthBits) &&
            configHas(display, config, EGL_STENCIL_SIZE, kStencilBits) &&
            configHas(display, config, EGL_SAMPLES, 0)) {
            *chosen = config;
            return true;
        }
    }
    return false;
}

}  // namespace

Context::Context(int width, int height)
    : width_(width),
      height_(height),
      buffer_(),
      error_(),
      holdsDisplay_(false),
      surface_(nullptr),
      context_(nullptr) {
    if (width <= 0 || height <= 0) {
        fail("the size must be at least 1 x 1 pixels");
        return;
    }
    buffer_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (create()) makeCurrent();
}

bool Context::create() {
    std::string why;
    holdsDisplay_ = acquireDisplay(&why);
    if (!holdsDisplay_) {
        fail(why);
        return false;
    }
    const EGLDisplay display = shared().display;
    EGLConfig config = nullptr;
    if (!chooseConfig(display, &config)) {
        fail("the software renderer offers no pbuffer config for OpenGL with 8-bit RGBA, a " +
             std::to_string(kDepthBits) + "-bit depth and an " + std::to_string(kStencilBits) +
             "-bit stencil buffer");
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        fail(eglFailure("eglBindAPI(EGL_OPENGL_API)") +
             ": the software renderer has no desktop OpenGL");
        return false;
    }
    // No version and no profile asked for: EGL then gives a context that runs
    // OpenGL 1.0 programs, which Mesa makes its compatibility profile.
    const EGLint contextAttributes[] = {EGL_NONE};
    context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) {
        context_ = nullptr;
        fail(eglFailure("eglCreateContext (OpenGL, compatibility)"));
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width_, EGL_HEIGHT, height_, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface_ == EGL_NO_SURFACE) {
        surface_ = nullptr;
        fail(eglFailure("eglCreatePbufferSurface " + std::to_string(width_) + " x " +
                        std::to_string(height_)));
        return false;
    }
    return true;
}

Context::~Context() {
    if (holdsDisplay_) {
        const EGLDisplay display = shared().display;
        if (context_ && eglGetCurrentContext() == context_) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        if (surface_) eglDestroySurface(display, surface_);
        if (context_) eglDestroyContext(display, context_);
        releaseDisplay();
    }
}

void Context::fail(const std::string& what) {
    if (error_.empty()) error_ = "no offscreen OpenGL context: " + what;
}

bool Context::makeCurrent() {
    if (!surface_ || !context_) return false;
    // The API is the calling thread's state: bind ours again in case another
    // EGL user bound OpenGL ES since.
    if (!eglBindAPI(EGL_OPENGL_API) ||
        !eglMakeCurrent(shared().display, surface_, surface_, context_)) {
        fail(eglFailure("eglMakeCurrent"));
        return false;
    }
    return true;
}

void Context::finish() {
    if (!ok()) return;
    // Rows packed tight, whatever the drawing code set; its own state is kept.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, buffer_.data());
    glPopClientAttrib();
}

Rgba Context::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgba{0, 0, 0, 0};
    const uint8_t* p = &buffer_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

std::string Context::renderer() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

}  // namespace offscreen
