# The Debian package: `cpack -G DEB` in a build folder makes
# intro_<version>_<arch>.deb (arch: the target's Debian architecture) with what
# `cmake --install` puts under /usr (intro, wkoenc, wkodec, their man pages, the
# desktop entry and its icon), the copyright file and the changelog.
# Its Depends are the Debian packages of the shared libraries the programs link,
# found by dpkg-shlibdeps (package dpkg-dev), so they follow the build machine's
# libraries: build it on the Debian release it is for.
include(GNUInstallDirs)

# /usr/share/doc/intro/copyright: our terms and the embedded font's licence.
file(READ ${CMAKE_SOURCE_DIR}/assets/font/LICENSE-DejaVu.txt DEJAVU_LICENSE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/packaging/copyright.in
               ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# lintian's overrides for the package, each with its reason.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME intro)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME intro)
set(CPACK_PACKAGE_VENDOR "the intro's developers")
set(CPACK_PACKAGE_CONTACT "the intro's developers <intro@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time demo intro: chrome metaballs, music and fading text")
set(CPACK_PACKAGE_DESCRIPTION
    "An options dialog for the display mode, then an OpenGL window with music, two
background pictures of a sunset lake, three chrome metaballs and fading text
lines. Everything it shows or plays is embedded in the executable.
Also the picture tools wkoenc and wkodec, which convert between PNG and the
intro's own wavelet picture format, wko.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# /usr/share/doc/intro/changelog.gz: CHANGELOG.md in Debian's form (a native
# package's changelog, cmake/Changelog.cmake).
intro_debian_changelog(debian_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # intro_<version>_<arch>.deb
# The architecture of the programs, not of the machine that packs them (CPack's
# default asks dpkg, which names the build machine's): a cross build's package
# would otherwise claim the host's architecture for another's programs.
if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" intro_processor)
  if(intro_processor MATCHES "^(x86_64|amd64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  elseif(intro_processor MATCHES "^(aarch64|arm64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  elseif(intro_processor MATCHES "^(i[3-6]86|x86)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
  elseif(intro_processor MATCHES "^armv7")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
  else()
    message(FATAL_ERROR "No Debian architecture known for the processor '${CMAKE_SYSTEM_PROCESSOR}': "
                        "give one with -DCPACK_DEBIAN_PACKAGE_ARCHITECTURE=...")
  endif()
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens the display and sound libraries at run time: the ones the intro
# uses by default come with libsdl2-2.0-0, and Mesa's drivers (llvmpipe among
# them) with libgl1.

# Only the packages for a binary build; no source package of the tree.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
