# cpack-project.cmake -- read by CPack as it makes each package, after the options given to
# cpack itself: a Debian package made without dpkg-shlibdeps names the libraries its programs
# link by hand (cpack-deb.cmake lists them).
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CPACK_SKYRAKE_FALLBACK_DEPENDS}")
endif()
