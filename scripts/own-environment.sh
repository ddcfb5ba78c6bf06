# own-environment.sh -- sourced by the commands in scripts/ (through steps.sh) and by the kit of
# the real-window checks (tests/common/xvfb.sh): what a check sees must not depend on the shell
# it was started from. A developer's desktop hands its own display, Wayland socket, session
# folders and SDL's settings to every program started from it; a check that took them would
# open its windows there (sized for that screen, under that window manager), and Wine's session
# would keep that screen as its desktop for every later program.
#
#   own_environment   unsets each such variable (DISPLAY, WAYLAND_DISPLAY, WAYLAND_SOCKET,
#                     XAUTHORITY, every XDG_* and SDL_* one, and Wine's own but WINEDEBUG);
#                     each check then starts the display it needs and sets what it uses.
own_environment() {
    local name
    unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET XAUTHORITY
    for name in $(compgen -e); do
        case $name in
        XDG_* | SDL_* | WINE*) [ "$name" = WINEDEBUG ] || unset "$name" ;;
        esac
    done
}
