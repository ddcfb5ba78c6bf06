# toolchain.cmake -- SkyRake built with Emscripten: the game for the page, the rest for node
#
#   cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=platform/web/toolchain.cmake \
#         -DSKYRAKE_WEB_PREFIX=<where zlib, libpng and GoogleTest for the web are installed>
# (scripts/web.sh builds that prefix from Debian's sources and runs this.)
#
# Every program is linked to run under node on the host's own files (NODERAWFS), so the
# headless runner, the data generator and the test programs read and write paths as on Linux;
# the game for the page takes its own settings from the web back end (platform/web). CMake runs
# the node programs (the data generator at build time, the tests) through node itself.
#
# Two traps of Debian's Emscripten 3.1.6 on this kind of machine, both handled here and in
# scripts/web.sh: node may not look in /usr/share/nodejs, where Emscripten's own tools find
# acorn (every link fails with "Cannot find module 'acorn'"); and its loader reads the .wasm
# with fetch() under a node that has one, which node 18 and 20 refuse for a file path, unless
# node runs with --no-experimental-fetch.

execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE skyrake_em_root
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE skyrake_em_status)
if(NOT skyrake_em_status EQUAL 0 OR NOT EXISTS "${skyrake_em_root}/cmake/Modules/Platform/Emscripten.cmake")
    message(FATAL_ERROR "Emscripten not found (em-config EMSCRIPTEN_ROOT): install emscripten")
endif()
if(NOT "$ENV{NODE_PATH}" MATCHES "/usr/share/nodejs")
    set(ENV{NODE_PATH} "/usr/share/nodejs:$ENV{NODE_PATH}")
endif()

find_program(SKYRAKE_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${SKYRAKE_NODE};--no-experimental-fetch"
    CACHE STRING "How CMake runs the programs it builds" FORCE)

include("${skyrake_em_root}/cmake/Modules/Platform/Emscripten.cmake")

# The window is the page's: no SDL here.
set(SKYRAKE_SDL OFF CACHE BOOL "Build the game in a real window (needs SDL2)" FORCE)

# zlib, libpng and GoogleTest built for the web.
set(SKYRAKE_WEB_PREFIX "" CACHE PATH "zlib, libpng and GoogleTest built with Emscripten")
if(SKYRAKE_WEB_PREFIX STREQUAL "" OR NOT EXISTS "${SKYRAKE_WEB_PREFIX}/lib/libz.a")
    message(FATAL_ERROR "SKYRAKE_WEB_PREFIX must name the web libraries' prefix (scripts/web.sh builds it)")
endif()
set(ZLIB_INCLUDE_DIR "${SKYRAKE_WEB_PREFIX}/include" CACHE PATH "" FORCE)
set(ZLIB_LIBRARY "${SKYRAKE_WEB_PREFIX}/lib/libz.a" CACHE FILEPATH "" FORCE)
set(PNG_PNG_INCLUDE_DIR "${SKYRAKE_WEB_PREFIX}/include" CACHE PATH "" FORCE)
set(PNG_LIBRARY "${SKYRAKE_WEB_PREFIX}/lib/libpng.a" CACHE FILEPATH "" FORCE)
set(GTest_DIR "${SKYRAKE_WEB_PREFIX}/lib/cmake/GTest" CACHE PATH "" FORCE)
list(APPEND CMAKE_FIND_ROOT_PATH "${SKYRAKE_WEB_PREFIX}")

# GoogleTest's death tests compiled in, as on Linux, so that the suites build unchanged: under
# node they cannot run (no fork), and scripts/web.sh leaves them out by name. (GoogleTest is
# built with the same definition.)
set(CMAKE_CXX_FLAGS_INIT "-DGTEST_HAS_DEATH_TEST=1 -mbulk-memory")
set(CMAKE_C_FLAGS_INIT "-mbulk-memory")
# Programs for node: the host's files, a heap that grows, the exit status and the last output
# line passed on when main returns,
# and the host's environment and standard streams (node_env.js; the linker reads it, so after a
# change to it the programs are linked again only by a clean build).
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-mbulk-memory -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 --pre-js ${CMAKE_CURRENT_LIST_DIR}/node_env.js")
