// game_state.h -- the whole state of a game between two ticks, kept and gone back to
//
// A recorded game's viewer keeps the state at some ticks and goes back to the nearest one to
// seek, then plays the ticks from there. The state is the game's globals, its actors (copied,
// their links kept as places in the copy), the score label's pixels and the platform core's part
// (platform/core/hooks.h). It is taken and put back only at a look at the queue that follows a
// tick's present, where the game's loop holds nothing of its own. The game itself is unchanged.
#pragma once

#include "platform/core/hooks.h"

#include <cstdint>
#include <vector>

// --- types ------------------------------------------------------------------------------------
struct GameState {
    std::vector<uint8_t> game;     // the game's globals and actors
    CoreState core;                // the platform core's part
};

// --- public routines --------------------------------------------------------------------------
void save_game_state(GameState& state);
// False, with nothing changed, when the state does not fit the game that runs now (another
// data set, say); the actors are made anew with the game's own allocator.
bool restore_game_state(const GameState& state);
// Bytes the state holds.
size_t game_state_size(const GameState& state);
