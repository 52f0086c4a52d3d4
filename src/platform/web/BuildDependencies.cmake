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
set(intro_deps_env "WEB_DEPS=${intro_web_deps}")
# The script's own parallelism is the build's (it would take every core).
if(DEFINED ENV{JOBS})
  list(APPEND intro_deps_env "JOBS=$ENV{JOBS}")
elseif(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  list(APPEND intro_deps_env "JOBS=$ENV{CMAKE_BUILD_PARALLEL_LEVEL}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${intro_deps_env}
          bash ${CMAKE_CURRENT_LIST_DIR}/../../../scripts/build-web.sh --deps
  RESULT_VARIABLE intro_deps_status)
if(NOT intro_deps_status EQUAL 0)
  message(FATAL_ERROR "libxmp for emscripten could not be built into ${INTRO_WEB_LIBXMP} "
                      "(scripts/build-web.sh --deps said why, above)")
endif()
