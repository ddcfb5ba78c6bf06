// sdl_signals.cpp -- Ctrl+C and SIGTERM while the game's last message box is shown
//
// SDL turns both signals into a quit event; while the fatal-error box is up nothing reads
// events, so the game would stay until the box is closed by hand. The box is the last thing
// the game does before it ends with status 1, so a signal then ends it with that status at
// once. SDL 2 shows the box on X11 from a child process that it waits for; that child is told
// to die with the game, so no box stays behind.
#include "platform/sdl/sdl_backend.h"

#include <csignal>
#include <cstdlib>

#ifdef __linux__
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace {

constexpr int FATAL_STATUS = 1;

void end_now(int)
{
    std::_Exit(FATAL_STATUS);
}

#ifdef __linux__
pid_t game_pid = 0;

// In a child the game forks (SDL's box): its end comes with the game's.
void die_with_the_game()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != game_pid)
        _exit(FATAL_STATUS);
}
#endif

} // namespace

void sdl_end_on_signals()
{
#ifdef __linux__
    static bool registered = false;
    if (!registered) {
        game_pid = getpid();
        registered = pthread_atfork(nullptr, nullptr, die_with_the_game) == 0;
    }
#endif
    std::signal(SIGINT, end_now);
    std::signal(SIGTERM, end_now);
}
