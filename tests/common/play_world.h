// play_world.h -- the world the play tests fly in: a small level, a sprite set, ship and label
//
// PlayTest::SetUp builds a 100-column level (122 after the repeat) of 20 rows, a sprite set with
// distinct sizes for the ship's poses, the shots and both enemy kinds, then runs the game's own
// init_world and places the camera at (0, 96) as start-up does. TearDown frees every actor, so
// the sanitizer build sees no leak.
#pragma once

#include "game/actors/actor.h"

#include <gtest/gtest.h>

#include <cstdint>

// Sizes of the fixture's sprites, by slot.
constexpr int16_t ENEMY_A_W = 32, ENEMY_A_H = 16;
constexpr int16_t ENEMY_B_W = 28, ENEMY_B_H = 20;
constexpr int16_t FIXTURE_FILE_COLS = 100;
constexpr int16_t FIXTURE_ROWS = 20;

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Builds the world, the ship and the label (what SetUp does), for tests outside PlayTest.
void play_world_build();
// Frees every listed actor, the ship and the label.
void play_world_free();

// An enemy made by spawn_enemy (kind A when a_kind), then put at (x, y) with speed dy.
Actor* add_enemy(bool a_kind, int16_t x, int16_t y, int16_t dy);
// An enemy shot made by enemy_fire from a stand-in enemy, then put at (x, y).
Actor* add_enemy_shot(int16_t x, int16_t y);

// A generator state from which random_range(lo, hi) gives value.
int16_t state_giving(int16_t lo, int16_t hi, int16_t value);
// What random_range(lo, hi) gives from state, without disturbing rng_state.
int16_t draw_from(int16_t state, int16_t lo, int16_t hi);

// A key with this scan code goes down or up (its key id is the scan code).
void set_key(int16_t scan_code, bool down);

// Listed actors running this behaviour.
int count_listed(ActorAction action);
