// blast.h -- blasts of enemies and of the ship, and what a kill scores
#pragma once

#include <cstdint>

struct Actor;

// --- public routines --------------------------------------------------------------------------
void blast_enemy(Actor* enemy);          // blast linked to the enemy; score, label, kill_count
void blast_player(Actor* shot);          // the ship's short blast at the hitting shot
void blast_action(Actor* blast);         // sticks to its enemy, removes it, plays frames 0..10
void remove_blast(Actor* blast);         // unlink, free
void player_blast_action(Actor* blast);  // moves with the ship, frames 0..2
void remove_player_blast(Actor* blast);  // unlink, free, player->link = null
