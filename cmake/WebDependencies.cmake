# The web build's libraries (emcmake cmake, scripts/build-web.sh): OpenGL, GLU and
# the browser's libraries come from emscripten itself, and libxmp from a build of
# its own (src/platform/web/CMakeLists.txt); it builds the intro alone.

# Our GL layer's gl.h and glu.h come before emscripten's: the drawing code
# includes <GL/gl.h> unchanged and reaches the layer (src/platform/web/gl).
add_library(gl_headers INTERFACE)
add_library(intro::gl_headers ALIAS gl_headers)
target_include_directories(gl_headers INTERFACE ${CMAKE_SOURCE_DIR}/src/platform/web/gl)
# emscripten's immediate-mode OpenGL over WebGL 1, with GLU's matrix calls.
add_library(gl_real INTERFACE)
add_library(intro::gl_real ALIAS gl_real)
target_link_options(gl_real INTERFACE "SHELL:-s LEGACY_GL_EMULATION=1")
