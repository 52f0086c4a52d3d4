# The Linux backend's libraries, every one found with pkg-config (Debian's
# packages: debian-packages beside this file). What the tools and the tests need
# besides is found by cmake/ToolDependencies.cmake.
find_package(PkgConfig REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
pkg_check_modules(XMP REQUIRED IMPORTED_TARGET libxmp)
# Xlib, for the one thing SDL does not do right on X11 (window_title_linux.cpp).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

# OpenGL headers without a library: portable drawing code compiles against these,
# and each executable links one implementation (libGL + GLU, the offscreen
# context's EGL + libOpenGL + GLU, or the recording stand-in of src/platform/scripted).
add_library(gl_headers INTERFACE)
add_library(intro::gl_headers ALIAS gl_headers)
target_include_directories(gl_headers INTERFACE ${GL_INCLUDE_DIRS} ${GLU_INCLUDE_DIRS})
add_library(gl_real INTERFACE)
add_library(intro::gl_real ALIAS gl_real)
target_link_libraries(gl_real INTERFACE PkgConfig::GL PkgConfig::GLU)
