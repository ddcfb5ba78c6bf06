// sdl_start.cpp -- opening the display before the game starts: SDL's hints and its start
//
// The program has its own main and calls SDL_SetMainReady; SDL never replaces it. The video
// driver is the one a user expects: X11 where DISPLAY is set (an X server, or XWayland beside
// a Wayland desktop), Wayland where only WAYLAND_DISPLAY is, SDL's own choice elsewhere (the
// console's KMS/DRM, another system's own); SDL_VIDEODRIVER in the environment wins.
#define SDL_MAIN_HANDLED
#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool set(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

const char* video_driver_choice(bool has_display, bool has_wayland_display)
{
    if (has_display)
        return has_wayland_display ? "x11,wayland" : "x11";
    if (has_wayland_display)
        return "wayland";
    return nullptr;
}

bool video_driver_shows_windows(const char* name)
{
    return name != nullptr && std::strcmp(name, "offscreen") != 0 &&
           std::strcmp(name, "dummy") != 0 && std::strcmp(name, "evdev") != 0;
}

bool backend_start(const BackendStart& start)
{
    sdl_set_window_look(start.look);
    sdl_start_chosen(start.fullscreen_chosen, start.scale_chosen);
    sdl_set_key_bindings(start.keys);
    sdl_note_when_shown(start.note);
    if (start.icon_png != nullptr && !host_window_icon_from_program() &&
        !sdl_set_window_icon_png(start.icon_png, start.icon_png_size))
        std::fprintf(stderr, "skyrake: warning: the window's icon is no PNG; it is left out\n");

    SDL_SetMainReady();
    // The video drivers of this system, the name the desktop knows the game by, its icon.
    host_prepare_sdl(start.app_id, start.app_name);
    SDL_SetHint(SDL_HINT_APP_NAME, start.app_name);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "skyrake: cannot open a display: %s\n", SDL_GetError());
        return false;
    }
    // Where it finds no display SDL falls back to a driver that shows nothing, and the game
    // would run unseen.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!video_driver_shows_windows(driver) && !set("SDL_VIDEODRIVER")) {
        std::fprintf(stderr,
                     "skyrake: cannot open a display: no X11 or Wayland display was found "
                     "(DISPLAY and WAYLAND_DISPLAY are unset or unreachable), and SDL's %s "
                     "driver shows nothing\n",
                     driver != nullptr ? driver : "(no)");
        SDL_Quit();
        return false;
    }
    return true;
}

WindowLook backend_window_look()
{
    return sdl_window_look();
}

std::string backend_settings_dir(const char* app_name)
{
    return host_settings_dir(app_name);
}
