// long_run_test.cpp -- thousands of autopilot ticks of the real tick, checked after every one
//
// After every tick every rule of tests/common/world_rules.h must hold.
#include "tests/common/play_world.h"

#include "game/actors/actor.h"
#include "game/actors/intro.h"
#include "game/actors/player.h"
#include "game/app/tick.h"
#include "game/level/camera.h"
#include "game/sprites/score.h"
#include "game/support/memory.h"
#include "game/support/random.h"
#include "tests/common/world_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct RunStats {
    int kills = 0, loops = 0, ship_blasts = 0, attacks = 0, full_tables = 0;
    int unblasted_hits = 0;   // ticks with an enemy hit but left without a blast
    uint64_t trace = 1469598103934665603ull;   // what the run did, tick by tick
};

void mix(uint64_t& h, int64_t v)
{
    h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
}

// ticks of autopilot-only play from the seed; fail_every > 0 makes every such allocation fail.
RunStats autopilot_run(int16_t seed, int ticks, int32_t fail_every)
{
    RunStats stats;
    play_world_build();
    pose_divisor = 2;
    rng_state = seed;
    WorldWatch watch = world_watch_start();
    int32_t last_score = score;
    int16_t last_cam_col = cam_col;
    for (int tick = 1; tick <= ticks; ++tick) {
        if (fail_every > 0 && alloc_fail_after == 0)
            alloc_fail_after = fail_every;
        Actor* ship_blast = player->link;
        game_tick();
        const std::string rule = world_broken_rule(watch);
        if (!rule.empty()) {
            ADD_FAILURE() << "tick " << tick << ": " << rule;
            break;
        }
        stats.kills += score > last_score ? 1 : 0;
        stats.loops += cam_col < last_cam_col ? 1 : 0;
        stats.ship_blasts += player->link && player->link != ship_blast ? 1 : 0;
        stats.attacks += autopilot_on && enemy_table[0] ? 1 : 0;
        stats.full_tables += enemy_count == 5 ? 1 : 0;
        for (int i = 0; i < enemy_count; ++i)
            stats.unblasted_hits += enemy_table[i]->frame == -1 && !enemy_table[i]->link ? 1 : 0;
        last_score = score;
        last_cam_col = cam_col;

        mix(stats.trace, rng_state);
        mix(stats.trace, score);
        mix(stats.trace, player->x * 65536 + player->y);
        mix(stats.trace, cam_col * 65536 + cam_row);
        mix(stats.trace, fine_x * 65536 + fine_y);
        for (Actor* a = actor_head; a; a = a->next)
            mix(stats.trace, a->x * 65536 + a->y);
    }
    alloc_fail_after = 0;
    play_world_free();
    return stats;
}

} // namespace

// The autopilot flies and fights on its own: enemies come, are shot and shoot back, the level
// loops, and after every tick the actors, the tables, the camera and the memory agree.
TEST(PlayLongRun, AutopilotHoldsEveryRule)
{
    RunStats stats = autopilot_run(12345, 12000, 0);
    EXPECT_GT(stats.kills, 10);
    EXPECT_GT(stats.loops, 10);
    EXPECT_GT(stats.ship_blasts, 0);
    EXPECT_GT(stats.attacks, 0);
    EXPECT_GT(stats.full_tables, 0);
}

// The same with allocations failing now and then: nothing is half made and nothing leaks.
TEST(PlayLongRun, AutopilotWithFailingAllocations)
{
    RunStats stats = autopilot_run(777, 6000, 7);
    EXPECT_GT(stats.kills, 0);
    EXPECT_GT(stats.unblasted_hits, 0);
    EXPECT_GT(stats.loops, 10);
}

// Same seed, same game.
TEST(PlayLongRun, SameSeedSameGame)
{
    RunStats first = autopilot_run(4242, 2000, 0);
    RunStats second = autopilot_run(4242, 2000, 0);
    RunStats other = autopilot_run(4243, 2000, 0);
    EXPECT_EQ(first.trace, second.trace);
    EXPECT_EQ(first.kills, second.kills);
    EXPECT_NE(first.trace, other.trace);
}
