// long_run_test.cpp -- thousands of autopilot ticks of the real tick, checked after every one
#include "tests/common/play_world.h"

#include "actors/actor.h"
#include "actors/blast.h"
#include "actors/enemy.h"
#include "actors/intro.h"
#include "actors/player.h"
#include "actors/shot.h"
#include "app/tick.h"
#include "level/camera.h"
#include "level/level.h"
#include "sprites/score.h"
#include "sprites/sprites.h"
#include "support/memory.h"
#include "support/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Plays the game on autopilot for thousands of ticks and checks its shared state after each one.
// autopilot_run builds the play world, sets the seed and loops over game_tick; broken_rule then
// holds the global counters, tables and links against one walk of the actor list, and the first
// broken rule ends the run. RunStats gathers what happened, so the tests can show that the events
// they care about took place and that equal seeds give equal runs. Actors are sorted by their
// action pointer, and one already switched to its remove action still counts as its kind while it
// is listed.
bool is_enemy(const Actor* a) { return a->action == enemy_action || a->action == remove_enemy; }
bool is_shot(const Actor* a) { return a->action == shot_action || a->action == remove_shot; }
bool is_enemy_shot(const Actor* a)
{
    return a->action == enemy_shot_action || a->action == remove_enemy_shot;
}
bool is_enemy_blast(const Actor* a) { return a->action == blast_action || a->action == remove_blast; }
bool is_player_blast(const Actor* a)
{
    return a->action == player_blast_action || a->action == remove_player_blast;
}

// Everything that must hold between two ticks; the first broken rule, or empty.
std::string broken_rule(int64_t permanent_blocks)
{
    if (enemy_count < 0 || enemy_count > 5)
        return "enemy_count out of 0..5";
    if (enemy_shot_count < 0 || enemy_shot_count > 10)
        return "enemy_shot_count out of 0..10";
    if (shot_count < 0 || shot_count > 11)
        return "shot_count out of 0..11";

    // Filled in list order, because enemy_table is compared with it slot by slot further down.
    std::vector<Actor*> enemies;
    int listed = 0, shots = 0, enemy_shots = 0, player_blasts = 0;
    const Actor* before = nullptr;
    for (Actor* a = actor_head; a; a = a->next) {
        ++listed;
        // For the head, before is still null, so the head's prev must be null too.
        if (a->prev != before)
            return "a prev link does not point back";
        before = a;
        if (is_enemy(a)) {
            enemies.push_back(a);
            if (a->link && (a->link->link != a || !is_enemy_blast(a->link)))
                return "an enemy's blast does not link back";
            if (a->frame != 1 && a->frame != -1)
                return "an enemy's frame is neither 1 nor -1";
            // This holds one way only: a hit enemy may lack a blast, which autopilot_run counts in
            // unblasted_hits.
            if (a->link && a->frame != -1)
                return "an enemy with a blast is not marked hit";
        } else if (is_shot(a)) {
            ++shots;
        } else if (is_enemy_shot(a)) {
            ++enemy_shots;
        } else if (is_enemy_blast(a)) {
            if (a->link && (a->link->link != a || !is_enemy(a->link)))
                return "a blast's enemy does not link back";
            // -1 until its first turn, which is in the next tick when the tail made it.
            if (a->frame < -1 || a->frame > 11)
                return "a blast's frame is out of -1..11";
        } else if (is_player_blast(a)) {
            ++player_blasts;
            // Unlike an enemy's blast, which may have a null link, the ship's blast must be linked
            // for as long as it is listed.
            if (a->link != player || player->link != a)
                return "the ship's blast and the ship do not link each other";
            if (a->frame < -1 || a->frame > 3)
                return "the ship's blast's frame is out of -1..3";
        } else {
            return "a listed actor has no behaviour of a listed kind";
        }
    }
    // With an empty list the tail is not looked at.
    if (actor_head && actor_tail != before)
        return "actor_tail is not the last actor";
    if (shots != shot_count)
        return "shot_count differs from the listed shots";
    if (enemy_shots != enemy_shot_count)
        return "enemy_shot_count differs from the listed enemy shots";
    if (player_blasts > 1 || (player->link != nullptr) != (player_blasts == 1))
        return "the ship's link and its blast disagree";

    // Must come before the loop below, which indexes enemies by enemy_count.
    if (static_cast<int>(enemies.size()) != enemy_count)
        return "enemy_count differs from the listed enemies";
    for (int i = 0; i < 5; ++i) {
        // Slots past the count must be null: with enemy_count 2, slots 0 and 1 hold the first two
        // listed enemies and slots 2 to 4 hold nothing.
        Actor* want = i < enemy_count ? enemies[static_cast<size_t>(i)] : nullptr;
        if (enemy_table[i] != want)
            return "enemy_table does not hold the listed enemies in order";
    }

    // The camera stands on even columns only; in a level of 122 columns the last one allowed is
    // 100.
    if (cam_col % 2 != 0 || cam_col < 0 || cam_col > level_cols - 22)
        return "cam_col out of range";
    if (cam_row < 0 || cam_row > level_rows - 15)
        return "cam_row out of range";
    if (fine_x < 0 || fine_x > 32 || fine_y < 0 || fine_y > 40)
        return "a fine offset out of range";
    if (page_scrolled != 0)
        return "page_scrolled left set";

    if (player->y < 32 || player->y > level_max_y - 3)
        return "the ship left the level's height";
    // The range test comes first because frame then indexes ship_pose.
    if (player->frame < 0 || player->frame > 7 || player->sprite != ship_pose[player->frame])
        return "the ship's pose and sprite disagree";

    // Each listed actor stands for one live allocation on top of the baseline: with a baseline of
    // 3 and 5 listed actors the difference must be 8.
    if (alloc_count - free_count != permanent_blocks + listed)
        return "allocations and frees do not match the listed actors";
    return "";
}

