# Read by the web preset before the project's languages are enabled
# (CMAKE_PROJECT_TOP_LEVEL_INCLUDES): libxmp for emscripten, built where
# INTRO_WEB_LIBXMP names it by scripts/build-web.sh --deps (Debian's source
# package; a build of the same recipe is reused at once), so that configuring the
# preset is all a web build needs: `cmake --workflow --preset web` by hand is the
# stage. A libxmp folder not named libxmp is someone's own build: left as it is.
if(NOT INTRO_WEB_LIBXMP MATCHES "/libxmp$")
  return()
endif()
get_filename_component(intro_web_deps "${INTRO_WEB_LIBXMP}" DIRECTORY)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/BuildDependencies.cmake)
intro_build_dependencies(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../../../scripts/build-web.sh
                         WHAT "libxmp for emscripten" INTO "${INTRO_WEB_LIBXMP}"
                         ENV "WEB_DEPS=${intro_web_deps}")
