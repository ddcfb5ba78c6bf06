// intro.h -- the intro flight and the speed calibration it makes
#pragma once

#include <cstdint>

// --- public variables -------------------------------------------------------------------------
extern uint16_t frame_rate;      // frames a second the flight measured; 0 under one second
extern int16_t pose_divisor;     // ticks per ship pose in play: frame_rate / 40 + 1, 1..6

// --- public routines --------------------------------------------------------------------------
// The scripted flight before the first tick: 211 frames, then frame_rate and pose_divisor.
void intro_flight();
