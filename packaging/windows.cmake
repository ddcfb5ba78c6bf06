# windows.cmake -- the Windows release: one zip that is unpacked anywhere and played, with no
# installer. `cpack -G ZIP` in the Windows build folder (scripts/windows.sh runs it) makes
# SkyRake-<version>-win64.zip holding one folder of the same name:
#
#   skyrake.exe, skyrake-run.exe   the game and the headless runner, each on its own (a build
#                                  without the game, -DSKYRAKE_SDL=OFF, has the runner alone)
#   SR.LEV SR.BMP SR.PCX SR1.PCX   the default data, beside the programs (both find it there)
#   README.txt                     the player's guide, plain text with Windows line ends, made
#                                  from windows/README.txt.in
#   LICENSE                        the project's (when the project has one)
#   licenses/                      those of the libraries linked into the programs
install(TARGETS skyrake-run RUNTIME DESTINATION .)
if(TARGET skyrake)
    install(TARGETS skyrake RUNTIME DESTINATION .)
endif()
install(FILES ${CMAKE_BINARY_DIR}/data/SR.LEV ${CMAKE_BINARY_DIR}/data/SR.BMP
              ${CMAKE_BINARY_DIR}/data/SR.PCX ${CMAKE_BINARY_DIR}/data/SR1.PCX
        DESTINATION .)
# Notepad and every other Windows reader take the guide as it is: CRLF, ASCII only.
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/README.txt.in ${CMAKE_BINARY_DIR}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
foreach(licence LICENSE LICENSE.txt LICENSE.md COPYING)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${licence})
        install(FILES ${PROJECT_SOURCE_DIR}/${licence} DESTINATION .)
    endif()
endforeach()
if(IS_DIRECTORY "${SKYRAKE_WINDOWS_PREFIX}/share/licenses")
    install(DIRECTORY ${SKYRAKE_WINDOWS_PREFIX}/share/licenses/ DESTINATION licenses)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME SkyRake)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The SkyRake developers")
set(CPACK_PACKAGE_FILE_NAME SkyRake-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
