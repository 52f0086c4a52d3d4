#include "Frame.h"

#include "Background.h"
#include "Effect.h"
#include "Globals.h"
#include "TextLines.h"
#include "Timer.h"
#include "win32.h"

// After win32.h: gl.h keeps the APIENTRY that win32.h defines.
#include <GL/gl.h>

void drawFrame(Effect* metaballs) {
    // 1. Clear, base frame, frame count, the two pictures.
    drawBackground();

    // 2-8. The metaballs: the environment map bound with sphere-map generation on,
    // turned one degree per frame drawn about z, advanced by the last frame's delta.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(environmentTexture));
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glPushMatrix();
    glRotatef(static_cast<float>(frameCount), 0.0f, 0.0f, 1.0f);
    metaballs->update(timer->delta, 0.1f);
    glPopMatrix();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);

    // 9. The two text lines over the rest.
    drawTextLines();
}
