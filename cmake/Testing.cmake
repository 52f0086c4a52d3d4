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
