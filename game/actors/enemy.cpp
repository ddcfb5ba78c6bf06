// enemy.cpp -- enemies of two kinds and their shots
//
// Enemies come in at the page's right, drift left against the view by a pixel a tick, wander
// up and down between the page's top and bottom and fire at the ship when it is near their
// height. Kind A (sprite 5) fires from its nose low down, kind B (sprite 7) from further back.
#include "game/actors/enemy.h"

#include "game/actors/actor.h"
#include "game/actors/blast.h"
#include "game/app/tick.h"
#include "game/level/camera.h"
#include "game/sprites/sprites.h"
#include "game/support/narrow.h"
#include "game/support/random.h"

#include <cstdint>

namespace {

constexpr int16_t PAGE_BOTTOM_Y = 239;     // the page's bottom row, from its top
constexpr int16_t ENEMY_START_X = 280;     // from the page's left edge
constexpr int16_t ENEMY_DX = 7;
constexpr int16_t ENEMY_SHOT_DX = -12;
constexpr int16_t FIRE_RANGE = 64;         // the ship must be nearer than this vertically
constexpr int16_t COURSE_CHANGE_ROLL = 50; // frame_roll below it: a new vertical course

} // namespace

// ---------------------------------------------------------------------------------------------
// Enemy (listed; in enemy_table from its creation until remove_enemy)
//   x, y        level pixels; starts 280 right of the page's left edge, at its top or bottom
//   dx          7 (one pixel a tick slower than the view)
//   dy          -3 .. 3 at first, redrawn at each bounce and course change
//   frame       1 while it can be hit, -1 once hit
//   zone        2, 21, 0, 14, unread
//   sprite      sprite_table[5] (kind A) or sprite_table[7] (kind B)
//   action      enemy_action, then remove_enemy
//   link        its blast once hit, else null

void spawn_enemy()
{
    if (enemy_count >= MAX_ENEMIES)
        return;
    Actor* enemy = new_actor();
    if (!enemy)
        return;
    enemy->dx = ENEMY_DX;
    enemy->frame = 1;
    enemy->dy = random_range(-3, 3);
    set_listed_zone(enemy);
    enemy->sprite = sprite_table[frame_roll % 4 == 0 ? ENEMY_A_SPRITE : ENEMY_B_SPRITE];
    enemy->action = enemy_action;
    enemy->link = nullptr;
    enemy->x = to_int16(cam_col * 16 + ENEMY_START_X);
    // An even roll starts it at the page's bottom, an odd one with its top at the page's top.
    if (frame_roll % 2 == 0)
        enemy->y = to_int16(cam_row * 16 + PAGE_BOTTOM_Y);
    else
        enemy->y = to_int16(cam_row * 16 + enemy->sprite->height);
    append_actor(enemy);
    enemy_table[enemy_count] = enemy;
    enemy_count = to_int16(enemy_count + 1);
}

void enemy_action(Actor* enemy)
{
    const int32_t top = cam_row * 16 + enemy->sprite->height;
    const int32_t bottom = cam_row * 16 + PAGE_BOTTOM_Y;
    enemy->x = to_int16(enemy->x + enemy->dx);
    enemy->y = to_int16(enemy->y + enemy->dy);

    // A bounce off the page's top or bottom is all it does in that tick. Resting exactly on
    // the top counts as touching it; on the bottom it does not.
    if (enemy->y <= top) {
        enemy->dy = random_range(0, 9);
        enemy->y = to_int16(top);
        return;
    }
    if (enemy->y > bottom) {
        enemy->dy = random_range(-9, 0);
        enemy->y = to_int16(bottom);
        return;
    }
    if (enemy->x <= cam_col * 16) {
        enemy->action = remove_enemy;
        return;
    }
    // Once hit it only drifts on under its blast.
    if (enemy->link)
        return;

    const int32_t d = static_cast<int32_t>(enemy->y) - player->y;
    if (frame_roll < COURSE_CHANGE_ROLL) {
        enemy->dy = random_range(-9, 9);
        return;
    }
    if (frame_roll % 4 != 0)
        return;
    if (d <= -FIRE_RANGE || d >= FIRE_RANGE)
        return;
    enemy_fire(enemy);
    // A new roll for the rest of the tick, shot or no shot.
    frame_roll = random_range(0, 1000);
}

void remove_enemy(Actor* enemy)
{
    unlink_actor(enemy);
    // Its blast, if any, goes on alone.
    if (enemy->link)
        enemy->link->link = nullptr;
    remove_from_enemy_table(enemy);
    free_actor(enemy);
}

// ---------------------------------------------------------------------------------------------
// Enemy shot (listed; counted in enemy_shot_count)
//   x, y        level pixels; y never changes
//   dx          -12; dy 0, unused
//   frame       0, unused
//   zone        2, 21, 0, 14, unread
//   sprite      sprite_table[6] from kind A, sprite_table[8] from kind B
//   action      enemy_shot_action, then remove_enemy_shot
//   link        unused

void enemy_fire(Actor* enemy)
{
    if (enemy_shot_count > MAX_ENEMY_SHOTS - 1)
        return;
    Actor* shot = new_actor();
    if (!shot)
        return;
    shot->dx = ENEMY_SHOT_DX;
    shot->dy = 0;
    shot->frame = 0;
    set_listed_zone(shot);
    if (enemy->sprite == sprite_table[ENEMY_A_SPRITE]) {
        shot->sprite = sprite_table[ENEMY_A_SHOT_SPRITE];
        shot->y = to_int16(enemy->y - 22);
        shot->x = enemy->x;
    } else {
        shot->sprite = sprite_table[ENEMY_B_SHOT_SPRITE];
        shot->y = to_int16(enemy->y - 2);
        shot->x = to_int16(enemy->x + 26);
    }
    shot->action = enemy_shot_action;
    append_actor(shot);
    enemy_shot_count = to_int16(enemy_shot_count + 1);
}

void enemy_shot_action(Actor* shot)
{
    shot->x = to_int16(shot->x + shot->dx);
    // Gone past the page's left edge: no hit test in this tick.
    if (shot->x < cam_col * 16) {
        shot->action = remove_enemy_shot;
        return;
    }
    // The ship's box, reaching 3 pixels higher than its image; the edges do not count.
    const int32_t w = player->sprite->width;
    const int32_t h = player->sprite->height;
    if (player->x < shot->x && shot->x < player->x + w && player->y - h - 3 < shot->y &&
        shot->y < player->y) {
        // A ship already in its blast takes no second one.
        if (!player->link)
            blast_player(shot);
        shot->action = remove_enemy_shot;
    }
}

void remove_enemy_shot(Actor* shot)
{
    unlink_actor(shot);
    free_actor(shot);
    enemy_shot_count = to_int16(enemy_shot_count - 1);
}
