// main.cpp -- the real game's start: a display first, then the game's own entry point
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "platform/backend.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    SDL_SetMainReady();
    // Where no display can be opened SDL falls back to its off-screen driver, and the game
    // would run unseen: only real displays, unless SDL_VIDEODRIVER names one.
    SDL_SetHint(SDL_HINT_VIDEODRIVER,
                std::getenv("WAYLAND_DISPLAY") != nullptr ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "skyrake: cannot open a display: %s\n", SDL_GetError());
        return 1;
    }
    // The game does not read its command line; it gets it as it would have, words joined.
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            command_line += ' ';
        command_line += argv[i];
    }
    int status = WinMain(1, 0, command_line.c_str(), SW_SHOWNORMAL);
    backend_shutdown();
    return status;
}
