// actors_world.cpp -- the game as set-up leaves it, for the actor tests
#include "tests/actors/actors_world.h"

#include "actors/actor.h"
#include "actors/blast.h"
#include "level/camera.h"
#include "sprites/sprites.h"
#include "support/memory.h"
#include "tests/support/world.h"

#include <cstdint>

namespace {

uint8_t level_tile(int16_t col, int16_t row)
{
    // The remainder keeps the tile in 0..239, so it fits the byte: column 40, row 0 gives 280 %
    // 240 = 40.
    return static_cast<uint8_t>((col * 7 + row * 3) % 240);
}

} // namespace

void actors_world_start()
{
    world_reset();
    world_make_level(100, 24, level_tile);
    world_make_sprites({});
    init_world();
    set_camera(0, 96);
}

void actors_world_clear_list()
{
    // Unlinking the head moves actor_head on, which ends the loop; it comes before the free
    // because it uses the actor's links.
    while (actor_head) {
        Actor* a = actor_head;
        unlink_actor(a);
        free_actor(a);
    }
    for (Actor*& e : enemy_table)
        e = nullptr;
    enemy_count = 0;
    shot_count = 0;
    enemy_shot_count = 0;
    // The player is not in the list and outlives it, so a link to a blast freed above would
    // dangle.
    if (player)
        player->link = nullptr;
}

void actors_world_end()
{
    actors_world_clear_list();
    if (score_actor) {
        // Innermost first: each pointer is read from the block freed after it.
        game_free(score_actor->sprite->pixels);
        game_free(score_actor->sprite);
        free_actor(score_actor);
        score_actor = nullptr;
    }
    free_actor(player);
    player = nullptr;
    score = 0;
}
