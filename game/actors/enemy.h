// enemy.h -- enemies of two kinds and their shots
#pragma once

#include <cstdint>

struct Actor;

// --- constants --------------------------------------------------------------------------------
constexpr int16_t MAX_ENEMY_SHOTS = 10;

// --- public routines --------------------------------------------------------------------------
void spawn_enemy();                      // a new enemy at the page's right, unless five live
void enemy_action(Actor* enemy);         // wander, bounce, leave at the left, fire
void enemy_fire(Actor* enemy);           // one shot for the enemy, unless ten fly
void remove_enemy(Actor* enemy);         // unlink, out of enemy_table, free
void enemy_shot_action(Actor* shot);     // flies left, leaves at the page's left, hits the ship
void remove_enemy_shot(Actor* shot);     // unlink, free, enemy_shot_count - 1
