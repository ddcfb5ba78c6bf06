// tick_test.cpp -- one game tick: pacing, frame_roll, the spawn, the walk and the drawing
#include "game/actors/actor.h"
#include "game/app/tick.h"
#include "game/display/surface.h"
#include "game/display/tiles.h"
#include "game/level/camera.h"
#include "platform/headless/headless.h"
#include "game/sprites/score.h"
#include "game/sprites/sprites.h"
#include "game/support/memory.h"
#include "game/support/random.h"
#include "tests/common/actors_world.h"
#include "tests/common/world.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

class GameTick : public ::testing::Test {
protected:
    void SetUp() override { actors_world_start(); }
    void TearDown() override { actors_world_end(); }
};

// What the generator gives next from the state it is in, without moving it.
std::vector<int16_t> next_draws(std::initializer_list<std::pair<int16_t, int16_t>> ranges)
{
    const int16_t saved = rng_state;
    std::vector<int16_t> draws;
    for (auto [lo, hi] : ranges)
        draws.push_back(random_range(lo, hi));
    rng_state = saved;
    return draws;
}

struct PacingCase {
    const char* what;
    int16_t kill_count, kill_quota;
    bool redraw;
};

const PacingCase pacing_cases[] = {
    {"kills equal to the quota redraw nothing", 10, 10, false},
    {"one kill more redraws", 11, 10, true},
    {"kills far beyond the quota are not carried over", 40, 10, true},
    {"no kills, no quota", 0, 0, false},
    {"the smallest quota", 6, 5, true},
};

TEST_F(GameTick, PacingRedrawsInTheFirstTickPastTheQuota)
{
    for (const PacingCase& c : pacing_cases) {
        SCOPED_TRACE(c.what);
        rng_state = 12345;
        spawn_threshold = 1000;   // nothing spawns unless the redraw lowers it
        kill_count = c.kill_count;
        kill_quota = c.kill_quota;
        const auto redraw_draws = next_draws({{970, 995}, {0, 1000}});
        const int16_t plain_roll = next_draws({{0, 1000}})[0];

        game_tick();

        if (c.redraw) {
            EXPECT_EQ(spawn_threshold, redraw_draws[0]);
            EXPECT_EQ(kill_quota, 1000 - redraw_draws[0]);
            EXPECT_EQ(kill_count, 0);
            EXPECT_EQ(frame_roll, redraw_draws[1]);   // the redraw first, then the frame's roll
        } else {
            EXPECT_EQ(spawn_threshold, 1000);
            EXPECT_EQ(kill_quota, c.kill_quota);
            EXPECT_EQ(kill_count, c.kill_count);
            EXPECT_EQ(frame_roll, plain_roll);
        }
        actors_world_clear_list();
    }
}

struct SpawnCase {
    const char* what;
    int16_t threshold_below_roll;   // spawn_threshold = frame_roll - this
    int16_t enemies;
};

const SpawnCase spawn_cases[] = {
    {"a roll equal to the threshold spawns nothing", 0, 0},
    {"a roll one above the threshold spawns", 1, 1},
    {"a roll below the threshold spawns nothing", -1, 0},
};

TEST_F(GameTick, SpawnNeedsARollStrictlyAboveTheThreshold)
{
    for (const SpawnCase& c : spawn_cases) {
        SCOPED_TRACE(c.what);
        rng_state = 4242;
        const int16_t roll = next_draws({{0, 1000}})[0];
        spawn_threshold = static_cast<int16_t>(roll - c.threshold_below_roll);
        game_tick();
        EXPECT_EQ(frame_roll, roll);
        EXPECT_EQ(enemy_count, c.enemies);
        actors_world_clear_list();
    }
}

TEST_F(GameTick, AnEnemySpawnedInATickActsInIt)
{
    spawn_threshold = -1;   // every roll spawns
    const int16_t start_x = static_cast<int16_t>(cam_col * 16 + 280);
    game_tick();
    ASSERT_EQ(enemy_count, 1);
    ASSERT_NE(enemy_table[0], nullptr);
    EXPECT_EQ(actor_head, enemy_table[0]);
    EXPECT_EQ(enemy_table[0]->x, start_x + 7);   // it has already made its first move
}

// ---------------------------------------------------------------------------------------------
// The walk's order, with small behaviours of the test's own. Each test actor is named by a
// letter kept in its frame; its plan for its first turn is kept in dy:
//   '.' only log its name, '+' append a child named by the lower-case letter,
//   'x' remove and free itself, 'p' switch the actor before it to self-removal.
// Every turn logs the actor's name; a self-removal logs it too.

std::string walk_log;

constexpr const char* NAMES = "ABCDabcd";

int16_t slot_of(char name)
{
    return static_cast<int16_t>(std::strchr(NAMES, name) - NAMES);
}

void remove_self(Actor* a)
{
    walk_log += static_cast<char>(a->frame);
    unlink_actor(a);
    free_actor(a);
}

