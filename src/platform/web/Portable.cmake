# The web backend's portable C++ (our GL layer and its sphere-map arithmetic,
# the capture-step counter), as the native build tests it over the recording GL
# (tests/platform/web; built only where a test uses it, the program brings the
# GL). This folder's CMakeLists.txt compiles the same files into the backend's
# own target, so that the intro's link sees them as it sees the backend's other
# objects.
add_library(intro_web_portable OBJECT EXCLUDE_FROM_ALL
  ${CMAKE_CURRENT_LIST_DIR}/gl_layer_web.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sphere_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/capture_step_clock_web.cpp)
add_library(intro::web_portable ALIAS intro_web_portable)
target_include_directories(intro_web_portable PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(intro_web_portable PRIVATE intro::gl_headers)
intro_warnings(intro_web_portable)
