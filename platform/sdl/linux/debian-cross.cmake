# debian-cross.cmake -- what the Linux cross builds share (aarch64.cmake, armhf.cmake include it
# after naming the processor and the GNU triplet in skyrake_triple): Debian's cross compiler
# (crossbuild-essential-<arch>), the libraries of that architecture from Debian's multiarch
# packages (libsdl2-dev:<arch> and the rest) and pkg-config's wrapper for the triplet.
# The programs built run under qemu's user-mode emulator: CMake runs the data and icon
# generators through it at build time and CTest the tests.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${skyrake_triple}-gcc)
set(CMAKE_CXX_COMPILER ${skyrake_triple}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${skyrake_triple})
set(PKG_CONFIG_EXECUTABLE ${skyrake_triple}-pkg-config CACHE FILEPATH "pkg-config for the target")

# Multiarch: the target's libraries and headers lie in /usr/lib/<triplet> and
# /usr/include/<triplet> of this very system; only they may be found, never the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${skyrake_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake
                      /lib/x86_64-linux-gnu)

# The Debian package's architecture, which dpkg on the build machine would give as its own.
set(SKYRAKE_DEB_ARCH ${skyrake_deb_arch} CACHE STRING "the Debian architecture of the package")

# Debian's qemu-user-static names its emulators qemu-<cpu>-static, qemu-user's qemu-<cpu>.
find_program(SKYRAKE_QEMU NAMES qemu-${skyrake_qemu_cpu} qemu-${skyrake_qemu_cpu}-static
             NO_CMAKE_FIND_ROOT_PATH)
if(NOT SKYRAKE_QEMU)
    message(FATAL_ERROR "qemu-${skyrake_qemu_cpu} is missing (Debian's qemu-user-static)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${SKYRAKE_QEMU})
