# Read by the windows-<arch> presets before the project's languages are enabled
# (CMAKE_PROJECT_TOP_LEVEL_INCLUDES): the static libxmp, and GoogleTest when the
# tests are built, cross-built for the architecture where INTRO_WINDOWS_DEPS
# names them by scripts/build-windows.sh --deps (Debian's source packages; a
# folder of the same recipe is reused at once), so that configuring the preset is
# all a Windows build needs: `cmake --workflow --preset windows-x86_64` by hand is
# the stage. A folder not named after an architecture is someone's own: left as
# it is.
get_filename_component(intro_windows_arch "${INTRO_WINDOWS_DEPS}" NAME)
if(NOT intro_windows_arch MATCHES "^(x86_64|i686)$")
  return()
endif()
get_filename_component(intro_windows_deps "${INTRO_WINDOWS_DEPS}" DIRECTORY)
if(DEFINED INTRO_TESTS AND NOT INTRO_TESTS)
  set(intro_windows_tests OFF)
else()
  set(intro_windows_tests ON)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/BuildDependencies.cmake)
intro_build_dependencies(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../../../scripts/build-windows.sh
                         WHAT "libxmp and GoogleTest for ${intro_windows_arch} Windows"
                         INTO "${INTRO_WINDOWS_DEPS}"
                         ENV "WINDOWS_DEPS=${intro_windows_deps}" "WINDOWS_ARCHS=${intro_windows_arch}"
                             "WINDOWS_TESTS=${intro_windows_tests}")
