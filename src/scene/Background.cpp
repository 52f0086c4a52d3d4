#include "Background.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "Globals.h"

namespace {

// One corner of a background quad: a double-precision texture coordinate and a
// single-precision vertex in the plane z = 0 of the base frame.
struct Corner {
    double s, t;
    float x, y;
};

// Counter-clockwise from the lower left. t runs from 0.01 to 0.99, so the outermost
// hundredth of each picture at the bottom and top is not shown; the pictures meet
// at x = 0.
constexpr Corner kLeftQuad[4] = {
    {0, 0.01, -1.38f, -0.65f},
    {1, 0.01, 0.0f, -0.65f},
    {1, 0.99, 0.0f, 0.65f},
    {0, 0.99, -1.38f, 0.65f},
};
constexpr Corner kRightQuad[4] = {
    {0, 0.01, 0.0f, -0.65f},
    {1, 0.01, 1.38f, -0.65f},
    {1, 0.99, 1.38f, 0.65f},
    {0, 0.99, 0.0f, 0.65f},
};

void drawQuad(int texture, const Corner (&corners)[4]) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glBegin(GL_QUADS);
    for (const Corner& corner : corners) {
        glTexCoord2d(corner.s, corner.t);
        glVertex2f(corner.x, corner.y);
    }
    glEnd();
}

}  // namespace

void setupProjection(int width, int height) {
    if (height == 0) height = 1;

    glViewport(0, 0, width, height);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The near plane is the single-precision 0.1 widened to double.
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height),
                   static_cast<double>(0.1f), 500.0);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Blending stays off; drawText sets its own function around each string.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_TEXTURE_2D);

    // The metaballs' environment map; the frame loop switches generation off after
    // them and on again before them.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

void drawBackground() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -2.5f);

    // Wraps instead of overflowing (signed overflow would be undefined) after 2^31
    // frames, weeks of running.
    frameCount = static_cast<int>(static_cast<unsigned>(frameCount) + 1u);

    // No colour is set: the current colour has red, green and blue at 1 here (the GL
    // default, later the text lines' last colour) and blending is off.
    drawQuad(backgroundLeftTexture, kLeftQuad);
    drawQuad(backgroundRightTexture, kRightQuad);
}
