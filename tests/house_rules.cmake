# house_rules.cmake -- checks of the code's layout rules, run by CTest.
#   Every global is declared only in its subsystem's header: no `extern` in a .cpp file.
#   Only platform/sdl includes SDL: not the game, the front end, the seam, the core or the
#   headless back end.
#   The game and the front end include no header of a back end's folder (platform/sdl,
#   platform/headless): they reach the platform through platform.h, backend.h and the core.
#   The platform includes nothing of the game, the front end or the tools: what it is given
#   comes through platform.h and backend.h.
#   The game and the front end never ask which system they are built for: what a host does its
#   own way is a routine of the platform (platform/host.h) or of a back end.
#   Every test program's main is tests/common/test_main.cpp, and a test skips only through
#   SKYRAKE_SKIP with a reason of tests/common/skip.h.
#   files/ lies below everything: it includes nothing of the project but itself, and no SDL.
#   The game lies in game/ and nowhere else: the root holds no folder of the game's.
set(problems "")
set(game_globs "${ROOT}/game/*")

file(GLOB_RECURSE sources RELATIVE "${ROOT}" ${game_globs} "${ROOT}/frontend/*"
     "${ROOT}/platform/*" "${ROOT}/tools/*" "${ROOT}/files/*")
list(FILTER sources INCLUDE REGEX "\\.cpp$")
foreach(f IN LISTS sources)
    file(STRINGS "${ROOT}/${f}" hits REGEX "^[ \t]*extern[ \t]")
    foreach(h IN LISTS hits)
        string(APPEND problems "${f}: declares a global outside a header: ${h}\n")
    endforeach()
endforeach()

file(GLOB_RECURSE above RELATIVE "${ROOT}" ${game_globs} "${ROOT}/frontend/*")
foreach(f IN LISTS above)
    file(STRINGS "${ROOT}/${f}" hits
         REGEX "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif).*(_WIN32|_WIN64|__linux__|__APPLE__|__unix__|__MINGW|_MSC_VER|__EMSCRIPTEN__)")
    foreach(h IN LISTS hits)
        string(APPEND problems "${f}: asks which system it is built for: ${h}\n")
    endforeach()
endforeach()
file(GLOB_RECURSE core RELATIVE "${ROOT}" "${ROOT}/platform/core/*" "${ROOT}/platform/headless/*")
file(GLOB seam RELATIVE "${ROOT}" "${ROOT}/platform/*.h")
foreach(f IN LISTS above core seam)
    file(STRINGS "${ROOT}/${f}" hits REGEX "#include[ \t]*[<\"]SDL")
    if(hits)
        string(APPEND problems "${f}: includes SDL; only platform/sdl may\n")
    endif()
endforeach()
foreach(f IN LISTS above)
    file(STRINGS "${ROOT}/${f}" hits REGEX "#include[ \t]*\"platform/(sdl|headless)/")
    foreach(h IN LISTS hits)
        string(APPEND problems "${f}: includes a back end's header: ${h}\n")
    endforeach()
endforeach()

file(GLOB_RECURSE platform RELATIVE "${ROOT}" "${ROOT}/platform/*")
set(not_platform "(game|frontend|tools)/")
foreach(f IN LISTS platform)
    file(STRINGS "${ROOT}/${f}" hits REGEX "#include[ \t]*\"${not_platform}")
    foreach(h IN LISTS hits)
        string(APPEND problems "${f}: the platform includes what lies above it: ${h}\n")
    endforeach()
endforeach()

# A test program's main is tests/common/test_main.cpp, where a skip must be allowed; only
# tests/common/skip.h skips (and skip_cases.cpp, which shows what a bare skip comes to); CTest
# is never told to take an exit status or an output for a skip.
file(GLOB_RECURSE test_lists RELATIVE "${ROOT}" "${ROOT}/tests/CMakeLists.txt" "${ROOT}/tests/*/CMakeLists.txt")
foreach(f IN LISTS test_lists)
    file(STRINGS "${ROOT}/${f}" hits REGEX "GTest::gtest_main|GTest::Main|SKIP_REGULAR_EXPRESSION|SKIP_RETURN_CODE")
    foreach(h IN LISTS hits)
        string(APPEND problems "${f}: a test's main or skip goes round tests/common/test_main.cpp: ${h}\n")
    endforeach()
endforeach()
file(GLOB_RECURSE test_sources RELATIVE "${ROOT}" "${ROOT}/tests/*.cpp" "${ROOT}/tests/*.h")
list(FILTER test_sources EXCLUDE REGEX "^tests/common/skip(\\.h|_cases\\.cpp)$")
foreach(f IN LISTS test_sources)
    file(STRINGS "${ROOT}/${f}" hits REGEX "GTEST_SKIP[ \t]*\\(")
    foreach(h IN LISTS hits)
        string(APPEND problems "${f}: skips without an allowed reason (SKYRAKE_SKIP, tests/common/skip.h): ${h}\n")
    endforeach()
endforeach()
file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/files/*")
foreach(f IN LISTS files)
    file(STRINGS "${ROOT}/${f}" hits REGEX "#include[ \t]*[<\"](SDL|[a-z_]+/)")
    foreach(h IN LISTS hits)
        if(NOT h MATCHES "\"files/" AND NOT h MATCHES "<sys/")
            string(APPEND problems "${f}: files/ includes what lies above it: ${h}\n")
        endif()
    endforeach()
endforeach()

foreach(d IN ITEMS actors app display level sprites support)
    if(EXISTS "${ROOT}/${d}")
        string(APPEND problems "${d}/: a folder of the game's belongs under game/\n")
    endif()
endforeach()

if(problems)
    message(FATAL_ERROR "house rules broken:\n${problems}")
endif()
