# The Linux build's libraries, every one found with pkg-config; see README for the
# Debian packages. The other backends name their own file
# (src/platform/Backends.cmake: INTRO_DEPENDENCIES).
find_package(PkgConfig REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
pkg_check_modules(XMP REQUIRED IMPORTED_TARGET libxmp)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
# Xlib, for the one thing SDL does not do right on X11 (src/platform/linux/x11_title.cpp).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

# Optional: only tests, benchmarks and asset generators use these.
# Offscreen drawing (src/offscreen): libEGL and libOpenGL, both glvnd's.
pkg_check_modules(EGL IMPORTED_TARGET egl)
pkg_check_modules(OPENGL IMPORTED_TARGET opengl)
pkg_check_modules(GTEST IMPORTED_TARGET gtest)
pkg_check_modules(GMOCK IMPORTED_TARGET gmock)
pkg_check_modules(GTEST_MAIN IMPORTED_TARGET gtest_main)
pkg_check_modules(BENCHMARK IMPORTED_TARGET benchmark)
pkg_check_modules(OPENJP2 IMPORTED_TARGET libopenjp2)
pkg_check_modules(JPEG IMPORTED_TARGET libjpeg)
pkg_check_modules(FREETYPE IMPORTED_TARGET freetype2)

# OpenGL headers without a library: portable drawing code compiles against these,
# and each executable links one implementation (libGL + GLU, the offscreen
# context's EGL + libOpenGL + GLU, or the recording stand-in of src/platform/scripted).
add_library(gl_headers INTERFACE)
add_library(intro::gl_headers ALIAS gl_headers)
target_include_directories(gl_headers INTERFACE ${GL_INCLUDE_DIRS} ${GLU_INCLUDE_DIRS})
add_library(gl_real INTERFACE)
add_library(intro::gl_real ALIAS gl_real)
target_link_libraries(gl_real INTERFACE PkgConfig::GL PkgConfig::GLU)
