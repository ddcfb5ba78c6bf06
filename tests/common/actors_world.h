// actors_world.h -- the game as set-up leaves it, for the actor tests: level, sprites, world
#pragma once

// world_reset, a 100 x 24 level, the default sprite set, init_world and the camera at the
// start-up place (0, 96), both pages painted and shown once.
void actors_world_start();
// Frees every listed actor and empties the enemy table and the counters of the list.
void actors_world_clear_list();
// Frees the list, the ship and the score label.
void actors_world_end();
