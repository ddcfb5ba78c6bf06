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

// A seek plays its ticks in slices of VIEWER_SLICE_TICKS; between two, the slice hook (set by
// the driver) looks at the window's close, the signals and the host's events, and may stop the
// seek where it is. The kept states have a budget whatever the recording's length: the first
// VIEWER_DENSE_TICKS (an hour) keep one every VIEWER_KEYFRAME_TICKS, and past them the states
// are thinned (every other one goes, and so on) whenever their bytes pass the budget.
//
// --- constants --------------------------------------------------------------------------------
constexpr int64_t VIEWER_KEYFRAME_TICKS = 512;
constexpr int64_t VIEWER_SLICE_TICKS = 512;
constexpr int64_t VIEWER_DENSE_TICKS = 216000;
constexpr size_t VIEWER_KEYFRAME_BUDGET = size_t(48) << 20;

// --- types ------------------------------------------------------------------------------------
using ViewerDriver = void (*)(void* context);
// Between two slices of a seek; false stops the seek there.
using ViewerSliceHook = bool (*)(void* context);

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
// state could not be put back (no memory); false too when the slice hook stopped it, with the
// game at the end of the tick it had reached.
bool viewer_seek(int64_t tick);
// Inside the driver: as viewer_seek, but shows no picture: the next one shown is the game's own
// next tick's (a driver that plays faster than one tick a picture skips the ticks between so).
bool viewer_seek_unseen(int64_t tick);
// Inside the driver: shows the picture of the tick the game is at once more, and so waits as the
// back end paces its pictures (a window its next frame): a driver that waits for its player
// (paused) holds the game this way, tick after tick, without playing one.
void viewer_hold();
// Called between two slices of every seek, null for none.
void viewer_set_slice_hook(ViewerSliceHook hook, void* context);
// The target of the seek under way, -1 when none is.
int64_t viewer_seeking_to();
// The slices seeks have played since the recording was opened, each but the first of a seek
// after a call of the slice hook; and those of the seek under way.
int64_t viewer_slices();
int64_t viewer_slices_of_seek();
// Inside the slice hook: shows the picture of the latest state kept, so that the window answers
// (and the bar says where the seek is) while it goes on.
void viewer_show_progress();
// Whether the game's course is summed into its fingerprint (and fed to a trace) as it first
// reaches each tick: on unless turned off before the loop starts. Off, only the checkpoints'
// ticks have their trace lines made, and the fingerprint stays "".
void viewer_sum_course(bool on);
// The bytes the kept states may hold, and the ticks from the start that keep every state
// (tests give smaller ones); before the loop starts.
void viewer_set_keyframe_budget(size_t bytes, int64_t dense_ticks);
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
