# The viewer's cases (cases.toml) as CTest tests, and tests that need an X
# display of their own. tests/CMakeLists.txt and the Windows build's test folder
# include this file.
#
# intro_add_viewer_cases(PLATFORM name (PROGRAM target | PROGRAM_PATH path)
#                        [TITLE Name] [RUNNER command...] [TIMEOUT_FACTOR n] [RETRY]
#                        [OUT folder] [LABELS labels...] [ENVIRONMENT VAR=value...]
#                        [FIXTURES fixtures...])
#   One test Viewer.<Title>.<Case> per case of the table (Title: PLATFORM with a
#   capital): RUNNER (default: run_case.py --platform PLATFORM, under the tests'
#   launcher) plays it with --case and --program on the platform's driver
#   (drivers/). Labels: e2e, the case's own, and LABELS. TIMEOUT_FACTOR stretches
#   each case's timeout (a program under an emulator starts slower); RETRY gives
#   CTest twice the time for a runner that may run a case once more (after a
#   browser engine's own crash), each run within the case's own limit. OUT is
#   E2E_OUT (default: <build>/e2e-out); FIXTURES, what every case needs made
#   first (Wine's prefixes, a browser's node packages). Exit code 77 is a skip (the table's
#   reason, or a tool the machine lacks).
#
# intro_add_display_test(NAME name COMMAND command... [SCREEN WxH] [WM]
#                        [TIMEOUT seconds] [LABELS labels...] [SAY_SDL_OF binary])
#   COMMAND runs in an X session of its own (xsession.py: Xvfb, openbox with WM,
#   a private HOME), with E2E_OUT its output folder; SAY_SDL_OF names the SDL
#   that binary loads (the sdl2compat stage fails any other than sdl2-compat).
#   Label e2e is always set.
include_guard(GLOBAL)

set(INTRO_VIEWER_DIR ${CMAKE_CURRENT_LIST_DIR})
# Debian's own Python: the table is read with tomllib (3.11).
set(INTRO_VIEWER_PYTHON /usr/bin/python3 CACHE FILEPATH "Python 3.11 or later for the viewer's cases")

function(intro_add_viewer_cases)
  cmake_parse_arguments(V "RETRY" "PLATFORM;TITLE;PROGRAM;PROGRAM_PATH;TIMEOUT_FACTOR;OUT"
                        "RUNNER;LABELS;ENVIRONMENT;FIXTURES" ${ARGN})
  if(V_PROGRAM)
    if(NOT TARGET ${V_PROGRAM})
      return()
    endif()
    set(program $<TARGET_FILE:${V_PROGRAM}>)
  else()
    set(program ${V_PROGRAM_PATH})
  endif()
  if(NOT V_TIMEOUT_FACTOR)
    set(V_TIMEOUT_FACTOR 1)
  endif()
  if(NOT V_RUNNER)
    set(V_RUNNER ${INTRO_TEST_LAUNCHER} ${INTRO_VIEWER_PYTHON} ${INTRO_VIEWER_DIR}/run_case.py
                 --platform ${V_PLATFORM})
  endif()
  if(NOT V_OUT)
    set(V_OUT ${CMAKE_BINARY_DIR}/e2e-out)
  endif()
  if(NOT V_TITLE)
    string(SUBSTRING ${V_PLATFORM} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${V_PLATFORM} 1 -1 rest)
    set(V_TITLE "${first}${rest}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${INTRO_VIEWER_DIR}/cases.toml)
  execute_process(COMMAND ${INTRO_VIEWER_PYTHON} ${INTRO_VIEWER_DIR}/run_case.py --list
                  OUTPUT_VARIABLE listing RESULT_VARIABLE listed ERROR_VARIABLE why)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "tests/viewer/cases.toml: ${why}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      continue()
    endif()
    # name|timeout|label,label
    string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|(.*)$" matched "${line}")
    set(case ${CMAKE_MATCH_1})
    math(EXPR timeout "${CMAKE_MATCH_2} * ${V_TIMEOUT_FACTOR}")
    string(REPLACE "," ";" case_labels "${CMAKE_MATCH_3}")
    set(test Viewer.${V_TITLE}.${case})
    add_test(NAME ${test} COMMAND ${V_RUNNER} --case ${case} --program ${program})
    # The runner's own limit ends the case (and what it started) before CTest would.
    math(EXPR limit "${timeout} - 10")
    if(V_RETRY)
      math(EXPR timeout "2 * ${timeout}")
    endif()
    set(labels e2e ${case_labels} ${V_LABELS})
    list(FILTER labels EXCLUDE REGEX "^$")
    set_tests_properties(${test} PROPERTIES
      LABELS "${labels}"
      TIMEOUT ${timeout}
      SKIP_RETURN_CODE 77
      ENVIRONMENT "E2E_OUT=${V_OUT};E2E_TIME_LIMIT=${limit};INTRO_TEST_NAME=${test};PYTHONDONTWRITEBYTECODE=1;${V_ENVIRONMENT}")
    if(V_FIXTURES)
      set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED "${V_FIXTURES}")
    endif()
  endforeach()
endfunction()

function(intro_add_display_test)
  cmake_parse_arguments(D "WM" "NAME;SCREEN;TIMEOUT;SAY_SDL_OF" "COMMAND;LABELS" ${ARGN})
  if(NOT D_TIMEOUT)
    set(D_TIMEOUT 90)
  endif()
  if(NOT D_SCREEN)
    set(D_SCREEN 800x600)
  endif()
  set(wm)
  if(D_WM)
    set(wm --wm)
  endif()
  if(D_SAY_SDL_OF)
    list(APPEND wm --say-sdl-of ${D_SAY_SDL_OF})
  endif()
  math(EXPR limit "${D_TIMEOUT} - 10")
  add_test(NAME ${D_NAME}
           COMMAND ${INTRO_TEST_LAUNCHER} ${INTRO_VIEWER_PYTHON} ${INTRO_VIEWER_DIR}/xsession.py
                   --screen ${D_SCREEN} ${wm} --limit ${limit} --out ${D_NAME} -- ${D_COMMAND})
  set(labels e2e ${D_LABELS})
  set_tests_properties(${D_NAME} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${D_TIMEOUT}
    SKIP_RETURN_CODE 77
    ENVIRONMENT "E2E_OUT=${CMAKE_BINARY_DIR}/e2e-out")
endfunction()
