// viewer.h -- a recorded game that can be sought: any tick, forward or back, exactly
//
// The viewer plays a recording as the player does (frontend/session.h) and keeps the game's
// whole state (frontend/game_state.h), packed, every VIEWER_KEYFRAME_TICKS ticks as the game
// reaches them. A seek goes back to the nearest kept state at or before its target and plays the
// ticks from there without showing them; only the target's picture is shown. The game's code and
// its course are the same as in straight play, so the picture after a seek is the one straight
// play shows at that tick.
//
// A recording is watched, not played: the game's set-up, its opening picture and its intro run
// unseen and without their waits, and the first picture shown is the one the driver asks for at
// the loop's start (tick 0's end).
//
// Everything happens at the game's looks at its queue: the driver set with viewer_set_driver is
// called at the look that follows each tick's present (and at the loop's start, tick 0), and a
// seek, a step or a hold may only be asked from inside it.
#pragma once

#include "frontend/recording.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// --- constants --------------------------------------------------------------------------------
constexpr int64_t VIEWER_KEYFRAME_TICKS = 512;

// --- types ------------------------------------------------------------------------------------
using ViewerDriver = void (*)(void* context);

// --- public routines --------------------------------------------------------------------------
// Plays the recorded game in path, from the next start of the game, with room to seek; false
// (message on stderr) when it cannot be read.
bool viewer_open(const char* path);
// The recording being viewed.
const Recording& viewer_recording();
// The tick whose end the game is at: 0 at the loop's start, up to the recording's ticks.
int64_t viewer_tick();
// The tick whose picture a present shows now: the game's own next one while it plays it, else
// the tick the game is at.
int64_t viewer_picture_tick();
// Called at each look that ends a tick (and at tick 0), null for none.
void viewer_set_driver(ViewerDriver driver, void* context);
// Inside the driver: makes the game be at the end of tick (0 .. the recording's ticks) and
// shows its picture. False, with the game where it was, when the tick is out of range or the
// state could not be put back (no memory).
bool viewer_seek(int64_t tick);
// Inside the driver: as viewer_seek, but shows no picture: the next one shown is the game's own
// next tick's (a driver that plays faster than one tick a picture skips the ticks between so).
bool viewer_seek_unseen(int64_t tick);
// Inside the driver: shows the picture of the tick the game is at once more, and so waits as the
// back end paces its pictures (a window its next frame): a driver that waits for its player
// (paused) holds the game this way, tick after tick, without playing one.
void viewer_hold();
// The game's fingerprint, as skyrake-run --fingerprint prints it (the SHA-256 of the bytes of
// its whole trace), once the game has reached its last tick by any way; "" until then.
std::string viewer_fingerprint();
// What the player was told of the recording as it played: that it was recorded on other data
// (at the start), or where it first left its checkpoints (frontend/course_check.h); "" while
// nothing was.
std::string viewer_note();
// Inside the driver: ends the game (its window closes, as at the recording's end).
void viewer_close();
// The picture shown now: 320 x 200 palette indices (the last present), and its colours.
const std::vector<uint8_t>& viewer_picture();
// The kept states and the bytes they hold, packed.
size_t viewer_keyframe_count();
size_t viewer_keyframe_bytes();
