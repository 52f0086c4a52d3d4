# What the MinGW-w64 toolchain files share; INTRO_MINGW_TRIPLET names the target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)  # Windows 7: the oldest system the build targets
if(INTRO_MINGW_TRIPLET MATCHES "^x86_64")
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
else()
  set(CMAKE_SYSTEM_PROCESSOR x86)
endif()

find_program(CMAKE_C_COMPILER NAMES ${INTRO_MINGW_TRIPLET}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${INTRO_MINGW_TRIPLET}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${INTRO_MINGW_TRIPLET}-windres REQUIRED)
find_program(CMAKE_OBJDUMP NAMES ${INTRO_MINGW_TRIPLET}-objdump)
set(CMAKE_AR ${INTRO_MINGW_TRIPLET}-ar CACHE FILEPATH "")

# Static runtime: no libgcc_s, libstdc++ or libwinpthread DLL next to the .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Libraries and headers of the target only; programs (the build's own tools) of
# the host.
if(NOT DEFINED INTRO_WINDOWS_DEPS AND DEFINED ENV{INTRO_WINDOWS_DEPS})
  set(INTRO_WINDOWS_DEPS $ENV{INTRO_WINDOWS_DEPS})
endif()
set(INTRO_WINDOWS_DEPS "${INTRO_WINDOWS_DEPS}" CACHE PATH
    "Prefix of the cross-built libraries (libxmp, GoogleTest) for ${INTRO_MINGW_TRIPLET}")
set(CMAKE_FIND_ROOT_PATH /usr/${INTRO_MINGW_TRIPLET} ${INTRO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests of the target run through Wine (ctest, gtest_discover_tests).
find_program(INTRO_WINE NAMES wine)
if(INTRO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${INTRO_WINE})
endif()
