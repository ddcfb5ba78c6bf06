// shot.cpp -- the player's shots
#include "game/actors/shot.h"

#include "game/actors/actor.h"
#include "game/actors/blast.h"
#include "game/level/camera.h"
#include "game/sprites/sprites.h"
#include "game/support/narrow.h"

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Player shot (listed; counted in shot_count)
//   x, y        the shot's point in level pixels; y never changes
//   dx          27, to the right; dy 0, unused
//   frame       0, unused
//   zone_right  21: past the left edge of that page column the shot leaves (the rest unread)
//   sprite      sprite_table[4]
//   action      shot_action, then remove_shot
//   link        unused

namespace {

constexpr int16_t SHOT_FIRE_LIMIT = 9;     // above this many shots in flight, none is fired
constexpr int16_t MUZZLE_X = 38;           // shots start this far right of the ship's x
constexpr int16_t LOW_GUN = 2;             // offsets up from the ship's y + y_offset
constexpr int16_t MID_GUN = 12;
constexpr int16_t HIGH_GUN = 20;
constexpr int16_t TOP_GUN = 26;

// One shot at height gun above the ship's anchor; false when there is no memory for it.
bool make_shot(int16_t gun)
{
    Actor* shot = new_actor();
    if (!shot)
        return false;
    shot->x = to_int16(player->x + MUZZLE_X);
    shot->y = to_int16(player->y + player->sprite->y_offset - gun);
    shot->dx = SHOT_SPEED;
    shot->dy = 0;
    shot->frame = 0;
    set_listed_zone(shot);
    shot->sprite = sprite_table[SHOT_SPRITE];
    shot->action = shot_action;
    append_actor(shot);
    shot_count = to_int16(shot_count + 1);
    return true;
}

} // namespace

void fire_shots()
{
    if (shot_count > SHOT_FIRE_LIMIT)
        return;
    const SpriteInfo* pose = player->sprite;
    if (!make_shot(pose == ship_pose[4] ? MID_GUN : LOW_GUN))
        return;
    // The climbing and diving poses fire a second shot above the first; the limit is not
    // tested again, so shot_count may reach 11.
    int16_t gun;
    if (pose == ship_pose[2] || pose == ship_pose[6])
        gun = TOP_GUN;
    else if (pose == ship_pose[1] || pose == ship_pose[3] || pose == ship_pose[5] ||
             pose == ship_pose[7])
        gun = HIGH_GUN;
    else
        return;
    make_shot(gun);
}

void shot_action(Actor* shot)
{
    shot->x = to_int16(shot->x + shot->dx);
    // Past page column 21 it leaves, but it may still hit something in this tick.
    if (shot->x > (static_cast<int32_t>(cam_col) + shot->zone_right) * 16)
        shot->action = remove_shot;

    // The shot's point against the boxes of the enemies not yet hit, oldest first; the edges
    // of a box do not count.
    for (int16_t i = 0; i < enemy_count; ++i) {
        Actor* enemy = enemy_table[i];
        const int32_t w = enemy->sprite->width;
        const int32_t h = enemy->sprite->height;
        if (enemy->x < shot->x && shot->x < enemy->x + w && enemy->y - h < shot->y &&
            shot->y < enemy->y && enemy->frame > 0) {
            blast_enemy(enemy);
            shot->action = remove_shot;
            enemy->frame = -1;
            return;
        }
    }
}

void remove_shot(Actor* shot)
{
    unlink_actor(shot);
    free_actor(shot);
    shot_count = to_int16(shot_count - 1);
}
