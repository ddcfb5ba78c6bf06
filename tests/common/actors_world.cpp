// actors_world.cpp -- the game as set-up leaves it, for the actor tests
#include "tests/common/actors_world.h"

#include "game/sprites/score.h"
#include "tests/common/world.h"

#include <cstdint>

namespace {

uint8_t level_tile(int16_t col, int16_t row)
{
    return static_cast<uint8_t>((col * 7 + row * 3) % 240);
}

} // namespace

void actors_world_start()
{
    world_start_game(100, 24, level_tile, {});
}

void actors_world_clear_list()
{
    world_clear_actors();
}

void actors_world_end()
{
    world_end_game();
    score = 0;
}
