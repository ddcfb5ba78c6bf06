// tracer.h -- the game's trace on any back end: the header when the loop starts, a line a tick
#pragma once

#include <cstdio>

// --- public routines --------------------------------------------------------------------------
// From now on writes the trace of the game into file (open for writing, kept open by the
// caller until the game has ended): the header at the loop's first look at the queue, each
// tick's line at the look that follows its present, after its flip and its sync. One write and a
// flush a line, so whatever ends the process leaves complete lines only. Null stops it. False
// when there is no room for its hooks.
bool tracer_start(std::FILE* file);
