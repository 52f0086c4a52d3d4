# The web build's libraries (emcmake cmake, scripts/build-web.sh): OpenGL, GLU and
# the browser's libraries come from emscripten itself, and libxmp from a build of
# its own (CMakeLists.txt beside this file); it builds the intro alone.

# Our GL layer's gl.h and glu.h come before emscripten's: the drawing code
# includes <GL/gl.h> unchanged and reaches the layer (gl/ beside this file).
add_library(gl_headers INTERFACE)
add_library(intro::gl_headers ALIAS gl_headers)
target_include_directories(gl_headers INTERFACE ${CMAKE_CURRENT_LIST_DIR}/gl)
# emscripten's immediate-mode OpenGL over WebGL 1, with GLU's matrix calls.
add_library(gl_real INTERFACE)
add_library(intro::gl_real ALIAS gl_real)
target_link_options(gl_real INTERFACE "SHELL:-s LEGACY_GL_EMULATION=1")
