# The libraries of the tools, the tests, the benchmarks and the asset generators,
# which a build of the native tools makes whatever its backend
# (src/platform/Backends.cmake: INTRO_BUILDS_NATIVE_TOOLS), every one found with
# pkg-config. The backend's own libraries are found first, by its
# Dependencies.cmake; libxmp and GLU are looked up here only when it did not.
find_package(PkgConfig REQUIRED)

pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
# The capture tool's music and the sound tests read modules through libxmp; the
# offscreen context draws through GLU.
if(NOT TARGET PkgConfig::XMP)
  pkg_check_modules(XMP REQUIRED IMPORTED_TARGET libxmp)
endif()
if(NOT TARGET PkgConfig::GLU)
  pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
endif()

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
