// sdl_start.cpp -- opening the display before the game starts: SDL's hints and its start
//
// The program has its own main and calls SDL_SetMainReady; SDL never replaces it.
#define SDL_MAIN_HANDLED
#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdio>
#include <string>

bool backend_start(const BackendStart& start)
{
    set_screenshot_fallback_dir(start.start_dir);
    sdl_set_window_look(start.look);

    SDL_SetMainReady();
    // The video drivers of this system, the name the desktop knows the game by, its icon.
    host_prepare_sdl(start.app_id, start.app_name);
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

std::string backend_settings_dir(const char* app_name)
{
    return host_settings_dir(app_name);
}
