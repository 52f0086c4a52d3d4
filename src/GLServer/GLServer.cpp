// GLServer: the Server on OpenGL with a Win32 window. The texture and font
// operations live in GLServerText.cpp.
#include "GLServer.h"

#include <new>

#include "GLWindow.h"
#include "Log.h"
#include "OptionsDialog.h"

// The mode before any dialog result is the window object's default, so that a
// caller reading the size without a dialog behind it sees the window it gets.
GLServer::GLServer()
    : log(new Log(nullptr)), glw(nullptr), fontTexture(0), fullscreen(false), width(640), height(480) {}

GLServer::~GLServer() {
    logMessage("Shutting down GLServer .....");
    delete glw;
    glw = nullptr;
    delete log;
    log = nullptr;
}

int GLServer::getWidth() { return width; }

int GLServer::getHeight() { return height; }

void GLServer::setMode(int newWidth, int newHeight, int colorBits) {
    QOV_ASSERT(glw);
    glw->setMode(newWidth, newHeight, colorBits);
}

void GLServer::createWindow() {
    glw = new (std::nothrow) GLWindow(this);
    QOV_ASSERT(glw);
}

// The options dialog, then the window; after each failed creation the dialog is
// shown again, until a window is up or the user cancels. When the dialog cannot
// be shown, the window is made with the mode the window object holds; if that
// fails too, asking again could only repeat both failures, so open gives up.
bool GLServer::open() {
    QOV_ASSERT(glw);
    for (;;) {
        const OptionsResult shown = showOptionsDialog();
        if (shown.ending == OptionsEnding::Cancelled) {
            glw->done = true;
            return false;
        }
        if (shown.ending == OptionsEnding::Chosen) applyMode(shown.mode);
        if (glw->create()) return true;
        if (shown.ending == OptionsEnding::NotShown) return false;
    }
}

// The chosen size is the window's and this server's (getWidth, getHeight);
// fullscreen is this server's, the colour and stencil bits the window's.
void GLServer::applyMode(const DisplayChoice& mode) {
    fullscreen = mode.fullscreen;
    width = mode.width;
    height = mode.height;
    glw->width = mode.width;
    glw->height = mode.height;
    glw->colorBits = mode.colorBits;
    glw->stencilBits = mode.stencilBits;
}

bool GLServer::update() {
    QOV_ASSERT(glw);
    return glw->pumpMessages();
}

void GLServer::reserved1(uint32_t, uint32_t, uint32_t) {}

void GLServer::reserved2() {}

void GLServer::reserved3() {}

void GLServer::reserved4() {}
