// OpenGL 1.1 for the web build: emscripten's own gl.h, then our layer over the
// gaps of its legacy GL emulation. This folder comes first on the include path of
// every target that draws, so the drawing code includes <GL/gl.h> unchanged and
// reaches the layer (gl_layer_web.h says what each call does).
#pragma once

#include_next <GL/gl.h>

#include "gl_layer_web.h"
