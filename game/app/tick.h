// tick.h -- one frame of the game and the pacing of enemy arrivals
#pragma once

#include <cstdint>

// --- public variables -------------------------------------------------------------------------
extern int16_t spawn_threshold;  // frame_roll must exceed it for a spawn; 990 at start
extern int16_t kill_quota;       // kill_count above it redraws spawn_threshold; 10 at start
extern int16_t kill_count;       // enemies blasted since spawn_threshold was drawn
extern int16_t frame_roll;       // the frame's random number 0..1000, drawn first in every tick

// --- public routines --------------------------------------------------------------------------
// One frame: pacing, frame_roll, spawn, actor behaviours, player, label, repair, draw, flip, sync.
void game_tick();
