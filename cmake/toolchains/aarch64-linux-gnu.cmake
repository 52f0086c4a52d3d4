# Cross build for 64-bit ARM Linux with Debian's cross compilers
# (crossbuild-essential-arm64) and the target's libraries installed as :arm64
# beside the host's (dpkg --add-architecture arm64): scripts/build-arm64.sh
# makes such a Debian tree and builds in it.
#
#   cmake --preset arm64        (inside the tree; the preset names this file)
#
# Debian keeps the arm64 libraries and their pkg-config files in the multiarch
# folders (/usr/lib/aarch64-linux-gnu, /usr/include/aarch64-linux-gnu), under
# the system root itself: the find root is the system root, where the compiler's
# multiarch search picks the target's folders, and pkg-config reads only the
# target's files (and the architecture-independent ones).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

find_program(CMAKE_C_COMPILER NAMES aarch64-linux-gnu-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES aarch64-linux-gnu-g++ REQUIRED)
find_program(CMAKE_STRIP NAMES aarch64-linux-gnu-strip)
find_program(CMAKE_OBJDUMP NAMES aarch64-linux-gnu-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Tests of the target run through qemu-user with the target's loader and
# libraries from the system root (the preset names it; kept when given).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(INTRO_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
  if(INTRO_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${INTRO_QEMU_AARCH64} -L /)
  endif()
endif()
