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

namespace embeddedFiles {
namespace {
const unsigned char bytes[] = {
${bytes}
};
}  // namespace
extern const ResourceBlob ${VARIABLE};
const ResourceBlob ${VARIABLE} = {bytes, ${size}u};
}  // namespace embeddedFiles
")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

function(_intro_resource_error script number text)
  message(FATAL_ERROR "${script}:${number}: ${text}")
endfunction()

# _intro_rc_style(<out> <script> <number> <text>): a style expression checked and
# kept as C++ text (the names are the platform layer's constants).
function(_intro_rc_style out script number text)
  string(STRIP "${text}" text)
  set(word "([A-Z_][A-Z0-9_]*|0x[0-9A-Fa-f]+|[0-9]+)")
  if(NOT text MATCHES "^${word}([ \t]*[|][ \t]*${word})*$")
    _intro_resource_error("${script}" ${number} "'${text}' is not a style (names joined by |)")
  endif()
  string(REGEX REPLACE "[ \t]*[|][ \t]*" " | " text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# _intro_read_resource_script(<script>): reads the script into the caller's
# variables rc_count and, for each resource i from 1: rc_<i>_id, rc_<i>_type
# (capitals), rc_<i>_line, rc_<i>_kind (file, symbol or dialog) and rc_<i>_value
# (the absolute path, the C++ name, or the dialog's C++ definitions: a
# DialogTemplate named `dialog` with its items).
function(_intro_read_resource_script script)
  get_filename_component(scriptDir "${script}" DIRECTORY)
  if(NOT EXISTS "${script}")
    message(FATAL_ERROR "intro_embed_resources: no resource script ${script}")
  endif()
  file(READ "${script}" content)
  string(REPLACE "\r" "" content "${content}")
  # Semicolons would split CMake lists; no valid line has one.
  string(ASCII 1 semicolonMark)
  string(REPLACE ";" "${semicolonMark}" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")

  set(count 0)
  set(seen "")
  set(number 0)
  set(state top)  # top, or head / body inside a dialog
  set(int "(-?[0-9]+|0x[0-9A-Fa-f]+)")
  set(comma "[ \t]*,[ \t]*")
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

    if(state STREQUAL "head")
      if(line MATCHES "^STYLE[ \t]+(.+)$")
        _intro_rc_style(dialogStyle "${script}" ${number} "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^CAPTION[ \t]+\"([^\"\\\\]*)\"$")
        set(dialogCaption "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^FONT[ \t]+([0-9]+)${comma}\"([^\"\\\\]*)\"$")
        set(dialogPoints "${CMAKE_MATCH_1}")
        set(dialogFace "${CMAKE_MATCH_2}")
      elseif(line STREQUAL "BEGIN")
        set(state body)
      else()
        _intro_resource_error("${script}" ${number}
          "expected STYLE, CAPTION, FONT or BEGIN in dialog ${id}, got '${line}'")
      endif()
      continue()
    endif()
    if(state STREQUAL "body")
      if(line STREQUAL "END")
        if(dialogStyle STREQUAL "")
          _intro_resource_error("${script}" ${number} "dialog ${id} has no STYLE line")
        endif()
        set(rc_${count}_value
"namespace {
const DialogItem items[] = {
    // style, x, y, cx, cy, id, class, text
${dialogItems}};
const DialogTemplate dialog = {
    DIALOG_TEMPLATE_SIGNATURE, ${dialogStyle},
    ${dialogRect}, \"${dialogCaption}\", ${dialogPoints}, \"${dialogFace}\",
    sizeof items / sizeof items[0], items,
};
}  // namespace
" PARENT_SCOPE)
        set(state top)
      elseif(line MATCHES "^CONTROL[ \t]+\"([^\"\\\\]*)\"${comma}(.*)$")
        set(text "${CMAKE_MATCH_1}")
        string(REGEX REPLACE "${comma}" ";" fields "${CMAKE_MATCH_2}")
        list(LENGTH fields fieldCount)
        if(NOT fieldCount EQUAL 7)
          _intro_resource_error("${script}" ${number}
            "expected CONTROL \"text\", id, \"class\", style, x, y, cx, cy, got '${line}'")
        endif()
        list(GET fields 0 controlId)
        list(GET fields 1 controlClass)
        list(GET fields 2 controlStyle)
        list(SUBLIST fields 3 4 rect)
        if(NOT controlId MATCHES "^(-?[0-9]+|[A-Z_][A-Z0-9_]*)$")
          _intro_resource_error("${script}" ${number} "'${controlId}' is not a control identifier")
        endif()
        if(NOT controlClass MATCHES "^\"([A-Za-z_][A-Za-z0-9_]*)\"$")
          _intro_resource_error("${script}" ${number} "'${controlClass}' is not a quoted class name")
        endif()
        _intro_rc_style(controlStyle "${script}" ${number} "${controlStyle}")
        foreach(value IN LISTS rect)
          if(NOT value MATCHES "^${int}$")
            _intro_resource_error("${script}" ${number} "'${value}' is not a number")
          endif()
        endforeach()
        string(REPLACE ";" ", " rect "${rect}")
        string(APPEND dialogItems
          "    {${controlStyle}, ${rect}, ${controlId}, ${controlClass}, \"${text}\"},  // line ${number}\n")
      else()
        _intro_resource_error("${script}" ${number}
          "expected CONTROL or END in dialog ${id}, got '${line}'")
      endif()
      continue()
    endif()

    if(line MATCHES "^#include[ \t]")
      continue()
    endif()
    if(line MATCHES "^([0-9]+)[ \t]+DIALOG[ \t]+${int}${comma}${int}${comma}${int}${comma}${int}$")
      set(idText "${CMAKE_MATCH_1}")
      set(type DIALOG)
      set(what "")
      set(dialogRect "${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}, ${CMAKE_MATCH_5}")
      set(kind dialog)
    elseif(line MATCHES "^([0-9]+)[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]+(.+)$")
      set(idText "${CMAKE_MATCH_1}")
      string(TOUPPER "${CMAKE_MATCH_2}" type)
      set(what "${CMAKE_MATCH_3}")
      set(kind file)
    else()
      _intro_resource_error("${script}" ${number}
        "expected 'ID TYPE path', 'ID TYPE @symbol' or 'ID DIALOG x, y, cx, cy', got '${line}'")
    endif()

    string(REGEX REPLACE "^0+([0-9])" "\\1" id "${idText}")
    string(LENGTH "${id}" idDigits)
    if(idDigits GREATER 5 OR id LESS 1 OR id GREATER 65535)
      _intro_resource_error("${script}" ${number} "identifier ${idText} is not between 1 and 65535")
    endif()
    if("${id}/${type}" IN_LIST seen)
      _intro_resource_error("${script}" ${number} "resource ${id} ${type} is listed twice")
    endif()
    list(APPEND seen "${id}/${type}")

    if(kind STREQUAL "dialog")
      set(state head)
      set(dialogLine ${number})
      set(dialogStyle "")
      set(dialogCaption "")
      set(dialogPoints 0)
      set(dialogFace "")
      set(dialogItems "")
    elseif(what MATCHES "^@")
      if(NOT what MATCHES "^@([A-Za-z_][A-Za-z0-9_]*)$")
        _intro_resource_error("${script}" ${number} "'${what}' is not @ followed by a C++ name")
      endif()
      set(kind symbol)
      set(what "${CMAKE_MATCH_1}")
    else()
      if(what MATCHES "^\"(.*)\"$")
        set(what "${CMAKE_MATCH_1}")
      elseif(what MATCHES "[ \t\"]")
        _intro_resource_error("${script}" ${number} "a path with spaces needs double quotes: '${what}'")
      endif()
      get_filename_component(what "${what}" ABSOLUTE BASE_DIR "${scriptDir}")
      if(NOT EXISTS "${what}" OR IS_DIRECTORY "${what}")
        _intro_resource_error("${script}" ${number} "no file ${what}")
      endif()
    endif()
    math(EXPR count "${count} + 1")
    set(rc_${count}_id "${id}" PARENT_SCOPE)
    set(rc_${count}_type "${type}" PARENT_SCOPE)
    set(rc_${count}_line "${number}" PARENT_SCOPE)
    set(rc_${count}_kind "${kind}" PARENT_SCOPE)
    set(rc_${count}_value "${what}" PARENT_SCOPE)
  endforeach()
  if(NOT state STREQUAL "top")
    _intro_resource_error("${script}" ${dialogLine} "dialog ${id} has no END")
  endif()
  set(rc_count ${count} PARENT_SCOPE)
endfunction()

function(intro_embed_resources target script)
  cmake_parse_arguments(E "FILES_ONLY" "" "" ${ARGN})
  get_filename_component(script "${script}" ABSOLUTE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${script}")
  _intro_read_resource_script("${script}")

  set(outDir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  file(MAKE_DIRECTORY "${outDir}")
  set(sources "")
  set(declarations "")
  set(entries "")
  set(indices "")
  if(rc_count GREATER 0)
    foreach(i RANGE 1 ${rc_count})
      list(APPEND indices ${i})
    endforeach()
  endif()
  foreach(i IN LISTS indices)
    set(id ${rc_${i}_id})
    set(type ${rc_${i}_type})
    set(kind ${rc_${i}_kind})
    if(E_FILES_ONLY AND NOT kind STREQUAL "file")
      continue()
    endif()
    if(type STREQUAL "DIALOG")
      set(typeFields "5, nullptr")
    elseif(type STREQUAL "RCDATA")
      set(typeFields "10, nullptr")
    else()
      set(typeFields "0, \"${type}\"")
    endif()
    set(blob "blob_${id}_${type}")
    set(source "${outDir}/resource_${id}_${type}.cpp")
    if(kind STREQUAL "symbol")
      set(variable "::${rc_${i}_value}")
      string(APPEND declarations "extern const ResourceBlob ${rc_${i}_value};\n")
    elseif(kind STREQUAL "dialog")
      file(GENERATE OUTPUT "${source}" CONTENT
"// Generated from dialog ${id} of ${script} by cmake/EmbedResources.cmake; do not edit.
#include \"win32.h\"

${rc_${i}_value}
namespace embeddedFiles {
extern const ResourceBlob ${blob};
const ResourceBlob ${blob} = {&dialog, sizeof dialog};
}  // namespace embeddedFiles
")
      list(APPEND sources "${source}")
      set(variable "embeddedFiles::${blob}")
      string(APPEND declarations "namespace embeddedFiles { extern const ResourceBlob ${blob}; }\n")
    else()
      set(file "${rc_${i}_value}")
      add_custom_command(
        OUTPUT "${source}"
        COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${source} -DVARIABLE=${blob}
                -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
        DEPENDS "${file}" ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
        COMMENT "Embedding resource ${id} ${type}"
        VERBATIM)
      list(APPEND sources "${source}")
      set(variable "embeddedFiles::${blob}")
      string(APPEND declarations "namespace embeddedFiles { extern const ResourceBlob ${blob}; }\n")
    endif()
    string(APPEND entries "    {${id}, ${typeFields}, &${variable}},  // line ${rc_${i}_line}\n")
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
  string(REGEX REPLACE "^intro_" "" alias "${target}")
  add_library(intro::${alias} ALIAS ${target})
  target_link_libraries(${target} PUBLIC intro::platform_internals)
  intro_warnings(${target})
endfunction()

function(intro_embed_dialog output script)
  cmake_parse_arguments(D "" "ID;SYMBOL" "" ${ARGN})
  get_filename_component(script "${script}" ABSOLUTE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${script}")
  _intro_read_resource_script("${script}")
  set(i 0)
  while(i LESS rc_count)
    math(EXPR i "${i} + 1")
    if(rc_${i}_kind STREQUAL "dialog" AND rc_${i}_id EQUAL D_ID)
      file(GENERATE OUTPUT "${output}" CONTENT
"// Generated from dialog ${D_ID} of ${script} by cmake/EmbedResources.cmake; do not edit.
#include \"win32.h\"

${rc_${i}_value}
extern const ResourceBlob ${D_SYMBOL};
const ResourceBlob ${D_SYMBOL} = {&dialog, sizeof dialog};
")
      return()
    endif()
  endwhile()
  message(FATAL_ERROR "intro_embed_dialog: ${script} has no dialog ${D_ID}")
endfunction()
