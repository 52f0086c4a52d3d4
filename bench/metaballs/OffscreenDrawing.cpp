// Real drawing offscreen (EGL, llvmpipe) at 640 x 480 (the intro's first mode): the intro's
// projection, its base frame and the metaballs' render state (a bound sphere map,
// texture generation on, the rotation by the frame number), with the read-back so that
// rasterising is counted. With METABALLS_PNG set, the last frame is written there as
// a PNG to look at.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchDrawing.h"
#include "OffscreenContext.h"
#include "PngFrame.h"

namespace {

std::unique_ptr<offscreen::Context> context;

// A stand-in environment map: a smooth 256 x 256 colour pattern with a bright band,
// enough to show the sphere mapping.
void makeEnvironmentTexture() {
    const int size = 256;
    std::vector<unsigned char> pixels(size * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            unsigned char* p = &pixels[(y * size + x) * 3];
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = static_cast<unsigned char>((y > 110 && y < 140) ? 255 : 96);
        }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
}

}  // namespace

bool startDrawing() {
    context = std::make_unique<offscreen::Context>(640, 480);
    if (!context->ok()) {
        std::fprintf(stderr, "metaballs_offscreen_bench: %s\n", context->error().c_str());
        return false;
    }
    std::fprintf(stderr, "renderer: %s\n", context->renderer().c_str());
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 640.0 / 480.0, 0.1, 500.0);
    glMatrixMode(GL_MODELVIEW);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_TEXTURE_2D);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    makeEnvironmentTexture();
    return true;
}

void beginFrame(int frame) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -2.5f);
    glRotatef(static_cast<float>(frame), 0.0f, 0.0f, 1.0f);
}

void endFrame() { context->finish(); }

void stopDrawing() {
    if (const char* path = std::getenv("METABALLS_PNG")) {
        std::string error;
        if (capture::writePngFrame(path, context->width(), context->height(), context->pixels(),
                                   &error))
            std::fprintf(stderr, "last frame written to %s\n", path);
        else
            std::fprintf(stderr, "metaballs_offscreen_bench: %s: %s\n", path, error.c_str());
    }
    context.reset();
}
