// sdl_start.cpp -- opening the display before the game starts: SDL's hints and its start
//
// The program has its own main and calls SDL_SetMainReady; SDL never replaces it.
#define SDL_MAIN_HANDLED
#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

bool backend_start(const BackendStart& start)
{
    set_screenshot_fallback_dir(start.start_dir);
    sdl_set_window_look(start.look);

    SDL_SetMainReady();
    // Where no display can be opened SDL falls back to its off-screen driver, and the game
    // would run unseen: only real displays, unless SDL_VIDEODRIVER names one.
    SDL_SetHint(SDL_HINT_VIDEODRIVER,
                std::getenv("WAYLAND_DISPLAY") != nullptr ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    // The window's class on X11 and its app id on Wayland: the name of the desktop file, so
    // that desktops match the window with the game's entry and icon. SDL 2.26 reads both from
    // the environment when it makes the window.
    setenv("SDL_VIDEO_X11_WMCLASS", start.app_id, 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", start.app_id, 1);
    SDL_SetHint(SDL_HINT_APP_NAME, start.app_name);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "skyrake: cannot open a display: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

WindowLook backend_window_look()
{
    return sdl_window_look();
}
