// viewer_control.h -- the viewer driven by its player: pause, step, seek, speed, backwards
//
// The viewer (frontend/viewer.h) seeks when its driver asks. This is a driver that takes the
// player's commands, from any host's keys or buttons, as plain numbers (a page's script calls
// the routines below through the program's exports), and shows where the game is as numbers.
// Between two ticks it does what the commands say: plays on at the speed chosen, plays
// backwards while that is held, or holds the picture while paused or at the end (the back end's
// pace keeps the holding at one picture a frame; in a page each one lets the page run).
#pragma once

#include <cstdint>

// --- constants --------------------------------------------------------------------------------
// The game plays one tick a frame, 60 a second: a second of the game is 60 ticks.
constexpr int64_t VIEWER_TICKS_A_SECOND = 60;
// The speeds, in quarters: ¼, ½, 1, 2, 4, 8, 16 ×.
constexpr int32_t VIEWER_SPEED_QUARTERS[] = {1, 2, 4, 8, 16, 32, 64};
constexpr int32_t VIEWER_SPEEDS = 7;
constexpr int32_t VIEWER_NORMAL_SPEED = 2;      // the index of 1 ×

// --- types ------------------------------------------------------------------------------------
enum class ViewerCommand : int32_t {
    attach = 0,        // a player drives the viewer: the end holds instead of closing
    pause = 1,         // value 1 pauses, 0 plays on, -1 turns it over
    step = 2,          // one tick forward (value 1) or back (-1), and paused
    seek_by = 3,       // value seconds forward (or back, below 0)
    seek_to = 4,       // value is the tick
    speed_by = 5,      // value steps up or down through the speeds
    backwards = 6,     // value 1 while backwards play is held, 0 once it is let go
    quit = 7,          // the game ends (its window closes)
};

enum class ViewerStatus : int32_t {
    tick = 0,
    ticks = 1,         // the recording's last tick
    score = 2,
    speed_quarters = 3,
    paused = 4,
    backwards = 5,
    at_end = 6,
    playing = 7,       // 1 once the game's loop has started
};

// --- public routines --------------------------------------------------------------------------
// Opens the recorded game in path in the viewer (viewer_open) and drives it; false as it is.
bool viewer_control_start(const char* path);

extern "C" {
// The player's commands, taken at the next tick's end (or while holding).
void viewer_control_command(int32_t command, double value);
// Where the game is; 0 for a status not known.
double viewer_control_status(int32_t status);
// The game's fingerprint once its last tick has been reached, else "" (viewer_fingerprint).
const char* viewer_control_fingerprint();
}
