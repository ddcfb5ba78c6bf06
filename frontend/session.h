// session.h -- recorded games: record the keys of a game, play a recorded game back
//
// A recording is a keys script of the headless runner with its header in comment lines: the
// seed and the pace that the intro measured, then a line "T name..." whenever the set of keys
// down changes, and an end line once the game has closed. Recording, playing and tracing work on
// either back end: they watch the game only through the platform's hooks.
#pragma once

#include "frontend/recording.h"

// Records the game about to run into path: nothing is written there until the game's loop
// starts (an earlier file of that name stays as it was until then); on a full disk the
// recording ends with its last whole tick and its end line. False (message on stderr) when no
// file can be made there.
bool session_record(const char* path);
// Replays the recorded game in path instead of the keyboard; false (message on stderr) if it
// cannot be read. The game is held against the recording's checkpoints: other data is said at
// the loop's start, and the first checkpoint that differs, once, when it is reached.
bool session_play(const char* path);
// The tick of the first checkpoint the replay left, -1 while it keeps to them all.
int64_t session_play_left_at();
// The warnings a recording about to be played gets: a last line cut short (left out), no end
// line (it plays to its last key line).
void warn_of_an_unfinished_recording(const char* path, const Recording& recording);
// Ends the recording (its end line) and the trace (frontend/trace_writer.h). Each output that could
// not be written whole is named on standard error and counted in failed_outputs; false when
// there is any. Runs by itself at the end of the process too (after a fatal error).
bool session_finish();
