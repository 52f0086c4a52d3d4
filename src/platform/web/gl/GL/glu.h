// GLU for the web build: emscripten's glu.h, with gluPerspective through our GL
// layer (which must end a pending batch before the matrix changes).
#pragma once

#include <GL/gl.h>
#include_next <GL/glu.h>

#ifndef WEB_GL_LAYER_NO_MACROS
#ifdef __cplusplus
extern "C"
#endif
void webGluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
#define gluPerspective webGluPerspective
#endif
