# CHANGELOG.md, the changelog the project keeps, and the Debian changelog made
# from it.
#
# Included by the top CMakeLists.txt: reads the newest release heading
# (`## VERSION — YYYY-MM-DD`), stops the configuration when its version is not
# PROJECT_VERSION, and sets
#   INTRO_RELEASE_DATE    its date, YYYY-MM-DD
#   INTRO_RELEASE_EPOCH   that date's midnight UTC in seconds since 1970: the
#                         date the generated man pages carry (SOURCE_DATE_EPOCH),
#                         so that the same tree gives the same bytes on any day
#
#   intro_debian_changelog(<target> <output.gz>)
# adds the target (built by default) that writes <output.gz>: the Debian form of
# every entry, compressed with gzip -9n as Debian wants it.
#
# This file is also the script that writes it at build time:
#   cmake -DINPUT=CHANGELOG.md -DOUTPUT=changelog.gz -DPACKAGE=name
#         -DMAINTAINER="name <mail>" -DGZIP=/usr/bin/gzip -P Changelog.cmake

# Days from 1970-01-01 to a civil date (proleptic Gregorian), and its weekday.
function(intro_days_from_civil date out_days out_weekday)
  string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" ok "${date}")
  if(NOT ok)
    message(FATAL_ERROR "CHANGELOG.md: '${date}' is not a date of the form YYYY-MM-DD")
  endif()
  set(y "${CMAKE_MATCH_1}")
  set(m "${CMAKE_MATCH_2}")
  set(d "${CMAKE_MATCH_3}")
  # No leading zero, which math() could read as octal (each REPLACE also resets
  # the CMAKE_MATCH_ variables, so they were copied first).
  string(REGEX REPLACE "^0" "" m "${m}")
  string(REGEX REPLACE "^0" "" d "${d}")
  if(m LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  if(m GREATER 2)
    math(EXPR mp "${m} - 3")
  else()
    math(EXPR mp "${m} + 9")
  endif()
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${d} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  math(EXPR weekday "(${days} + 4) % 7")  # 1970-01-01 was a Thursday (4)
  set(${out_days} ${days} PARENT_SCOPE)
  set(${out_weekday} ${weekday} PARENT_SCOPE)
endfunction()

set(INTRO_CHANGELOG_HEADING "^## ([0-9A-Za-z.+~-]+) (—|-) ([0-9-]+)$")

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)  # this project's policies in script mode too
  # Script mode: CHANGELOG.md to Debian's form. Each release becomes
  #   PACKAGE (VERSION) unstable; urgency=medium
  #
  #     * entry, continued on lines indented by four
  #
  #    -- MAINTAINER  Www, DD Mmm YYYY 00:00:00 +0000
  foreach(var INPUT OUTPUT PACKAGE MAINTAINER GZIP)
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "Changelog.cmake: -D${var}= is missing")
    endif()
  endforeach()
  file(STRINGS "${INPUT}" lines ENCODING UTF-8)
  set(days_names Sun Mon Tue Wed Thu Fri Sat)
  set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(text "")
  set(trailer "")
  set(in_release OFF)
  foreach(line IN LISTS lines)
    if(line MATCHES "${INTRO_CHANGELOG_HEADING}")
      set(version "${CMAKE_MATCH_1}")
      set(date "${CMAKE_MATCH_3}")
      intro_days_from_civil("${date}" days weekday)
      list(GET days_names ${weekday} day_name)
      string(SUBSTRING "${date}" 5 2 month)
      string(REGEX REPLACE "^0" "" month "${month}")
      math(EXPR month "${month} - 1")
      list(GET month_names ${month} month_name)
      string(SUBSTRING "${date}" 8 2 day)
      string(SUBSTRING "${date}" 0 4 year)
      string(APPEND text "${trailer}${PACKAGE} (${version}) unstable; urgency=medium\n\n")
      set(trailer "\n -- ${MAINTAINER}  ${day_name}, ${day} ${month_name} ${year} 00:00:00 +0000\n\n")
      set(in_release ON)
    elseif(line MATCHES "^## ")
      message(FATAL_ERROR "${INPUT}: a release heading must read '## VERSION — YYYY-MM-DD', not '${line}'")
    elseif(NOT in_release OR line STREQUAL "")
      # The file's own introduction, and the blank lines between entries.
    elseif(line MATCHES "^- (.*)$")
      string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  (.*)$")
      string(APPEND text "    ${CMAKE_MATCH_1}\n")
    else()
      message(FATAL_ERROR "${INPUT}: an entry is a line starting with '- ' (continued by lines indented by two spaces), not '${line}'")
    endif()
  endforeach()
  if(NOT in_release)
    message(FATAL_ERROR "${INPUT}: no release heading '## VERSION — YYYY-MM-DD'")
  endif()
  string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
  string(APPEND text "${trailer}")
  file(WRITE "${OUTPUT}.txt" "${text}")
  include(${CMAKE_CURRENT_LIST_DIR}/GzipInto.cmake)
  intro_gzip_into("${GZIP}" "${OUTPUT}.txt" "${OUTPUT}")
  return()
endif()

# Configure time: the newest release must be this version.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md intro_changelog_heading
     REGEX "^## " LIMIT_COUNT 1 ENCODING UTF-8)
if(NOT intro_changelog_heading MATCHES "${INTRO_CHANGELOG_HEADING}")
  message(FATAL_ERROR "CHANGELOG.md: its first release heading must read '## VERSION — YYYY-MM-DD', not '${intro_changelog_heading}'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest release is ${CMAKE_MATCH_1}, but CMakeLists.txt says ${PROJECT_VERSION}: "
                      "add an entry '## ${PROJECT_VERSION} — YYYY-MM-DD' at the top of CHANGELOG.md")
endif()
set(INTRO_RELEASE_DATE "${CMAKE_MATCH_3}")
intro_days_from_civil("${INTRO_RELEASE_DATE}" intro_release_days intro_release_weekday)
math(EXPR INTRO_RELEASE_EPOCH "${intro_release_days} * 86400")

function(intro_debian_changelog target output)
  find_program(INTRO_GZIP gzip)
  if(NOT INTRO_GZIP)
    message(FATAL_ERROR "gzip not found: it compresses the package's changelog (Debian package gzip)")
  endif()
  get_filename_component(dir "${output}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/CHANGELOG.md -DOUTPUT=${output}
            -DPACKAGE=${CPACK_PACKAGE_NAME} "-DMAINTAINER=${CPACK_PACKAGE_CONTACT}"
            -DGZIP=${INTRO_GZIP} -P ${CMAKE_SOURCE_DIR}/cmake/Changelog.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/cmake/Changelog.cmake
    COMMENT "Debian changelog from CHANGELOG.md"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${output}")
endfunction()
