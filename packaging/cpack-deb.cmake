# cpack-deb.cmake -- the Debian package: section games, the programs where Debian's policy puts
# games (places.cmake), its copyright file, changelog and manual pages from the install rules.
list(APPEND CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SKYRAKE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A cross build names the architecture it built for (its toolchain file sets SKYRAKE_DEB_ARCH);
# otherwise CPack asks dpkg for the build machine's own.
if(SKYRAKE_DEB_ARCH)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SKYRAKE_DEB_ARCH})
endif()
# The long description under the summary; CPack indents it and marks the blank line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "SkyRake is a small side-scrolling shooter. The ship flies right through a
level that repeats without end while enemies of two kinds come in from the
right, wander up and down and shoot back. There are no lives and no end.
Leave the keys alone for 1.25 s (later on, as little as 0.2 s) and an
autopilot flies and fights; any key takes the ship back.

A faithful port of a 16-bit Windows game, with game data drawn in code.
The package also holds skyrake-run, which plays the game without a display
on a virtual clock, for checking scripted or recorded games.")
# dpkg-shlibdeps reads the libraries the programs link (SDL2, libpng, the Wayland client library
# and the C++ runtime) and writes the versions they need. Without it (or with
# `cpack -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF`) they are named by hand, the C library and GCC's
# runtime among them, which every program built here links: cpack-project.cmake adds them as
# CPack makes the package. SDL 2.26 makes every Wayland window an EGL one, loading EGL and
# OpenGL as it runs, which no library's dependencies name: the package does.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libgl1")
string(CONCAT CPACK_SKYRAKE_FALLBACK_DEPENDS "libsdl2-2.0-0 (>= 2.0.14), libpng16-16, zlib1g, "
              "libstdc++6, libgcc-s1, libc6, libwayland-client0")
find_program(SKYRAKE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SKYRAKE_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-project.cmake)
# A Wayland window's title bar and close button are libdecor's plugin's.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
