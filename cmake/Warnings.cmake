# intro_warnings(target): the warning set for our own code.
function(intro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(INTRO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# intro_add_subdirectories([EXCEPT folder...]): adds every direct subfolder that has
# a CMakeLists.txt, in alphabetical order; the folders after EXCEPT are added
# elsewhere. Only fuzz/ still adds its folders this way: everywhere else the
# CMakeLists.txt lists its folders in the order they build on each other.
function(intro_add_subdirectories)
  cmake_parse_arguments(A "" "" "EXCEPT" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(child IN_LIST A_EXCEPT)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
