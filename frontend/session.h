// session.h -- recorded games: record the keys of a game, play a recorded game back
//
// A recording is a keys script of the headless runner with its header in comment lines: the
// seed and the pace that the intro measured, then a line "T name..." whenever the set of keys
// down changes, and an end line once the game has closed. Recording, playing and tracing work on
// either back end: they watch the game only through the platform's hooks.
#pragma once

// Starts recording the game about to run into path; false (message on stderr) if it cannot.
bool session_record(const char* path);
// Replays the recorded game in path instead of the keyboard; false (message on stderr) if it cannot be read.
bool session_play(const char* path);
// Writes the trace of the game about to run into path, line for line as skyrake-run --trace
// does; false (message on stderr) if it cannot.
bool session_trace(const char* path);
