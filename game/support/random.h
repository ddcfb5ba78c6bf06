// random.h -- the game's pseudo-random generator, 15 bits of state
#pragma once

#include <cstdint>

// --- public variables -------------------------------------------------------------------------
extern int16_t rng_state;        // 0..32767; 0 until seeded (and for ever, if seeded with 0)

// --- public routines --------------------------------------------------------------------------
int16_t random_range(int16_t lo, int16_t hi);   // lo..hi inclusive; one step of the state
void seed_random();                             // rng_state := low 15 bits of the clock
