# release.cmake -- the day of this release (the project's version is in the top CMakeLists.txt),
# as the metainfo and the manual pages write it and as a Debian changelog does. A test of the
# install checks that the two name the same day.
set(SKYRAKE_RELEASE_DATE 2026-12-25)
set(SKYRAKE_RELEASE_DATE_RFC2822 "Fri, 25 Dec 2026 12:00:00 +0000")
