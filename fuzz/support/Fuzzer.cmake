# intro_add_fuzzer(NAME name [WKO] SOURCES files... [INCLUDES dirs...] [LIBS targets...])
#
# A libFuzzer executable with AddressSanitizer and UndefinedBehaviorSanitizer (any
# UB report stops the run). The code under test is listed in SOURCES rather than
# linked from its library, so that it is compiled with the fuzzer's coverage
# instrumentation and the library stays as it is for the other targets of the
# build. WKO adds the wko decoder's sources and headers (and intro_base). Run the
# targets with scripts/fuzz.sh.
include_guard(GLOBAL)

function(intro_add_fuzzer)
  cmake_parse_arguments(F "WKO" "NAME" "SOURCES;INCLUDES;LIBS" ${ARGN})
  if(F_WKO)
    file(GLOB wko_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/image/wko/*.cpp)
    list(APPEND F_SOURCES ${wko_sources})
    list(APPEND F_INCLUDES ${CMAKE_SOURCE_DIR}/src/image/wko ${CMAKE_SOURCE_DIR}/src/image)
    list(APPEND F_LIBS intro_base)
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_include_directories(${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/support ${F_INCLUDES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  intro_warnings(${F_NAME})
endfunction()
