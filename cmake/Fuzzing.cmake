# Fuzz targets. Each is one source with LLVMFuzzerTestOneInput over the project's
# libraries, built by intro_add_fuzzer() in one of two ways:
#
# - INTRO_FUZZ=ON (clang only), the fuzz build: every file of the build is compiled
#   with libFuzzer's coverage instrumentation and AddressSanitizer +
#   UndefinedBehaviorSanitizer (any UB report stops), so that libFuzzer is guided
#   by the code under test in the libraries, not only by the target's own file.
#   Each target is <name>_fuzzer, linked with libFuzzer's main. Only the fuzz
#   targets are meant to be built in such a folder (scripts/fuzz.sh does that);
#   keep it apart from the ordinary builds.
# - Otherwise, with the tests: each target is <name>_replay, linked with a plain
#   main (fuzz/support/ReplayMain.cpp) that runs it once over files and folders,
#   and CTest replays the target's seeds and regressions through it as
#   Fuzz.<Name>Replay (label fuzzreplay), under whatever the build uses
#   (Release, or the sanitizers with INTRO_SANITIZE).
#
# A target's files: fuzz/<name>/<name>_fuzzer.cpp, seeds in fuzz/corpus/<name>/,
# findings kept in fuzz/regressions/<name>/ (see fuzz/regressions/README.md).
include_guard(GLOBAL)

if(INTRO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES Clang OR NOT CMAKE_C_COMPILER_ID MATCHES Clang)
    message(FATAL_ERROR "INTRO_FUZZ needs clang for C and C++ (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# intro_add_fuzzer(name SOURCES files... LIBS targets... [SEEDS target...])
# Seeds: fuzz/corpus/<name>/ when it exists, and the folders of the targets named
# by SEEDS (a target with no folder of its own names at least one).
function(intro_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;SEEDS" ${ARGN})
  if(F_UNPARSED_ARGUMENTS OR NOT F_SOURCES)
    message(FATAL_ERROR "intro_add_fuzzer(${name}): expected SOURCES files... LIBS targets... [SEEDS target...]")
  endif()
  set(root ${PROJECT_SOURCE_DIR}/fuzz)
  set(inputs)
  if(IS_DIRECTORY ${root}/corpus/${name})
    list(APPEND inputs ${root}/corpus/${name})
  elseif(NOT F_SEEDS)
    message(FATAL_ERROR "intro_add_fuzzer(${name}): no seed folder fuzz/corpus/${name}, and no SEEDS")
  endif()
  foreach(seed_target ${F_SEEDS})
    if(NOT IS_DIRECTORY ${root}/corpus/${seed_target})
      message(FATAL_ERROR "intro_add_fuzzer(${name}): no seed folder fuzz/corpus/${seed_target}")
    endif()
    list(APPEND inputs ${root}/corpus/${seed_target})
  endforeach()
  if(IS_DIRECTORY ${root}/regressions/${name})
    list(APPEND inputs ${root}/regressions/${name})
  endif()

  if(INTRO_FUZZ)
    set(exe ${name}_fuzzer)
    add_executable(${exe} ${F_SOURCES})
    target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
    string(JOIN "\t" line ${name} $<TARGET_FILE:${exe}> ${inputs})
    set_property(GLOBAL APPEND PROPERTY INTRO_FUZZ_TARGETS "${line}")
  else()
    set(exe ${name}_replay)
    add_executable(${exe} ${F_SOURCES})
    target_link_libraries(${exe} PRIVATE intro::fuzz_replay_main)
    # image_loader -> ImageLoader
    string(REPLACE "_" ";" words ${name})
    set(case "")
    foreach(word ${words})
      string(SUBSTRING ${word} 0 1 first)
      string(SUBSTRING ${word} 1 -1 rest)
      string(TOUPPER ${first} first)
      string(APPEND case ${first}${rest})
    endforeach()
    add_test(NAME Fuzz.${case}Replay COMMAND ${INTRO_TEST_LAUNCHER} $<TARGET_FILE:${exe}> ${inputs})
    set_tests_properties(Fuzz.${case}Replay PROPERTIES LABELS fuzzreplay TIMEOUT 300)
  endif()
  target_link_libraries(${exe} PRIVATE intro::fuzz_support ${F_LIBS})
  intro_warnings(${exe})
endfunction()

# intro_write_fuzz_targets(): after the last intro_add_fuzzer() of a fuzz build,
# writes <build>/fuzz/targets.tsv for scripts/fuzz.sh: one line per target, in the
# order they were added, with tab-separated fields: name, executable, then the
# folders it starts from (seeds and regressions).
function(intro_write_fuzz_targets)
  if(NOT INTRO_FUZZ)
    return()
  endif()
  get_property(lines GLOBAL PROPERTY INTRO_FUZZ_TARGETS)
  string(JOIN "\n" content ${lines})
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/targets.tsv CONTENT "${content}\n")
endfunction()
