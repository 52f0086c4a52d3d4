# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64).
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
#
# The posix thread model compilers: the win32 model's C++ library has no
# std::thread or std::mutex, which GoogleTest needs. The C and C++ runtimes and
# winpthread are linked statically, so that the executables need nothing but
# Windows' own DLLs. INTRO_WINDOWS_DEPS names the folder with the cross-built
# libraries (libxmp, GoogleTest) that scripts/build-windows.sh makes.
set(INTRO_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
