# The one place that knows the backends: INTRO_PLATFORM (declared with the other
# options in the top-level CMakeLists.txt) picks a branch, and the branch says
# what the rest of the build needs to know about the backend. It is read before
# the system libraries are looked up, because the backend's folder holds the
# file that looks them up. Every other file asks these names, never the
# backend's:
#
#   INTRO_BACKENDS              the backends there are; each is a folder here
#                               (src/platform/<backend>) and may have one of its
#                               tests (tests/platform/<backend>) and of its
#                               benchmarks (bench/<backend>)
#   platform_api_dir            the folder portable code finds "win32.h" and
#                               "modplayer.h" in: our own declarations (api/) for
#                               the emulating backends; a backend over the real
#                               system's headers gives its own folder of the same
#                               names
#   platform_backend_dir        the backend's folder: its CMakeLists.txt defines
#                               the OBJECT library intro_platform (alias
#                               intro::platform), and its Dependencies.cmake
#                               (INTRO_DEPENDENCIES) finds the system's libraries
#                               and defines gl_headers and gl_real
#   INTRO_BUILDS_NATIVE_TOOLS   the build makes the tools, the unit tests over the
#                               scripted backend, the benchmarks, the fuzz targets
#                               and the Debian package; otherwise the intro alone
#                               and the backend's own tests (tests/platform finds
#                               them by the backend's name)
#   INTRO_APP_RESOURCES         a file of the backend's folder that app/ includes
#                               to build the intro with its resources the
#                               system's way (the resource compiler); empty: they
#                               are embedded as a table (EmbedResources.cmake)
#   INTRO_HAS_OWN_MAIN          the backend brings the program's entry point, and
#                               the intro is built into INTRO_RUNTIME_DIR beside
#                               the backend's page, with nothing to install
#
# A backend's folder may also hold:
#   Portable.cmake              the backend's plain C++, as a library of its own
#                               that every build defines (EXCLUDE_FROM_ALL): the
#                               native build tests it in tests/platform/<backend>
#                               even when another backend is picked
#   debian-packages             the Debian packages its build and its tests need,
#                               which scripts/setup.sh <backend> installs
#
# Adding a backend: a folder beside linux/, its tests in tests/platform/<backend>,
# and one branch here, nothing else.
set(INTRO_BACKENDS linux windows web)
set_property(CACHE INTRO_PLATFORM PROPERTY STRINGS ${INTRO_BACKENDS})
# No backend named (INTRO_PLATFORM empty): the one for the system the
# toolchain targets.
if(INTRO_PLATFORM STREQUAL "")
  if(EMSCRIPTEN)
    set(INTRO_PLATFORM web)
  elseif(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    set(INTRO_PLATFORM windows)
  else()
    set(INTRO_PLATFORM linux)
  endif()
endif()

set(INTRO_BUILDS_NATIVE_TOOLS OFF)
set(INTRO_APP_RESOURCES "")
set(INTRO_HAS_OWN_MAIN OFF)
set(INTRO_RUNTIME_DIR "")
set(platform_dir ${CMAKE_CURRENT_LIST_DIR})

if(INTRO_PLATFORM STREQUAL "linux")
  if(EMSCRIPTEN OR WIN32)
    message(FATAL_ERROR "INTRO_PLATFORM=linux builds for Linux only: this toolchain targets "
                        "${CMAKE_SYSTEM_NAME}")
  endif()
  set(platform_api_dir ${platform_dir}/api)
  set(platform_backend_dir linux)
  set(INTRO_BUILDS_NATIVE_TOOLS ON)
elseif(INTRO_PLATFORM STREQUAL "windows")
  # The real Win32: windows/api gives <windows.h> under the api names (and the
  # module player's own declarations). Its tests run under Wine.
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
    message(FATAL_ERROR "INTRO_PLATFORM=windows builds for Windows only: configure with "
                        "-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake "
                        "(scripts/build-windows.sh does)")
  endif()
  set(platform_api_dir ${platform_dir}/windows/api)
  set(platform_backend_dir windows)
  set(INTRO_APP_RESOURCES ${platform_dir}/windows/AppResources.cmake)
elseif(INTRO_PLATFORM STREQUAL "web")
  # emscripten (emcmake cmake): the canvas, an HTML dialog, our GL layer over the
  # legacy GL emulation, libxmp into Web Audio; over the same api/ as linux. Its
  # tests drive the page in a browser.
  if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "INTRO_PLATFORM=web needs emscripten's toolchain: "
                        "emcmake cmake -DINTRO_PLATFORM=web ... (scripts/build-web.sh does it)")
  endif()
  set(platform_api_dir ${platform_dir}/api)
  set(platform_backend_dir web)
  set(INTRO_HAS_OWN_MAIN ON)
  set(INTRO_RUNTIME_DIR ${CMAKE_BINARY_DIR}/web)
else()
  string(REPLACE ";" ", " known "${INTRO_BACKENDS}")
  message(FATAL_ERROR "INTRO_PLATFORM is '${INTRO_PLATFORM}': use one of ${known}")
endif()
set(INTRO_DEPENDENCIES ${platform_dir}/${platform_backend_dir}/Dependencies.cmake)
message(STATUS "Platform backend: ${INTRO_PLATFORM} (src/platform/${platform_backend_dir})")
