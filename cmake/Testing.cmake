include(GoogleTest)

# Every test of the native build runs under tests/support/test_limits: a limit
# on the size of any file it writes and on the memory its processes hold, so a
# runaway fails with a message naming the limit instead of taking the machine.
# RLIMIT_AS only on plain builds: the sanitizers reserve terabytes of address
# space. The cross builds (Wine, node) run their tests as before.
set(INTRO_TEST_FILE_MB 2048 CACHE STRING "The largest file a test may write, in MiB (0: no limit)")
set(INTRO_TEST_MEMORY_MB 4096 CACHE STRING "The memory a test's processes may hold together, in MiB (0: no limit)")
set(INTRO_TEST_LAUNCHER)
if(INTRO_TESTS AND NOT CMAKE_CROSSCOMPILING AND CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
  set(limits_exe ${CMAKE_BINARY_DIR}/tests/test_limits)
  # Built with the compiler alone: no sanitizer flags for the launcher itself.
  add_custom_command(OUTPUT ${limits_exe}
    COMMAND ${CMAKE_C_COMPILER} -O2 -std=c11 -Wall -Wextra -Werror
            -o ${limits_exe} ${CMAKE_SOURCE_DIR}/tests/support/test_limits/test_limits.c
    DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/test_limits/test_limits.c
    COMMENT "test_limits: the launcher of every test")
  add_custom_target(test_limits ALL DEPENDS ${limits_exe})
  set(INTRO_TEST_LAUNCHER ${limits_exe} --file-mb ${INTRO_TEST_FILE_MB} --memory-mb ${INTRO_TEST_MEMORY_MB})
  if(NOT INTRO_SANITIZE AND NOT INTRO_TSAN)
    list(APPEND INTRO_TEST_LAUNCHER --address-space)
  endif()
  list(APPEND INTRO_TEST_LAUNCHER --)
endif()

# intro_add_gtest(name SOURCES files... LIBS targets... [LABELS labels...]
#                 [FILTER pattern] [PROPERTIES ...] [NO_DISCOVERY])
# One GoogleTest executable; each test case becomes a CTest test, with the labels
# given and those of INTRO_TEST_LABELS, and the properties of INTRO_TEST_PROPERTIES
# (a folder's variables: the Windows build labels all of its tests "windows" and
# has them wait for its Wine prefixes), linked with INTRO_TEST_LINK as well (the
# Windows build's: the end line that its runner waits for).
#
# A cross build runs the program through CMAKE_CROSSCOMPILING_EMULATOR (Wine for
# the Windows build: the folder that adds the tests sets it), both to list its
# cases and to run them; the first start of an emulator may take some seconds.
# FILTER and PROPERTIES go to the discovery of the cases (intro_discover_gtest);
# NO_DISCOVERY leaves the registration to the caller: intro_discover_gtest once
# per part of the program, or a script that runs it (intro_add_display_test).
function(intro_add_gtest name)
  cmake_parse_arguments(T "NO_DISCOVERY" "FILTER" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${INTRO_TEST_LINK} PkgConfig::GTEST_MAIN PkgConfig::GMOCK PkgConfig::GTEST)
  # gtest_discover_tests runs the cases through the target's emulator: the
  # launcher goes in front of it.
  if(INTRO_TEST_LAUNCHER)
    get_target_property(emulator ${name} CROSSCOMPILING_EMULATOR)
    if(NOT emulator)
      set(emulator)
    endif()
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${INTRO_TEST_LAUNCHER};${emulator}")
  endif()
  intro_warnings(${name})
  if(NOT T_NO_DISCOVERY)
    set(filter)
    if(T_FILTER)
      set(filter FILTER "${T_FILTER}")
    endif()
    intro_discover_gtest(${name} ${filter} LABELS ${T_LABELS} PROPERTIES ${T_PROPERTIES})
  endif()
endfunction()

# intro_discover_gtest(name [FILTER pattern] [LABELS labels...] [PROPERTIES ...]):
# the cases of a GoogleTest program that FILTER picks (default: all) as CTest tests.
#
# The labels are set apart from the other properties: gtest_discover_tests hands
# its properties on as one flat list, which would read a second label as the
# name of a property. Once ctest has listed the cases (the name list TEST_LIST
# names, one for each call), a file of our own labels them.
function(intro_discover_gtest name)
  cmake_parse_arguments(D "" "FILTER" "LABELS;PROPERTIES" ${ARGN})
  if(NOT D_FILTER)
    set(D_FILTER "*")
  endif()
  string(MAKE_C_IDENTIFIER "${name}_tests_${D_FILTER}" case_list)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 TEST_FILTER "${D_FILTER}"
                       TEST_LIST ${case_list}
                       PROPERTIES TIMEOUT 120 ${INTRO_TEST_PROPERTIES} ${D_PROPERTIES})
  set(labels ${D_LABELS} ${INTRO_TEST_LABELS})
  if(labels)
    set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${case_list}_labels.cmake)
    file(WRITE ${label_file}
      "if(NOT \"\${${case_list}}\" STREQUAL \"\")\n"
      "  set_tests_properties(\${${case_list}} PROPERTIES LABELS \"${labels}\")\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
  endif()
endfunction()

# intro_add_skipped_test(name REASON text [LABELS labels...]): in place of tests
# that this build leaves out, one CTest test of that name which ctest reports as
# skipped, with the reason in its output: a missing test shows in every run's
# summary instead of going unnoticed.
function(intro_add_skipped_test name)
  cmake_parse_arguments(S "" "REASON" "LABELS" ${ARGN})
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "not built: ${S_REASON}")
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "not built: " LABELS "${S_LABELS};${INTRO_TEST_LABELS}")
endfunction()

# The sanitized builds' test environment (the sanitizers' options, LeakSanitizer's
# suppressions in tests/lsan.supp) is the sanitize test preset's, in
# CMakePresets.json: `ctest --preset sanitize`.
