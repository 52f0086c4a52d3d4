#include "Frame.h"

#include "Background.h"
#include "Effect.h"
#include "GLServer.h"
#include "Globals.h"
#include "Image.h"
#include "ImageLoader.h"
#include "TextLines.h"
#include "Timer.h"
#include "win32.h"

// After win32.h: gl.h keeps the APIENTRY that win32.h defines.
#include <GL/gl.h>

namespace {

// The decoded pictures behind the three textures, kept for the rest of the run.
Image* scenePictures[3] = {};

// Picture `id` of type "images" as a new texture; -1 when it cannot be loaded.
int loadPictureTexture(ImageLoader& loader, int id, Image*& kept) {
    kept = loader.load(id, "images");
    if (!kept) return -1;
    return gfx->createTexture(kept->pixels, kept->width, kept->height, kept->bitsPerPixel, 0);
}

}  // namespace

int loadScenePictures() {
    ImageLoader loader;
    backgroundLeftTexture = loadPictureTexture(loader, 186, scenePictures[0]);
    backgroundRightTexture = loadPictureTexture(loader, 187, scenePictures[1]);
    environmentTexture = loadPictureTexture(loader, 190, scenePictures[2]);
    gfx->loadFont(189, "images");

    if (backgroundLeftTexture < 0) return 186;
    if (backgroundRightTexture < 0) return 187;
    if (environmentTexture < 0) return 190;
    if (static_cast<GLServer*>(gfx)->fontTexture <= 0) return 189;
    return 0;
}

void drawFrame(Effect* metaballs) {
    // Clears, resets the modelview, counts the frame and draws the two pictures; the
    // modelview stays translated for the rest of the frame.
    drawBackground();

    // The metaballs: the environment map bound with sphere-map generation on,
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

    // The two text lines over the rest.
    drawTextLines();
}
