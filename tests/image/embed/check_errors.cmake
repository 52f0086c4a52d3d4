# cmake -DINTRO_CMAKE_DIR=<cmake/> -DWORK_DIR=<scratch> -P check_errors.cmake
#
# Configures project/ over scripts with one wrong line each and checks that the
# configuration stops with the message that names the script's line.
get_filename_component(here "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/exists.bin" "x")

# Each case: name|script text (\\n between lines; <semicolon> for a semicolon)|expected message.
set(cases
  "missing path|// fine\n189 IMAGES|resources.rc:2: expected 'ID TYPE path', 'ID TYPE @symbol' or 'ID DIALOG x, y, cx, cy'"
  "identifier zero|0 IMAGES exists.bin|resources.rc:1: identifier 0 is not between 1 and 65535"
  "identifier too large|65536 IMAGES exists.bin|resources.rc:1: identifier 65536 is not between 1 and 65535"
  "identifier with many digits|1000000000000000000000 IMAGES exists.bin|is not between 1 and 65535"
  "identifier not a number|18x IMAGES exists.bin|resources.rc:1: expected"
  "type not a name|189 IMA-GES exists.bin|resources.rc:1: expected"
  "file missing|\n\n189 IMAGES missing.bin|resources.rc:3: no file"
  "listed twice|189 images exists.bin\n189 IMAGES exists.bin|resources.rc:2: resource 189 IMAGES is listed twice"
  "bad symbol|101 DIALOG @9template|resources.rc:1: '@9template' is not @ followed by a C++ name"
  "unquoted spaces|189 IMAGES two words.bin|resources.rc:1: a path with spaces needs double quotes"
  "dialog without END|101 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP\nBEGIN\nCONTROL \"OK\", IDOK, \"BUTTON\", WS_CHILD, 1, 2, 3, 4|resources.rc:1: dialog 101 has no END"
  "dialog without STYLE|101 DIALOG 0, 0, 10, 10\nBEGIN\nEND|resources.rc:3: dialog 101 has no STYLE line"
  "dialog statement unknown|101 DIALOG 0, 0, 10, 10\nMENU 5\nBEGIN\nEND|resources.rc:2: expected STYLE, CAPTION, FONT or BEGIN in dialog 101"
  "control short|101 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP\nBEGIN\nCONTROL \"OK\", IDOK, \"BUTTON\", WS_CHILD, 1, 2, 3\nEND|resources.rc:4: expected CONTROL \"text\", id, \"class\", style, x, y, cx, cy"
  "control style not names|101 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP\nBEGIN\nCONTROL \"OK\", IDOK, \"BUTTON\", WS_CHILD + 1, 1, 2, 3, 4\nEND|resources.rc:4: 'WS_CHILD + 1' is not a style"
  "control position not a number|101 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP\nBEGIN\nCONTROL \"OK\", IDOK, \"BUTTON\", WS_CHILD, 1, x, 3, 4\nEND|resources.rc:4: 'x' is not a number"
  "semicolon|189 IMAGES a<semicolon>b|resources.rc:1: '<semicolon>' has no place in a resource line"
)
set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 text)
  list(GET parts 2 expected)
  string(REPLACE "\\n" "\n" text "${text}")
  string(ASCII 59 semicolon)
  string(REPLACE "<semicolon>" "${semicolon}" text "${text}")
  string(REPLACE "<semicolon>" "${semicolon}" expected "${expected}")
  string(MAKE_C_IDENTIFIER "${name}" dir)
  set(caseDir "${WORK_DIR}/${dir}")
  file(MAKE_DIRECTORY "${caseDir}")
  file(COPY "${WORK_DIR}/exists.bin" DESTINATION "${caseDir}")
  file(WRITE "${caseDir}/resources.rc" "${text}\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${here}/project" -B "${caseDir}/build"
            -DINTRO_CMAKE_DIR=${INTRO_CMAKE_DIR} -DSCRIPT=${caseDir}/resources.rc
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " message "${out} ${err}")
  string(FIND "${message}" "${expected}" at)
  if(result EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "${name}: expected a stop with \"${expected}\", got (${result}): ${message}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} wrong line(s) not reported as expected")
endif()
