# house_rules.cmake -- checks of the code's layout rules, run by CTest.
#   Every global is declared only in its subsystem's header: no `extern` in a .cpp file.
#   Only the platform folder and the game's executables may include SDL.
set(problems "")
file(GLOB_RECURSE sources RELATIVE "${ROOT}"
     "${ROOT}/app/*.cpp" "${ROOT}/display/*.cpp" "${ROOT}/level/*.cpp" "${ROOT}/sprites/*.cpp"
     "${ROOT}/actors/*.cpp" "${ROOT}/support/*.cpp" "${ROOT}/platform/*.cpp" "${ROOT}/tools/*.cpp")
foreach(f IN LISTS sources)
    file(STRINGS "${ROOT}/${f}" hits REGEX "^[ \t]*extern[ \t]")
    foreach(h IN LISTS hits)
        string(APPEND problems "${f}: declares a global outside a header: ${h}\n")
    endforeach()
endforeach()
file(GLOB_RECURSE game RELATIVE "${ROOT}"
     "${ROOT}/app/*" "${ROOT}/display/*" "${ROOT}/level/*" "${ROOT}/sprites/*"
     "${ROOT}/actors/*" "${ROOT}/support/*")
foreach(f IN LISTS game)
    file(STRINGS "${ROOT}/${f}" hits REGEX "#include[ \t]*[<\"]SDL")
    if(hits)
        string(APPEND problems "${f}: game code includes SDL; only platform/sdl may\n")
    endif()
endforeach()
if(problems)
    message(FATAL_ERROR "house rules broken:\n${problems}")
endif()
