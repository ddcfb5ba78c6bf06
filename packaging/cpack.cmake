# cpack.cmake -- the packages made from the install rules beside this file: what every package
# says of the game, then one file for each kind of package (cpack-deb.cmake: the Debian package,
# `cpack -G DEB` in the build folder makes skyrake_<version>_<arch>.deb).
set(CPACK_PACKAGE_NAME skyrake)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The SkyRake developers")
set(CPACK_PACKAGE_CONTACT "${SKYRAKE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling shooter with an autopilot that plays by itself")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR)
if(UNIX AND NOT APPLE)
    include(${CMAKE_CURRENT_LIST_DIR}/cpack-deb.cmake)
endif()

include(CPack)
