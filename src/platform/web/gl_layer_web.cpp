// Our GL layer over emscripten's legacy GL emulation (see gl/gl_layer_web.h).
#define WEB_GL_LAYER_NO_MACROS
#include <GL/gl.h>
#include <GL/glu.h>

#include "sphere_map.h"

namespace {

struct LayerState {
    bool batching = true;
    // The mode of a batch whose glEnd is held back, or 0 for none.
    GLenum pending = 0;
    // Inside glBegin/glEnd as the program sees it.
    bool inside = false;
    unsigned drawCalls = 0;

    // Texture coordinate generation: enabled per coordinate, sphere map or not.
    bool genS = false, genT = false;
    bool sphereS = false, sphereT = false;
    bool normalize = false;
    webgl::EyeTransform eye{};
    webgl::Vec3f normal{0.0f, 0.0f, 1.0f};  // the initial current normal

    // The colour last given to the emulation (unknown until the first call).
    bool colourKnown = false;
    GLfloat colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

LayerState& layer() {
    static LayerState state;
    return state;
}

bool generating(const LayerState& s) { return s.genS && s.genT && s.sphereS && s.sphereT; }

// Modes whose primitives stand each on its own, so that two batches of one of
// them drawn as one give the same primitives.
bool joinable(GLenum mode) {
    return mode == GL_TRIANGLES || mode == GL_QUADS || mode == GL_LINES || mode == GL_POINTS;
}

// Ends a held-back batch; every call that is not part of a batch comes here first.
void endPending() {
    LayerState& s = layer();
    if (!s.pending) return;
    s.pending = 0;
    glEnd();
    ++s.drawCalls;
}

void setColour(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    LayerState& s = layer();
    if (s.colourKnown && s.colour[0] == r && s.colour[1] == g && s.colour[2] == b && s.colour[3] == a)
        return;
    endPending();
    s.colourKnown = true;
    s.colour[0] = r;
    s.colour[1] = g;
    s.colour[2] = b;
    s.colour[3] = a;
    glColor4f(r, g, b, a);
}

void generateFor(float x, float y, float z) {
    LayerState& s = layer();
    if (!generating(s)) return;
    float u = 0.5f, v = 0.5f;
    webgl::sphereMapCoords(s.eye, {x, y, z}, s.normal, s.normalize, &u, &v);
    glTexCoord2f(u, v);
}

GLint internalFormatFor(GLint internalFormat, GLenum format) {
    GLenum byCount = 0;
    switch (internalFormat) {
        case 1: byCount = GL_LUMINANCE; break;
        case 2: byCount = GL_LUMINANCE_ALPHA; break;
        case 3: byCount = GL_RGB; break;
        case 4: byCount = GL_RGBA; break;
        default: return internalFormat;
    }
    return GLint(byCount == format ? byCount : format);
}

}  // namespace

extern "C" {

void webGlSetBatching(int enabled) {
    endPending();
    layer().batching = enabled != 0;
}

void webGlFlush(void) { endPending(); }

unsigned webGlTakeDrawCount(void) {
    const unsigned count = layer().drawCalls;
    layer().drawCalls = 0;
    return count;
}

void webGlBegin(GLenum mode) {
    LayerState& s = layer();
    s.inside = true;
    if (s.pending != 0 && mode == s.pending) return;  // the batch goes on
    endPending();
    if (generating(s)) {
        // The matrix cannot change inside glBegin/glEnd: read it once per batch.
        GLfloat modelView[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        s.eye = webgl::eyeTransformOf(modelView);
    }
    glBegin(mode);
    if (s.batching && joinable(mode)) s.pending = mode;
}

void webGlEnd(void) {
    LayerState& s = layer();
    s.inside = false;
    if (s.pending) return;  // held back until something else comes
    glEnd();
    ++s.drawCalls;
}

void webGlVertex2f(GLfloat x, GLfloat y) {
    generateFor(x, y, 0.0f);
    glVertex2f(x, y);
}

void webGlVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    generateFor(x, y, z);
    glVertex3f(x, y, z);
}

void webGlNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    layer().normal = {x, y, z};
    glNormal3f(x, y, z);
}

void webGlColor3f(GLfloat r, GLfloat g, GLfloat b) { setColour(r, g, b, 1.0f); }

void webGlColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { setColour(r, g, b, a); }

// While coordinates are generated they replace the program's own: passing both
// would give the vertex two coordinates, and the emulation, which lays out its
// vertices from the calls of a batch, would misplace every attribute after them.
void webGlTexCoord2f(GLfloat s, GLfloat t) {
    if (!generating(layer())) glTexCoord2f(s, t);
}

void webGlTexCoord2d(GLdouble s, GLdouble t) { webGlTexCoord2f(GLfloat(s), GLfloat(t)); }

void webGlTexGeni(GLenum coord, GLenum name, GLint param) {
    endPending();
    if (name != GL_TEXTURE_GEN_MODE) return;
    LayerState& s = layer();
    if (coord == GL_S) s.sphereS = param == GL_SPHERE_MAP;
    if (coord == GL_T) s.sphereT = param == GL_SPHERE_MAP;
}

void webGlEnable(GLenum cap) {
    endPending();
    LayerState& s = layer();
    // Texture coordinate generation is ours alone: WebGL has no such capability.
    if (cap == GL_TEXTURE_GEN_S) s.genS = true;
    else if (cap == GL_TEXTURE_GEN_T) s.genT = true;
    else if (cap == GL_NORMALIZE) s.normalize = true;
    else glEnable(cap);
}

void webGlDisable(GLenum cap) {
    endPending();
    LayerState& s = layer();
    if (cap == GL_TEXTURE_GEN_S) s.genS = false;
    else if (cap == GL_TEXTURE_GEN_T) s.genT = false;
    else if (cap == GL_NORMALIZE) s.normalize = false;
    else glDisable(cap);
}

void webGlTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                     GLint border, GLenum format, GLenum type, const void* pixels) {
    endPending();
    glTexImage2D(target, level, internalFormatFor(internalFormat, format), width, height, border,
                 format, type, pixels);
}

