// main.cpp -- the real game's start: a display first, then the game's own entry point
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "platform/backend.h"
#include "platform/platform.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    SDL_SetMainReady();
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
