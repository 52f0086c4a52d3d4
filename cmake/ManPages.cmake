# Man pages: written once in scdoc's plain format (docs/man/<name>.<section>.scd),
# turned into roff by scdoc at build time and compressed as Debian wants them.
#
#   intro_add_manpage(<source.scd>)
# builds <name>.<section>.gz (the default target `manpages` depends on it) and
# installs it into ${CMAKE_INSTALL_MANDIR}/man<N>, N being the section's first
# character (section 6demo goes to man6). `@VERSION@` in the source is the
# project's version; the page's date is the newest release's in CHANGELOG.md
# (INTRO_RELEASE_EPOCH, cmake/Changelog.cmake), so the bytes do not depend on the
# day of the build.
#
# This file is also the script that writes one page at build time:
#   cmake -DINPUT=x.1.scd -DOUTPUT=x.1.gz -DVERSION=1.0.0 -DSCDOC=... -DGZIP=...
#         -DEPOCH=... -P ManPages.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)  # this project's policies in script mode too
  foreach(var INPUT OUTPUT VERSION SCDOC GZIP EPOCH)
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "ManPages.cmake: -D${var}= is missing")
    endif()
  endforeach()
  file(READ "${INPUT}" text)
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  file(WRITE "${OUTPUT}.scd" "${text}")
  set(ENV{SOURCE_DATE_EPOCH} "${EPOCH}")
  execute_process(COMMAND "${SCDOC}" INPUT_FILE "${OUTPUT}.scd" OUTPUT_FILE "${OUTPUT}.roff"
                  ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${INPUT}: scdoc refused it: ${error}")
  endif()
  include(${CMAKE_CURRENT_LIST_DIR}/GzipInto.cmake)
  intro_gzip_into("${GZIP}" "${OUTPUT}.roff" "${OUTPUT}")
  return()
endif()

include(GNUInstallDirs)
find_program(INTRO_SCDOC scdoc)
find_program(INTRO_GZIP gzip)
if(NOT INTRO_SCDOC)
  message(FATAL_ERROR "scdoc not found: it makes the man pages from docs/man/*.scd "
                      "(Debian package scdoc; scripts/setup.sh installs it)")
endif()
if(NOT INTRO_GZIP)
  message(FATAL_ERROR "gzip not found: it compresses the man pages (Debian package gzip)")
endif()
if(NOT TARGET manpages)
  add_custom_target(manpages ALL)
endif()

function(intro_add_manpage source)
  get_filename_component(page "${source}" NAME)
  string(REGEX REPLACE "\\.scd$" "" page "${page}")   # name.section
  if(NOT page MATCHES "^[^.]+\\.([1-9])[a-z]*$")
    message(FATAL_ERROR "${source}: a man page's source is named NAME.SECTION.scd")
  endif()
  set(dir "man${CMAKE_MATCH_1}")
  set(output "${CMAKE_BINARY_DIR}/man/${dir}/${page}.gz")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${output} -DVERSION=${PROJECT_VERSION}
            -DSCDOC=${INTRO_SCDOC} -DGZIP=${INTRO_GZIP} -DEPOCH=${INTRO_RELEASE_EPOCH}
            -P ${CMAKE_SOURCE_DIR}/cmake/ManPages.cmake
    DEPENDS "${source}" ${CMAKE_SOURCE_DIR}/cmake/ManPages.cmake
    COMMENT "Man page ${page}"
    VERBATIM)
  add_custom_target(manpage_${page} DEPENDS "${output}")
  add_dependencies(manpages manpage_${page})
  install(FILES "${output}" DESTINATION ${CMAKE_INSTALL_MANDIR}/${dir})
endfunction()
