// GLServer's textures and bitmap font: createTexture, loadFont, drawText.
//
// The font picture is a 256 x 128 grid of 16 x 16 glyph cells, 16 columns by 8 rows,
// holding the character codes 32 to 159 in order from the top-left cell. Needs the
// GL context that open() made current; main thread only.
#include <GL/gl.h>

#include <cstring>

#include "GLServer.h"
#include "Image.h"
#include "ImageLoader.h"
#include "Log.h"

namespace {

// The advance and the glyph size, in modelview units (the float nearest to 0.3).
constexpr float kGlyphSize = 0.3f;

// One texel of the font picture as a texture coordinate: 1/256 across, 1/128 up.
constexpr float kTexelS = 0.00390625f;
constexpr float kTexelT = 0.0078125f;

}  // namespace

int GLServer::createTexture(const uint8_t* pixels, int width, int height, int bitsPerPixel,
                            int skipParameters) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);

    // The name is generated and bound before the depth is looked at, so an
    // unsupported depth still leaves a (never filled) texture bound.
    switch (bitsPerPixel / 8) {  // truncating division: 12 bits count as 1 byte
        case 3:
            glTexImage2D(GL_TEXTURE_2D, 0, 3, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
            break;
        case 4:
            glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            break;
        case 1:
            glTexImage2D(GL_TEXTURE_2D, 0, 1, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                         pixels);
            break;
        default:
            return -1;
    }

    if (skipParameters == 0) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return static_cast<int>(name);
}

void GLServer::loadFont(int resourceId, const char* resourceType) {
    ImageLoader loader;
    // The Image is kept for the rest of the run, as every picture of the intro is.
    Image* font = loader.load(resourceId, resourceType);
    if (!font) {
        // The font is embedded, so this is a damaged build; the intro runs on and
        // drawText draws nothing.
        LOG_WARNING("font: the picture could not be loaded; text is not drawn");
        fontTexture = -1;
        return;
    }
    Server* server = this;
    fontTexture = server->createTexture(font->pixels, font->width, font->height,
                                        font->bitsPerPixel, 0);
}

void GLServer::drawText(const char* text) {
    // Without a font texture (loadFont failed) the quads would come out as solid
    // blocks; draw nothing instead. GL never hands out the name 0.
    if (fontTexture <= 0) return;

    const size_t length = std::strlen(text);

    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(fontTexture));
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Additive: the glyph's luminance, scaled by the current colour and alpha, is added.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);

    float x = 0.0f;
    for (size_t i = 0; i < length; ++i) {
        // Codes outside 32..159 fall outside the grid: their coordinates leave 0..1
        // and, as the texture repeats, sample some other cell.
        const int c = static_cast<unsigned char>(text[i]) - 32;
        const int row = static_cast<int>(c * 0.0625);  // truncates toward zero
        const int column = c - 16 * row;

        // Rows are counted from the top of the picture; t runs up from its bottom.
        const float s0 = static_cast<float>(16 * column) * kTexelS;
        const float s1 = static_cast<float>(16 * (column + 1)) * kTexelS;
        const float t0 = static_cast<float>(16 * (7 - row)) * kTexelT;
        const float t1 = static_cast<float>(16 * (8 - row)) * kTexelT;

        glBegin(GL_QUADS);
        glTexCoord2f(s0, t0);
        glVertex2f(x, 0.0f);
        glTexCoord2f(s1, t0);
        glVertex2f(x + kGlyphSize, 0.0f);
        glTexCoord2f(s1, t1);
        glVertex2f(x + kGlyphSize, kGlyphSize);
        glTexCoord2f(s0, t1);
        glVertex2f(x, kGlyphSize);
        glEnd();

        x = x + kGlyphSize;
    }

    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}