void test_action(Actor* a);

Actor* make_test_actor(char name, char plan)
{
    Actor* a = new_actor();
    a->frame = name;
    a->dy = plan;
    a->sprite = sprite_table[SHOT_SPRITE];
    a->x = static_cast<int16_t>(40 + 24 * slot_of(name));   // each on its own tiles
    a->y = static_cast<int16_t>(cam_row * 16 + 200);
    a->action = test_action;
    return a;
}

void test_action(Actor* a)
{
    walk_log += static_cast<char>(a->frame);
    const char plan = static_cast<char>(a->dy);
    a->dy = '.';
    switch (plan) {
    case '+':
        append_actor(make_test_actor(static_cast<char>(std::tolower(a->frame)), '.'));
        break;
    case 'x':
        unlink_actor(a);
        free_actor(a);
        break;
    case 'p':
        if (a->prev)
            a->prev->action = remove_self;
        break;
    default:
        break;
    }
}

// The names of the test actors whose tiles the page just shown has marked.
std::string drawn_names()
{
    std::string names;
    for (const char* p = NAMES; *p; ++p) {
        const int16_t left = static_cast<int16_t>(40 + 24 * slot_of(*p) + sprite_table[SHOT_SPRITE]->x_offset);
        const int16_t bottom =
            static_cast<int16_t>(cam_row * 16 + 200 + sprite_table[SHOT_SPRITE]->y_offset);
        const int16_t col = static_cast<int16_t>(left / 16 - cam_col);
        const int16_t row = static_cast<int16_t>(bottom / 16 - cam_row);
        if (dirty_grid[front_grid * GRID_CELLS + col * PAGE_ROWS + row])
            names += *p;
    }
    return names;
}

std::string listed_names()
{
    std::string names;
    for (Actor* a = actor_head; a; a = a->next)
        names += static_cast<char>(a->frame);
    return names;
}

struct WalkTick {
    const char* acted;
    const char* drawn;
};

struct WalkCase {
    const char* what;
    const char* list;
    const char* plans;
    WalkTick ticks[3];
};

const WalkCase walk_cases[] = {
    {"an actor appended by the tail acts first in the next tick, but is drawn at once", "AB", ".+",
     {{"AB", "ABb"}, {"ABb", "ABb"}, {"ABb", "ABb"}}},
    {"an actor appended before the tail acts in the same walk", "AB", "+.",
     {{"ABa", "ABa"}, {"ABa", "ABa"}, {"ABa", "ABa"}}},
    {"a middle actor that frees itself does not stop the walk", "ABC", ".x.",
     {{"ABC", "AC"}, {"AC", "AC"}, {"AC", "AC"}}},
    {"the head frees itself", "AB", "x.", {{"AB", "B"}, {"B", "B"}, {"B", "B"}}},
    {"the tail frees itself", "AB", ".x", {{"AB", "A"}, {"A", "A"}, {"A", "A"}}},
    {"the only actor frees itself", "A", "x", {{"A", ""}, {"", ""}, {"", ""}}},
    {"one switched to removal after its turn is drawn once more, then gone", "AB", ".p",
     {{"AB", "AB"}, {"AB", "B"}, {"B", "B"}}},
    {"an empty list", "", "", {{"", ""}, {"", ""}, {"", ""}}},
};

TEST_F(GameTick, WalkOrderAgainstAppendsAndRemovals)
{
    for (const WalkCase& c : walk_cases) {
        SCOPED_TRACE(c.what);
        actors_world_end();
        actors_world_start();   // the view back at the start, so the actors' tiles are known
        spawn_threshold = 1000;
        for (size_t i = 0; c.list[i]; ++i)
            append_actor(make_test_actor(c.list[i], c.plans[i]));
        for (int t = 0; t < 3; ++t) {
            SCOPED_TRACE("tick " + std::to_string(t + 1));
            walk_log.clear();
            const uint32_t presents = headless_present_count();
            game_tick();
            EXPECT_EQ(walk_log, c.ticks[t].acted);
            EXPECT_EQ(drawn_names(), c.ticks[t].drawn);
            EXPECT_EQ(listed_names(), c.ticks[t].drawn);   // every listed actor is drawn
            EXPECT_EQ(headless_present_count(), presents + 1);   // one present a tick
            EXPECT_EQ(page_scrolled, 0);
        }
    }
}

TEST_F(GameTick, TheFirstTickRendersTheLabel)
{
    spawn_threshold = 1000;
    ASSERT_EQ(score_actor->action, render_score);
    game_tick();
    EXPECT_EQ(score_actor->action, place_score);
    EXPECT_EQ(score_actor->sprite->width, 6);
    EXPECT_EQ(score_actor->x, cam_col * 16 + fine_x + 8);
    EXPECT_EQ(score_actor->y, cam_row * 16 + fine_y + 10);
}

} // namespace
