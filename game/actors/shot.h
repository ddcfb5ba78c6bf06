// shot.h -- the player's shots
#pragma once

#include <cstdint>

struct Actor;

// --- constants --------------------------------------------------------------------------------
constexpr int16_t SHOT_SPEED = 27;

// --- public routines --------------------------------------------------------------------------
void fire_shots();                 // one or two shots by the ship's pose, up to the limit
void shot_action(Actor* shot);     // flies right, leaves past page column 21, hits enemies
void remove_shot(Actor* shot);     // unlink, free, shot_count - 1
