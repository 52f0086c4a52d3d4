# intro_add_e2e(NAME name SCRIPT file [PROGRAM target] [TIMEOUT seconds] [LABELS labels...])
#
# Registers an end-to-end test: `bash <script> <program>` under its own Xvfb
# (the script sources tests/e2e/lib.sh). The program is the intro, or PROGRAM: a
# test program that needs a display of its own (a GoogleTest program made with
# intro_add_gtest(... NO_DISCOVERY)). Label "e2e" is always set; exit code 77
# means skipped. NAME is Area.Case in CamelCase, like every CTest name (E2e.Window,
# Dialog.ReturnDefault). tests/CMakeLists.txt includes this file before the areas.
include_guard(GLOBAL)

function(intro_add_e2e)
  cmake_parse_arguments(E "" "NAME;SCRIPT;PROGRAM;TIMEOUT" "LABELS" ${ARGN})
  if(NOT E_TIMEOUT)
    set(E_TIMEOUT 90)
  endif()
  if(NOT E_PROGRAM)
    set(E_PROGRAM intro)
  endif()
  if(NOT TARGET ${E_PROGRAM})
    return()
  endif()
  add_test(NAME ${E_NAME} COMMAND ${INTRO_TEST_LAUNCHER} bash ${E_SCRIPT} $<TARGET_FILE:${E_PROGRAM}>)
  # The script's own watchdog ends it (and what it started) before CTest would.
  math(EXPR script_limit "${E_TIMEOUT} - 10")
  set_tests_properties(${E_NAME} PROPERTIES
    LABELS "e2e;${E_LABELS}"
    TIMEOUT ${E_TIMEOUT}
    SKIP_RETURN_CODE 77
    ENVIRONMENT "E2E_OUT=${CMAKE_BINARY_DIR}/e2e-out;E2E_TIME_LIMIT=${script_limit}")
endfunction()
