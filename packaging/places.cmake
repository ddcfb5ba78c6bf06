# places.cmake -- where the install puts the game, relative to the prefix, in the places Debian's
# policy gives games: the commands in games/, the data in share/games/skyrake/. The programs the
# commands start lie in libexec/skyrake/, which is no place for a user to start anything from.
# A one-user install into ~/.local may want -DSKYRAKE_INSTALL_GAMESDIR=bin, which is on PATH.
include(GNUInstallDirs)
set(SKYRAKE_INSTALL_GAMESDIR games CACHE STRING "where skyrake and skyrake-run go, under the prefix")
set(SKYRAKE_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATADIR}/games/skyrake
    CACHE STRING "where the game's data goes, under the prefix")
set(SKYRAKE_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBEXECDIR}/skyrake)
set(SKYRAKE_INSTALL_MAN6DIR ${CMAKE_INSTALL_MANDIR}/man6)
# The package's name, in lower case, as Debian's policy wants for its documentation.
set(SKYRAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/skyrake)
