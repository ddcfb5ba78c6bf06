# mingw-w64.cmake -- builds for 64-bit Windows with Debian's mingw-w64 cross compiler
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=platform/sdl/windows/mingw-w64.cmake \
#         -DSKYRAKE_WINDOWS_PREFIX=<where SDL2, libpng and GoogleTest for Windows are installed>
#
# Programs are linked statically (the C++ runtime, winpthreads, zlib, libpng and SDL2), so each
# .exe runs on its own. CMake runs the Windows programs it builds (the data generator at build
# time, the tests under CTest) through wine-run.sh, with a Wine prefix of the build tree's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(skyrake_triple x86_64-w64-mingw32)
# The posix thread model: std::thread and std::mutex come with it.
set(CMAKE_C_COMPILER ${skyrake_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${skyrake_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${skyrake_triple}-windres)

# The libraries built for Windows (scripts/windows.sh makes them) beside the cross compiler's own.
set(SKYRAKE_WINDOWS_PREFIX "" CACHE PATH "Where SDL2, libpng and GoogleTest for Windows are")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SKYRAKE_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${skyrake_triple} ${SKYRAKE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only: no DLL to ship beside the programs (zlib for mingw also comes as one).
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Windows programs run under Wine, in a prefix of this build tree (made on first use).
if(NOT CMAKE_IN_TRY_COMPILE)
    set(SKYRAKE_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "The Wine prefix the programs run in")
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${SKYRAKE_WINE_PREFIX})
endif()
