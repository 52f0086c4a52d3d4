# intro_build_dependencies(SCRIPT <script> WHAT <text> INTO <folder> ENV <VAR=value>...)
# For a backend's BuildDependencies.cmake, read by its configure preset before the
# project's languages are enabled (CMAKE_PROJECT_TOP_LEVEL_INCLUDES): runs
# `<script> --deps` with ENV and the build's own parallelism (JOBS, or
# CMAKE_BUILD_PARALLEL_LEVEL: the script would take every core), and stops the
# configuration, naming WHAT and INTO, when it fails (the script says why first).
function(intro_build_dependencies)
  cmake_parse_arguments(D "" "SCRIPT;WHAT;INTO" "ENV" ${ARGN})
  set(env ${D_ENV})
  if(DEFINED ENV{JOBS})
    list(APPEND env "JOBS=$ENV{JOBS}")
  elseif(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
    list(APPEND env "JOBS=$ENV{CMAKE_BUILD_PARALLEL_LEVEL}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} bash ${D_SCRIPT} --deps
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    get_filename_component(script_name "${D_SCRIPT}" NAME)
    message(FATAL_ERROR "${D_WHAT} could not be built into ${D_INTO} "
                        "(scripts/${script_name} --deps said why, above)")
  endif()
endfunction()
