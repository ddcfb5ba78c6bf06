// trace_writer.h -- the game's trace on any back end: the header when the loop starts, a line a tick
#pragma once

#include <string>

// --- public routines --------------------------------------------------------------------------
// From now on writes the trace of the game into a new file at path, whole or not at all: the
// lines go to a temporary file beside it (the header at the loop's first look at the queue,
// each tick's line at the look that follows its present, after its flip and its sync), which
// tracer_finish puts in place. False, with one line on standard error, when no file can be
// made there or there is no room for the tracer's hooks.
bool tracer_start(const char* path);
// The window game's trace: as tracer_start, but a game that never reaches its loop (no display,
// a fatal error at its start) leaves an earlier file of that name as it was, as its recording
// does. fed: the lines are the caller's, handed over with tracer_line, not taken from the
// game's hooks (a viewer's course, each tick once as it first reaches it).
bool tracer_start_played(const char* path, bool fed);
// A line of a fed trace (with its line break); nothing when none is being written.
void tracer_line(const std::string& line);
// Ends the trace: its file goes in place when every line was written, else it is removed and
// named on standard error. True when the trace is whole at its path (or none was started).
// Runs by itself at the end of the process too (after a fatal error of the game).
bool tracer_finish();
// From now on sums the SHA-256 of the trace's bytes, exactly those a trace file gets (with a
// file or without one): the game's fingerprint. False, with one line on standard error, when
// there is no room for the tracer's hooks.
bool tracer_fingerprint_start();
// The fingerprint of the lines so far, 64 hexadecimal digits; "" when none is being summed.
std::string tracer_fingerprint();
