# The libraries of the Windows build (MinGW-w64): the system's own (opengl32,
# glu32, winmm, from MinGW's import libraries) and the static libxmp and
# GoogleTest that scripts/build-windows.sh cross-builds into INTRO_WINDOWS_DEPS.
# They get the same target names as the Linux build's pkg-config targets, so the
# rest of the build names them one way.
find_path(XMP_INCLUDE_DIR xmp.h)
find_library(XMP_LIBRARY NAMES libxmp.a xmp)
if(NOT XMP_INCLUDE_DIR OR NOT XMP_LIBRARY)
  message(FATAL_ERROR "No libxmp for ${CMAKE_SYSTEM_PROCESSOR} Windows under INTRO_WINDOWS_DEPS="
                      "'${INTRO_WINDOWS_DEPS}': run scripts/build-windows.sh, which builds it there")
endif()
add_library(PkgConfig::XMP INTERFACE IMPORTED)
# BUILDING_STATIC (libxmp 4.5) or LIBXMP_STATIC (4.6): xmp.h declares the
# functions without dllimport.
set_target_properties(PkgConfig::XMP PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${XMP_INCLUDE_DIR}"
  INTERFACE_COMPILE_DEFINITIONS "BUILDING_STATIC;LIBXMP_STATIC"
  INTERFACE_LINK_LIBRARIES "${XMP_LIBRARY}")

# GoogleTest: optional, as on Linux (only the tests need it).
find_path(GTEST_INCLUDE_DIR gtest/gtest.h)
foreach(part gtest gtest_main gmock)
  string(TOUPPER "${part}" name)
  find_library(${name}_LIBRARY NAMES lib${part}.a ${part})
  if(GTEST_INCLUDE_DIR AND ${name}_LIBRARY)
    set(${name}_FOUND 1)
    add_library(PkgConfig::${name} INTERFACE IMPORTED)
    set_target_properties(PkgConfig::${name} PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES "${GTEST_INCLUDE_DIR}"
      INTERFACE_LINK_LIBRARIES "${${name}_LIBRARY}")
  endif()
endforeach()

# OpenGL: MinGW's headers and the system's opengl32.dll and glu32.dll.
add_library(gl_headers INTERFACE)
add_library(intro::gl_headers ALIAS gl_headers)
add_library(gl_real INTERFACE)
add_library(intro::gl_real ALIAS gl_real)
target_link_libraries(gl_real INTERFACE opengl32 glu32)
