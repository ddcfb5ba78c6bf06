// player.h -- the player's ship, its keys and the autopilot
#pragma once

#include <cstdint>

// --- constants: the ship's five keys as bits of a set of keys --------------------------------
// The autopilot's moves are such sets; so are the keys a script holds down. The keys' scan
// codes are the platform's (SCAN_UP and the others, platform/platform.h).
constexpr uint8_t KEY_UP = 0x01;
constexpr uint8_t KEY_DOWN = 0x02;
constexpr uint8_t KEY_LEFT = 0x04;
constexpr uint8_t KEY_RIGHT = 0x08;
constexpr uint8_t KEY_FIRE = 0x10;         // Ctrl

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
