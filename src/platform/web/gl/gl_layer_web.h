// Our GL layer over emscripten's legacy GL emulation (immediate mode on WebGL 1).
//
// The emulation draws glBegin/glEnd, normals, colours, blending and the matrix
// stacks, but lacks three things the intro uses, which the layer provides:
//   glTexGeni       GL_SPHERE_MAP for GL_S and GL_T: while GL_TEXTURE_GEN_S and
//                   GL_TEXTURE_GEN_T are enabled, every vertex gets the texture
//                   coordinates OpenGL 1.1 defines for a sphere map (sphere_map.h),
//                   from the current normal and the model-view matrix of its
//                   glBegin. Other modes are recorded and not generated.
//                   The program's own glTexCoord calls are dropped meanwhile:
//                   the generated coordinates replace them, as in OpenGL.
//   glTexImage2D    the legacy internal formats 1 to 4 (component counts) become
//                   GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB and GL_RGBA; WebGL 1
//                   wants the internal format equal to the data's, so a count that
//                   differs from the data's format takes the data's.
//   glTexCoord2d    as glTexCoord2f.
// and leaves out what WebGL does by itself: glShadeModel (vertices are always
// interpolated, as with GL_SMOOTH) and the perspective-correction hint.
//
// Batching: the emulation turns every glBegin/glEnd into a draw call of its own,
// and the metaballs draw one triangle batch per crossed grid cell (hundreds a
// frame), the text one quad batch per character. Consecutive batches of one mode
// of independent primitives (GL_TRIANGLES, GL_QUADS, GL_LINES, GL_POINTS) are
// joined: glEnd of such a batch is held back, and a following glBegin of the same
// mode continues it; any other call ends it first. glColor calls that repeat the current colour are dropped
// (the emulation cannot take a colour change after a primitive's first vertex,
// and a repeated colour changes nothing). The pixels are the same as unbatched.
// webGlSetBatching(false) draws every batch on its own (for comparisons).
//
// Every GL call of the program goes through the layer (the macros below), so that
// a held-back batch always ends before anything that could depend on it.
// webGlFlush() ends it explicitly (the buffer swap calls it). Main thread only.
#pragma once

// The GL types; through our gl.h, which includes this header after emscripten's.
#include <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

void webGlSetBatching(int enabled);
void webGlFlush(void);
// Draw calls issued since the last call (each glEnd that reached the emulation).
unsigned webGlTakeDrawCount(void);

void webGlBegin(GLenum mode);
void webGlEnd(void);
void webGlVertex2f(GLfloat x, GLfloat y);
void webGlVertex3f(GLfloat x, GLfloat y, GLfloat z);
void webGlNormal3f(GLfloat x, GLfloat y, GLfloat z);
void webGlColor3f(GLfloat r, GLfloat g, GLfloat b);
void webGlColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void webGlTexCoord2f(GLfloat s, GLfloat t);
void webGlTexCoord2d(GLdouble s, GLdouble t);
void webGlTexGeni(GLenum coord, GLenum name, GLint param);
void webGlEnable(GLenum cap);
void webGlDisable(GLenum cap);
void webGlTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                     GLint border, GLenum format, GLenum type, const void* pixels);
void webGlTexParameteri(GLenum target, GLenum name, GLint param);
void webGlGenTextures(GLsizei count, GLuint* names);
void webGlBindTexture(GLenum target, GLuint texture);
void webGlBlendFunc(GLenum source, GLenum destination);
void webGlClear(GLbitfield mask);
void webGlClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void webGlClearDepth(GLdouble depth);
void webGlDepthFunc(GLenum func);
void webGlHint(GLenum target, GLenum mode);
void webGlShadeModel(GLenum mode);
void webGlViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void webGlMatrixMode(GLenum mode);
void webGlLoadIdentity(void);
void webGlPushMatrix(void);
void webGlPopMatrix(void);
void webGlTranslatef(GLfloat x, GLfloat y, GLfloat z);
void webGlRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);

#ifdef __cplusplus
}
#endif

#ifndef WEB_GL_LAYER_NO_MACROS
#define glBegin webGlBegin
#define glEnd webGlEnd
#define glVertex2f webGlVertex2f
#define glVertex3f webGlVertex3f
#define glNormal3f webGlNormal3f
#define glColor3f webGlColor3f
#define glColor4f webGlColor4f
#define glTexCoord2f webGlTexCoord2f
#define glTexCoord2d webGlTexCoord2d
#define glTexGeni webGlTexGeni
#define glEnable webGlEnable
#define glDisable webGlDisable
#define glTexImage2D webGlTexImage2D
#define glTexParameteri webGlTexParameteri
#define glGenTextures webGlGenTextures
#define glBindTexture webGlBindTexture
#define glBlendFunc webGlBlendFunc
#define glClear webGlClear
#define glClearColor webGlClearColor
#define glClearDepth webGlClearDepth
#define glDepthFunc webGlDepthFunc
#define glHint webGlHint
#define glShadeModel webGlShadeModel
#define glViewport webGlViewport
#define glMatrixMode webGlMatrixMode
#define glLoadIdentity webGlLoadIdentity
#define glPushMatrix webGlPushMatrix
#define glPopMatrix webGlPopMatrix
#define glTranslatef webGlTranslatef
#define glRotatef webGlRotatef
#endif
