include(GoogleTest)

# intro_add_gtest(name SOURCES files... LIBS targets... [LABELS labels...])
# One GoogleTest executable; each test case becomes a CTest test.
function(intro_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} PkgConfig::GTEST_MAIN PkgConfig::GMOCK PkgConfig::GTEST)
  intro_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS "${T_LABELS}" TIMEOUT 120)
endfunction()

# Sanitized builds: LeakSanitizer takes its exceptions from tests/lsan.supp in every
# test ctest runs, also when ctest is started by hand. ctest reads this script
# before it starts the first test, and the tests inherit its environment. An
# LSAN_OPTIONS that already names a suppressions file keeps it.
if(INTRO_SANITIZE)
  set(lsan_environment ${CMAKE_BINARY_DIR}/lsan_environment.cmake)
  file(WRITE ${lsan_environment}
    "set(lsan_suppressions \"suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp\")\n"
    "if(\"\$ENV{LSAN_OPTIONS}\" STREQUAL \"\")\n"
    "  set(ENV{LSAN_OPTIONS} \"\${lsan_suppressions}\")\n"
    "elseif(NOT \"\$ENV{LSAN_OPTIONS}\" MATCHES \"suppressions=\")\n"
    "  set(ENV{LSAN_OPTIONS} \"\${lsan_suppressions}:\$ENV{LSAN_OPTIONS}\")\n"
    "endif()\n")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${lsan_environment})
endif()
