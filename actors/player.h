// player.h -- the player's ship, its keys and the autopilot
#pragma once

#include <cstdint>

// --- constants: PC scan codes of the game's keys ----------------------------------------------
constexpr int16_t SCAN_ANY = 0;
constexpr int16_t SCAN_UP = 72;
constexpr int16_t SCAN_DOWN = 80;
constexpr int16_t SCAN_RIGHT = 77;
constexpr int16_t SCAN_LEFT = 75;
constexpr int16_t SCAN_CTRL = 29;

// --- public variables -------------------------------------------------------------------------
extern int32_t idle_ticks;     // ticks since the last key, shot or autopilot re-roll
extern int32_t idle_limit;     // idle_ticks at which the autopilot takes over: 75, 12 or 25..80
extern int16_t autopilot_on;   // the autopilot's attack on the oldest enemy is active
extern int16_t auto_up;        // pseudo-keys: each counts exactly like its key held
extern int16_t auto_down;
extern int16_t auto_left;
extern int16_t auto_right;
extern int16_t auto_fire;
extern int16_t fire_burst;     // ticks with fire since the last burst ended, 0..7
extern int16_t pose_clock;     // tick counter of the pose animation, 0..32000

// --- public routines --------------------------------------------------------------------------
// Once per tick after the actor list: idle timer, autopilot, keys, move, scroll, fire.
void player_update();
