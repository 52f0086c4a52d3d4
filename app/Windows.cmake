# intro.exe: a Windows GUI program (no console) whose resources windres compiles
# from resources.rc, the same script the Linux build embeds.
enable_language(RC)
add_executable(intro WIN32 ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp ${CMAKE_CURRENT_SOURCE_DIR}/resources.rc)
target_link_libraries(intro PRIVATE intro::driver intro::platform intro::gl_real)
intro_warnings(intro)
# The script's file names are relative to its folder; windres looks for them on
# the include path. A changed asset rebuilds the resources.
target_include_directories(intro PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/resources.rc resource_lines REGEX "^[0-9]+[ \t]+[A-Za-z_]+[ \t]+\"")
set(resource_files "")
foreach(line IN LISTS resource_lines)
  if(line MATCHES "\"([^\"]+)\"")
    list(APPEND resource_files ${CMAKE_CURRENT_SOURCE_DIR}/${CMAKE_MATCH_1})
  endif()
endforeach()
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/resources.rc PROPERTIES OBJECT_DEPENDS "${resource_files}")
install(TARGETS intro RUNTIME DESTINATION .)
