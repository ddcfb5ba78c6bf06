// world_rules.h -- what must hold of the game's world between two ticks, in one place
//
// The long runs check every rule after every tick: the actors' long run on the small world of
// the tests, and the soak on the whole program. The rules: the list's links, a behaviour and a
// sprite for each listed actor and no more actors than can live at once; the counters and the
// enemy table agree with the list; enemies, their blasts and the ship's blast link each other
// and keep their frames; the camera, the fine offsets, the pages and the dirty grids in range;
// the ship inside the level's height, in one of its poses, with its pose clock and fire burst
// in range; every block the game holds is a listed actor or was held at the start; the score
// never goes down.
#pragma once

#include <cstdint>
#include <string>

// The most actors that can live at once: 5 enemies, each with a blast that may outlive it,
// up to 10 enemy shots, the ship's shots and the ship's blast. Far below it is fine; above it
// means the list grows.
constexpr int LIVE_ACTORS_LIMIT = 5 + 5 + 5 + 10 + 12 + 1;

struct WorldWatch {
    int64_t permanent_blocks = 0;     // game blocks held at the start that are not listed actors
    int32_t last_score = 0;
};

// At the start of a run, between two ticks: what later checks compare with.
WorldWatch world_watch_start();

// The first rule that does not hold now, between two ticks, with what broke it; "" when every
// rule holds. Remembers the score for the next check.
std::string world_broken_rule(WorldWatch& watch);

// The listed actors now, counted up to one past LIVE_ACTORS_LIMIT.
int world_listed_actors();
