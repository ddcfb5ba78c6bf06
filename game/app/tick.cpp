// tick.cpp -- one frame of the game and the pacing of enemy arrivals
//
// The order of the steps is the game: every random number is drawn from one generator, so the
// same seed and keys give the same game only while this order holds.
#include "game/app/tick.h"

#include "game/actors/actor.h"
#include "game/actors/enemy.h"
#include "game/actors/player.h"
#include "game/display/surface.h"
#include "game/display/tiles.h"
#include "game/level/camera.h"
#include "game/support/narrow.h"
#include "game/support/random.h"

int16_t spawn_threshold = 0;
int16_t kill_quota = 0;
int16_t kill_count = 0;
int16_t frame_roll = 0;

void game_tick()
{
    // Enough kills since the last draw: pick a new pace of arrivals and a new quota for it.
    if (kill_count > kill_quota) {
        spawn_threshold = random_range(970, 995);
        kill_count = 0;
        kill_quota = to_int16(1000 - spawn_threshold);
    }

    // The frame's own random number, which spawns, enemies, blasts and the ship all read.
    frame_roll = random_range(0, 1000);

    // Now and then a new enemy comes in at the right; it acts in this very tick.
    if (frame_roll > spawn_threshold)
        spawn_enemy();

    // Every listed actor acts once. The next one is taken first, since an actor may remove and
    // free itself; one appended behind the last actor first acts in the next tick.
    for (Actor* actor = actor_head; actor != nullptr;) {
        Actor* next = actor->next;
        actor->action(actor);
        actor = next;
    }

    // The ship: keys or autopilot, movement, firing and the scroll of the view.
    player_update();

    // The score label renders a new score or just keeps its place in the view.
    score_actor->action(score_actor);

    // Paint over the sprites of two frames ago on the back page.
    restore_dirty_tiles();

    // The ship lies under everything.
    draw_actor(player);

    // Then the listed actors, a later one over an earlier one.
    for (Actor* actor = actor_head; actor != nullptr; actor = actor->next)
        draw_actor(actor);

    // The score on top.
    draw_actor(score_actor);

    // Show the new page.
    flip_pages();

    // After a scroll the back page starts again from a copy of the one just shown.
    if (page_scrolled != 0) {
        sync_back_page();
        page_scrolled = 0;
    }
}
