// two_games.h -- recorded games played one after the other in one process, their traces kept
//
// Games that start alike (the same seed, frame rate and pose divisor) have the same set-up and
// intro: the game's whole state when its loop starts (frontend/game_state.h) is the same for
// each. So the game starts once; at its loop's first look the state is kept, the first
// recording's ticks are played, the state goes back, the next recording's are played, and so
// on; then the window closes. Each game's trace is exactly what --trace writes for it.
#pragma once

#include "frontend/recording.h"

#include <string>
#include <vector>

// --- public routines --------------------------------------------------------------------------
// Before the game starts: plays the recordings (all with the first one's seed and pace) once the
// game's loop starts and keeps the trace of each in traces. False, with one line on standard
// error, when they do not start alike or the game's watchers are all taken. The recordings and
// the traces must outlive the game.
bool two_games_install(const std::vector<const Recording*>& games, std::vector<std::string>* traces);
// True once every game was played to its end; false before, or when the state at the loop's start
// could not be put back (the game ran out of memory).
bool two_games_played();
