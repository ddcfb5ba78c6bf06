// viewer_control.h -- the viewer driven by its player: pause, step, seek, speed, backwards
//
// The viewer (frontend/viewer.h) seeks when its driver asks. This is a driver that takes the
// player's commands, from any host's keys or buttons, as plain numbers (a page's script calls
// the routines below through the program's exports), and shows where the game is as numbers.
// Between two ticks it does what the commands say: plays on at the speed chosen, plays
// backwards while that is held, or holds the picture while paused or at the end (the back end's
// pace keeps the holding at one picture a frame; in a page each one lets the page run).
#pragma once

#include "platform/core/watch.h"

#include <cstdint>

// The commands, the statuses and the speeds are the core's (platform/core/watch.h), which hands
// a desktop player's keys, pad and mouse to these routines.

// --- public routines --------------------------------------------------------------------------
// Opens the recorded game in path in the viewer (viewer_open) and drives it; false as it is.
bool viewer_control_start(const char* path);
// The player at this window drives it through the core (core_watch): its keys, pad and mouse,
// the bar, and the end that holds.
void viewer_control_watch_here();

extern "C" {
// The player's commands, taken at the next tick's end (or while holding).
void viewer_control_command(int32_t command, double value);
// Where the game is; 0 for a status not known.
double viewer_control_status(int32_t status);
// The game's fingerprint once its last tick has been reached, else "" (viewer_fingerprint).
const char* viewer_control_fingerprint();
// What the player was told of the recording's course, else "" (viewer_note).
const char* viewer_control_note();
}
