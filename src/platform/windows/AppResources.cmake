# intro.exe: a Windows GUI program (no console) whose resources windres compiles
# from resources.rc, the same script the Linux build embeds, and from program.rc:
# the icon, the version sheet and the manifest that Windows itself reads.
# Included by app/CMakeLists.txt (Backends.cmake: INTRO_APP_RESOURCES), so that
# CMAKE_CURRENT_SOURCE_DIR and CMAKE_CURRENT_BINARY_DIR are app/'s: the program's
# sources and resource scripts are there.
enable_language(RC)

# The icon: the title bar's and Explorer's small sizes, 16 and 24, drawn for
# their size (assets/icon/, made by its make_small_icons.py: a scaled-down scene
# is a blur there); the larger sizes Explorer and the taskbar ask for are the
# desktop entry's picture (docs/icon.png, 128 x 128) scaled by ImageMagick. All
# are put together by icoutils' icotool; the largest is kept as PNG (smaller
# than a bitmap, and what Windows expects above 64 pixels).
find_program(INTRO_CONVERT NAMES convert-im6.q16 convert REQUIRED)
find_program(INTRO_ICOTOOL icotool REQUIRED)
set(icon_source ${CMAKE_SOURCE_DIR}/docs/icon.png)
set(icon_drawn 16 24)
set(icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icon)
set(icon_scaled 32 48 64)
set(icon_frames "")
set(icon_commands "")
set(icon_depends ${icon_source})
foreach(size IN LISTS icon_drawn)
  list(APPEND icon_frames ${CMAKE_SOURCE_DIR}/assets/icon/${size}.png)
  list(APPEND icon_depends ${CMAKE_SOURCE_DIR}/assets/icon/${size}.png)
endforeach()
foreach(size IN LISTS icon_scaled)
  list(APPEND icon_frames ${icon_dir}/${size}.png)
  list(APPEND icon_commands COMMAND ${INTRO_CONVERT} ${icon_source} -alpha on -resize ${size}x${size}
                            PNG32:${icon_dir}/${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/intro.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
  ${icon_commands}
  COMMAND ${INTRO_CONVERT} ${icon_source} -alpha on PNG32:${icon_dir}/128.png
  COMMAND ${INTRO_ICOTOOL} -c -o ${CMAKE_CURRENT_BINARY_DIR}/intro.ico.tmp ${icon_frames} --raw=${icon_dir}/128.png
  COMMAND ${CMAKE_COMMAND} -E rename ${CMAKE_CURRENT_BINARY_DIR}/intro.ico.tmp ${CMAKE_CURRENT_BINARY_DIR}/intro.ico
  DEPENDS ${icon_depends}
  COMMENT "Making intro.ico from assets/icon/16.png, 24.png and docs/icon.png"
  VERBATIM)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/program_version.h.in ${CMAKE_CURRENT_BINARY_DIR}/program_version.h @ONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/intro.exe.manifest.in ${CMAKE_CURRENT_BINARY_DIR}/intro.exe.manifest @ONLY)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/program.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/intro.ico;${CMAKE_CURRENT_BINARY_DIR}/intro.exe.manifest;${CMAKE_CURRENT_BINARY_DIR}/program_version.h")
# The program's resources as an object library: intro.exe and the Windows tests
# that read them back through the resource calls link the same compiled script.
add_library(intro_program_resources OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/program.rc)
add_library(intro::program_resources ALIAS intro_program_resources)
target_include_directories(intro_program_resources PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
# Generated files in a target's sources make the target wait for them.
target_sources(intro_program_resources PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/intro.ico)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/intro.ico PROPERTIES HEADER_FILE_ONLY ON)

add_executable(intro WIN32 ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp ${CMAKE_CURRENT_SOURCE_DIR}/resources.rc)
target_link_libraries(intro PRIVATE intro::driver intro::platform intro::gl_real intro::program_resources)
intro_warnings(intro)
# The link map: what the program is made of, library by library.
target_link_options(intro PRIVATE -Wl,-Map=${CMAKE_CURRENT_BINARY_DIR}/intro.map)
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