void webGlTexParameteri(GLenum target, GLenum name, GLint param) {
    endPending();
    glTexParameteri(target, name, param);
}

void webGlGenTextures(GLsizei count, GLuint* names) {
    endPending();
    glGenTextures(count, names);
}

void webGlBindTexture(GLenum target, GLuint texture) {
    endPending();
    glBindTexture(target, texture);
}

void webGlBlendFunc(GLenum source, GLenum destination) {
    endPending();
    glBlendFunc(source, destination);
}

void webGlClear(GLbitfield mask) {
    endPending();
    glClear(mask);
}

void webGlClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    endPending();
    glClearColor(r, g, b, a);
}

void webGlClearDepth(GLdouble depth) {
    endPending();
    glClearDepth(depth);
}

void webGlDepthFunc(GLenum func) {
    endPending();
    glDepthFunc(func);
}

// WebGL interpolates perspective-correctly always and knows no such hint.
void webGlHint(GLenum target, GLenum mode) {
    endPending();
    if (target != GL_PERSPECTIVE_CORRECTION_HINT) glHint(target, mode);
}

// WebGL interpolates between vertices, which is GL_SMOOTH; GL_FLAT is not drawn.
void webGlShadeModel(GLenum) { endPending(); }

void webGlViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    endPending();
    glViewport(x, y, width, height);
}

void webGlMatrixMode(GLenum mode) {
    endPending();
    glMatrixMode(mode);
}

void webGlLoadIdentity(void) {
    endPending();
    glLoadIdentity();
}

void webGlPushMatrix(void) {
    endPending();
    glPushMatrix();
}

void webGlPopMatrix(void) {
    endPending();
    glPopMatrix();
}

void webGlTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    endPending();
    glTranslatef(x, y, z);
}

void webGlRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    endPending();
    glRotatef(angle, x, y, z);
}

void webGluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    endPending();
    gluPerspective(fovy, aspect, zNear, zFar);
}

}  // extern "C"
