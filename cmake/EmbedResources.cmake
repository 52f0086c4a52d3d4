# Embedding of resources: turns a resource script into a table compiled into the
# program, with nothing but CMake and the compiler.
#
#   intro_embed_resources(<target> <script> [FILES_ONLY])
#
# creates the OBJECT library <target>: one generated C++ source per embedded file
# (its bytes as an array) and one source that defines `embeddedResources`, the
# table that FindResourceA reads (src/platform/shared/resource_table.h). Link
# <target> directly to the executable: its table must not sit in an archive.
#
# The script has one resource per line; `//` starts a comment:
#   ID TYPE path     the file's bytes (path relative to the script's folder;
#                    in double quotes when it holds spaces)
#   ID TYPE @symbol  an `extern const ResourceBlob symbol;` defined in C++
#                    elsewhere; whoever links <target> must link its library too
# ID is a decimal number from 1 to 65535. TYPE is a name of letters, digits and
# underscores, stored in capitals (lookups ignore case); the keywords DIALOG and
# RCDATA give the numeric types RT_DIALOG (5) and RT_RCDATA (10). A wrong line
# stops the configuration with a message that names the script and the line.
#
# FILES_ONLY leaves out the @symbol lines, for tests that want the embedded files
# without the libraries that define the symbols.
#
# The generated sources are rebuilt when an embedded file changes; a change to the
# script reconfigures.
#
# This file is also the script that writes one resource's source at build time:
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DVARIABLE=<name> -P EmbedResources.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  # Build-time step: the bytes of INPUT as the ResourceBlob VARIABLE in OUTPUT.
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  if(size EQUAL 0)
    set(bytes "0")  # an array cannot be empty; the blob still says 0 bytes
  else()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # Sixteen bytes to a line (CMake's expressions have no repeat count).
    string(REPEAT "0x..," 16 sixteen)
    string(REGEX REPLACE "(${sixteen})" "\\1\n" bytes "${bytes}")
  endif()
  file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} by cmake/EmbedResources.cmake; do not edit.
#include \"win32_resource.h\"

namespace embedded_resources {
namespace {
const unsigned char bytes[] = {
${bytes}
};
}  // namespace
extern const ResourceBlob ${VARIABLE};
const ResourceBlob ${VARIABLE} = {bytes, ${size}u};
}  // namespace embedded_resources
")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

function(_intro_resource_error script number text)
  message(FATAL_ERROR "${script}:${number}: ${text}")
endfunction()

function(intro_embed_resources target script)
  cmake_parse_arguments(E "FILES_ONLY" "" "" ${ARGN})
  get_filename_component(script "${script}" ABSOLUTE)
  get_filename_component(scriptDir "${script}" DIRECTORY)
  if(NOT EXISTS "${script}")
    message(FATAL_ERROR "intro_embed_resources: no resource script ${script}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${script}")

  set(outDir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  file(MAKE_DIRECTORY "${outDir}")
  file(READ "${script}" content)
  string(REPLACE "\r" "" content "${content}")
  # Semicolons would split CMake lists; no valid line has one.
  string(ASCII 1 semicolonMark)
  string(REPLACE ";" "${semicolonMark}" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")

  set(sources "")
  set(declarations "")
  set(entries "")
  set(seen "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "(^|[ \t])//.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(line MATCHES "${semicolonMark}")
      _intro_resource_error("${script}" ${number} "';' has no place in a resource line")
    endif()
    if(NOT line MATCHES "^([0-9]+)[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]+(.+)$")
      _intro_resource_error("${script}" ${number}
        "expected 'ID TYPE path' or 'ID TYPE @symbol', got '${line}'")
    endif()
    set(idText "${CMAKE_MATCH_1}")
    string(TOUPPER "${CMAKE_MATCH_2}" type)
    set(what "${CMAKE_MATCH_3}")

    string(REGEX REPLACE "^0+([0-9])" "\\1" id "${idText}")
    string(LENGTH "${id}" idDigits)
    if(idDigits GREATER 5 OR id LESS 1 OR id GREATER 65535)
      _intro_resource_error("${script}" ${number} "identifier ${idText} is not between 1 and 65535")
    endif()
    if("${id}/${type}" IN_LIST seen)
      _intro_resource_error("${script}" ${number} "resource ${id} ${type} is listed twice")
    endif()
    list(APPEND seen "${id}/${type}")

    if(type STREQUAL "DIALOG")
      set(typeFields "5, nullptr")
    elseif(type STREQUAL "RCDATA")
      set(typeFields "10, nullptr")
    else()
      set(typeFields "0, \"${type}\"")
    endif()

    if(what MATCHES "^@")
      if(NOT what MATCHES "^@([A-Za-z_][A-Za-z0-9_]*)$")
        _intro_resource_error("${script}" ${number} "'${what}' is not @ followed by a C++ name")
      endif()
      if(E_FILES_ONLY)
        continue()
      endif()
      set(variable "::${CMAKE_MATCH_1}")
      string(APPEND declarations "extern const ResourceBlob ${CMAKE_MATCH_1};\n")
    else()
      if(what MATCHES "^\"(.*)\"$")
        set(what "${CMAKE_MATCH_1}")
      elseif(what MATCHES "[ \t\"]")
        _intro_resource_error("${script}" ${number} "a path with spaces needs double quotes: '${what}'")
      endif()
      get_filename_component(file "${what}" ABSOLUTE BASE_DIR "${scriptDir}")
      if(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
        _intro_resource_error("${script}" ${number} "no file ${file}")
      endif()
      set(blob "blob_${id}_${type}")
      set(source "${outDir}/resource_${id}_${type}.cpp")
      add_custom_command(
        OUTPUT "${source}"
        COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${source} -DVARIABLE=${blob}
                -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
        DEPENDS "${file}" ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
        COMMENT "Embedding resource ${id} ${type}"
        VERBATIM)
      list(APPEND sources "${source}")
      set(variable "embedded_resources::${blob}")
      string(APPEND declarations "namespace embedded_resources { extern const ResourceBlob ${blob}; }\n")
    endif()
    string(APPEND entries "    {${id}, ${typeFields}, &${variable}},  // line ${number}\n")
  endforeach()

  if(entries STREQUAL "")
    set(table "extern const ResourceTable embeddedResources;\nconst ResourceTable embeddedResources = {nullptr, 0};\n")
  else()
    set(table "namespace {\nconst ResourceEntry entries[] = {\n${entries}};\n}  // namespace\n\nextern const ResourceTable embeddedResources;\nconst ResourceTable embeddedResources = {entries, sizeof entries / sizeof entries[0]};\n")
  endif()
  set(tableSource "${outDir}/resource_table.cpp")
  file(GENERATE OUTPUT "${tableSource}" CONTENT
"// Generated from ${script} by cmake/EmbedResources.cmake; do not edit.
#include \"shared/resource_table.h\"

${declarations}
${table}")

  add_library(${target} OBJECT "${tableSource}" ${sources})
  target_link_libraries(${target} PUBLIC intro::platform_internals)
  intro_warnings(${target})
endfunction()
