// blast.cpp -- blasts of enemies and of the ship, and what a kill scores
//
// A shot that hits an enemy makes a blast that sticks to it for a few frames, then sends the
// enemy away and plays out on its own; the kill scores. An enemy shot that hits the ship makes a
// short blast that follows the ship and does it no harm.
#include "game/actors/blast.h"

#include "game/actors/actor.h"
#include "game/actors/enemy.h"
#include "game/app/tick.h"
#include "game/level/camera.h"
#include "game/sprites/score.h"
#include "game/sprites/sprites.h"
#include "game/support/narrow.h"

#include <cstdint>
#include <limits>

namespace {

constexpr int32_t KILL_POINTS = 1000;        // plus the enemy's distance from the page's left
constexpr int16_t STICKY_FRAMES = 3;         // frames up to this one stay on the enemy
constexpr int16_t LAST_ENEMY_FRAME = BLAST_FRAMES - 1;
constexpr int16_t LAST_PLAYER_FRAME = 2;

// The original let the score wrap to a negative number; we stop at the largest 32-bit value,
// so the label's ten characters always hold it.
void add_score(int32_t points)
{
    const int64_t sum = static_cast<int64_t>(score) + points;
    if (sum > std::numeric_limits<int32_t>::max())
        score = std::numeric_limits<int32_t>::max();
    else if (sum < std::numeric_limits<int32_t>::min())
        score = std::numeric_limits<int32_t>::min();
    else
        score = static_cast<int32_t>(sum);
}

// Both blasts: the first tick always brings frame -1 to 0, later frames last until a tick
// whose roll is over 500.
void advance_frame(Actor* blast)
{
    if (frame_roll > 500 || blast->frame < 0)
        blast->frame = to_int16(blast->frame + 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Enemy blast (listed; no counter)
//   x, y        level pixels; 16 right of and 4 above its enemy while it sticks to it
//   dx, dy      0 and the enemy's dy / 2: its drift once on its own
//   frame       animation frame, -1 .. 11; blast_frames[frame] while 0 .. 10
//   zone        2, 21, 0, 14, unread
//   sprite      blast_frames[0 .. 10]
//   action      blast_action, then remove_blast
//   link        its enemy, which links back; null once the enemy is gone

void blast_enemy(Actor* enemy)
{
    // No memory: no blast, no score, no kill. The shot still marks the enemy hit.
    Actor* blast = new_actor();
    if (!blast)
        return;
    blast->dx = 0;
    blast->dy = to_int16(enemy->dy / 2);
    set_listed_zone(blast);
    blast->sprite = blast_frames[0];
    blast->x = to_int16(enemy->x + 16);
    blast->y = to_int16(enemy->y - 4);
    blast->frame = -1;
    append_actor(blast);
    blast->link = enemy;
    enemy->link = blast;
    blast->action = blast_action;

    // Enemies shot further to the right are worth more.
    add_score(KILL_POINTS + (static_cast<int32_t>(enemy->x) - static_cast<int32_t>(cam_col) * 16));
    score_actor->action = render_score;
    kill_count = to_int16(kill_count + 1);
}

void blast_action(Actor* blast)
{
    if (blast->frame > STICKY_FRAMES) {
        // Done with the enemy: it goes on its next turn, and the blast drifts on alone.
        if (blast->link)
            blast->link->action = remove_enemy;
        blast->x = to_int16(blast->x + blast->dx);
        blast->y = to_int16(blast->y + blast->dy);
    } else if (blast->link) {
        blast->x = to_int16(blast->link->x + 16);
        blast->y = to_int16(blast->link->y - 4);
    } else {
        blast->x = to_int16(blast->x + blast->dx);
        blast->y = to_int16(blast->y + blast->dy);
    }
    advance_frame(blast);
    if (blast->frame > LAST_ENEMY_FRAME) {
        blast->sprite = blast_frames[LAST_ENEMY_FRAME];
        blast->action = remove_blast;
    } else {
        blast->sprite = blast_frames[blast->frame];
    }
}

void remove_blast(Actor* blast)
{
    unlink_actor(blast);
    // Its enemy always goes first, which clears this link; should it not have, the enemy must
    // not keep pointing at a freed blast.
    if (blast->link)
        blast->link->link = nullptr;
    free_actor(blast);
}

// ---------------------------------------------------------------------------------------------
// Player blast (listed; no counter; the ship has at most one)
//   x, y        level pixels; moves by the ship's dx, dy each tick
//   dx, dy      the ship's speeds at the hit, unused afterwards
//   frame       animation frame, -1 .. 3; blast_frames[frame] while 0 .. 2
//   zone        2, 21, 0, 14, unread
//   sprite      blast_frames[0 .. 2]
//   action      player_blast_action, then remove_player_blast
//   link        the player, which links back

void blast_player(Actor* shot)
{
    Actor* blast = new_actor();
    if (!blast)
        return;
    blast->dx = player->dx;
    blast->dy = player->dy;
    set_listed_zone(blast);
    blast->sprite = blast_frames[0];
    blast->x = shot->x;
    blast->y = shot->y;
    blast->frame = -1;
    blast->action = player_blast_action;
    append_actor(blast);
    blast->link = player;
    player->link = blast;
}

void player_blast_action(Actor* blast)
{
    // The list runs before the ship, so these are the speeds of the ship's last update.
    blast->x = to_int16(blast->x + player->dx);
    blast->y = to_int16(blast->y + player->dy);
    advance_frame(blast);
    if (blast->frame > LAST_PLAYER_FRAME) {
        blast->sprite = blast_frames[LAST_PLAYER_FRAME];
        blast->action = remove_player_blast;
    } else {
        blast->sprite = blast_frames[blast->frame];
    }
}

void remove_player_blast(Actor* blast)
{
    unlink_actor(blast);
    free_actor(blast);
    player->link = nullptr;
}
