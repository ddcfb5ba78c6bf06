#!/bin/sh
# wine-run.sh -- runs a Windows program under Wine, in a prefix of its own:
#   wine-run.sh PREFIX PROGRAM.exe [ARG...]
#   wine-run.sh PREFIX --start     only makes the prefix and starts its session
#   wine-run.sh PREFIX --end       ends the session (its server and Wine's services)
# CMake runs every Windows program it builds through here (the data generator at build time, the
# tests under CTest). The prefix is made on first use, offline: no prompt for Mono or Gecko, and
# windows not managed by Wine's X11 driver (without a window manager, every DestroyWindow would
# otherwise wait 2 s for one). The first Wine process of a session starts Wine's background
# services, which inherit its standard streams: were that process a test, they would keep the
# test's output pipe open long after it ended. So a session is started here, under a lock, by a
# wineboot whose streams go to /dev/null, and its server stays up (wineserver -p) for the rest.
# The session starts without a display: the desktop Wine makes for it takes its screen from the
# display the first program of the session names, and a session started from a developer's
# desktop would keep that screen (its size, its work area) for the windows the checks open on
# their own X servers. Each program then shows its windows on the DISPLAY it is given.
set -eu
[ $# -ge 2 ] || { echo "usage: wine-run.sh PREFIX PROGRAM.exe [ARG...] | --start | --end" >&2; exit 2; }
prefix=$1
shift
wine=${SKYRAKE_WINE:-/usr/lib/wine/wine64}
wineserver=${SKYRAKE_WINESERVER:-/usr/lib/wine/wineserver}
[ -x "$wine" ] && [ -x "$wineserver" ] ||
    { echo "wine-run.sh: Wine is missing ($wine, $wineserver; Debian's wine64)" >&2; exit 127; }
# Wine reads the command line and turns file names into the host's in the locale's character
# set: a name typed in UTF-8 (every test's, every user's) must not become other letters.
case $(locale charmap 2>/dev/null) in
UTF-8) ;;
*) export LC_ALL=C.UTF-8 ;;
esac
export WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
if [ "$1" = --end ]; then
    [ -d "$prefix" ] || exit 0
    "$wineserver" -k 2>/dev/null || true
    exec "$wineserver" -w
fi
mkdir -p "$(dirname "$prefix")"
(
    flock 9
    # This subshell's own: the program run after it keeps the DISPLAY it was given.
    unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
    # Neither the server nor the services may keep the lock: it is this descriptor's.
    # start_session: a new persistent server, then Wine's services with no streams of ours.
    start_session() {
        tries=0
        until "$wineserver" -p </dev/null >/dev/null 2>&1 9>&-; do
            # One is still running: a new prefix's set-up server on its way out.
            tries=$((tries + 1))
            [ "$tries" -le 50 ] ||
                { echo "wine-run.sh: cannot start a Wine server for $prefix" >&2; exit 1; }
            sleep 0.1
        done
        "$wine" wineboot </dev/null >/dev/null 2>&1 9>&-
    }
    if [ ! -f "$prefix/.skyrake-ready" ]; then
        rm -rf "$prefix"
        "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&-
        "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
            </dev/null >/dev/null 2>&1 9>&-
        # The set-up's server writes the registry to disk as it ends.
        "$wineserver" -k 9>&- || true
        "$wineserver" -w 9>&-
        grep -q '"Managed"="N"' "$prefix/user.reg" ||
            { echo "wine-run.sh: the new prefix $prefix lacks its settings" >&2; exit 1; }
        touch "$prefix/.skyrake-ready"
        start_session
    # 0: no server was running and this one is new; another status: one runs already.
    elif "$wineserver" -p </dev/null >/dev/null 2>&1 9>&-; then
        "$wine" wineboot </dev/null >/dev/null 2>&1 9>&-
    fi
) 9>"$prefix.lock"
[ "$1" = --start ] && exit 0
exec "$wine" "$@"