// The totals count ticks, not events: two scores within one tick add a single kill.
struct RunStats {
    int kills = 0, loops = 0, ship_blasts = 0, attacks = 0, full_tables = 0;
    int unblasted_hits = 0;   // ticks with an enemy hit but left without a blast
    uint64_t trace = 1469598103934665603ull;   // what the run did, tick by tick
};

void mix(uint64_t& h, int64_t v)
{
    // Multiplying after the xor makes the result depend on the order of the values; the unsigned
    // product wraps by definition.
    h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
}

// ticks of autopilot-only play from the seed; fail_every > 0 makes every such allocation fail.
RunStats autopilot_run(int16_t seed, int ticks, int32_t fail_every)
{
    RunStats stats;
    play_world_build();
    // The divisor and the seed are set after the build, which resets both to 1.
    pose_divisor = 2;
    rng_state = seed;
    // The baseline for broken_rule, taken before the first tick while no actor is listed.
    const int64_t permanent = alloc_count - free_count;
    int32_t last_score = score;
    int16_t last_cam_col = cam_col;
    for (int tick = 1; tick <= ticks; ++tick) {
        // Set again only once it reads 0, so a count still under way is not restarted.
        if (fail_every > 0 && alloc_fail_after == 0)
            alloc_fail_after = fail_every;
        // Kept from before the tick, so a blast that lasts many ticks is counted once, when the
        // link changes.
        Actor* ship_blast = player->link;
        game_tick();
        std::string rule = broken_rule(permanent);
        if (!rule.empty()) {
            ADD_FAILURE() << "tick " << tick << ": " << rule;
            // Leaves the loop rather than the function, so the clean-up below still runs.
            break;
        }
        if (score < last_score) {
            ADD_FAILURE() << "tick " << tick << ": the score went down";
            break;
        }
        stats.kills += score > last_score ? 1 : 0;
        // A camera column lower than in the last tick is taken as the level starting over.
        stats.loops += cam_col < last_cam_col ? 1 : 0;
        stats.ship_blasts += player->link && player->link != ship_blast ? 1 : 0;
        stats.attacks += autopilot_on && enemy_table[0] ? 1 : 0;
        stats.full_tables += enemy_count == 5 ? 1 : 0;
        // broken_rule has just shown these slots to be filled. An enemy adds one for each tick it
        // stays in this state.
        for (int i = 0; i < enemy_count; ++i)
            stats.unblasted_hits += enemy_table[i]->frame == -1 && !enemy_table[i]->link ? 1 : 0;
        last_score = score;
        last_cam_col = cam_col;

        mix(stats.trace, rng_state);
        mix(stats.trace, score);
        // Packs two coordinates into one value: x 2 and y 100 give 131172.
        mix(stats.trace, player->x * 65536 + player->y);
        mix(stats.trace, cam_col * 65536 + cam_row);
        mix(stats.trace, fine_x * 65536 + fine_y);
        for (Actor* a = actor_head; a; a = a->next)
            mix(stats.trace, a->x * 65536 + a->y);
    }
    // The setting is global and would otherwise carry over into the next run.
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
    // These lower bounds keep the test from passing on a run in which nothing happened.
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
    // Shows that failures did strike while an enemy was being hit, so that path was really taken.
    EXPECT_GT(stats.unblasted_hits, 0);
    EXPECT_GT(stats.loops, 10);
}

// Same seed, same game.
TEST(PlayLongRun, SameSeedSameGame)
{
    RunStats first = autopilot_run(4242, 2000, 0);
    RunStats second = autopilot_run(4242, 2000, 0);
    // A neighbouring seed must give another trace, or the equality below would prove little.
    RunStats other = autopilot_run(4243, 2000, 0);
    EXPECT_EQ(first.trace, second.trace);
    EXPECT_EQ(first.kills, second.kills);
    EXPECT_NE(first.trace, other.trace);
}
