// shot_test.cpp -- the player's shots: patterns, the limit, flight, leaving and hits
#include "tests/common/play_world.h"

#include "game/actors/actor.h"
#include "game/actors/blast.h"
#include "game/actors/enemy.h"
#include "game/actors/shot.h"
#include "game/app/tick.h"
#include "game/level/camera.h"
#include "game/sprites/score.h"
#include "game/sprites/sprites.h"
#include "game/support/memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<Actor*> listed_shots()
{
    std::vector<Actor*> shots;
    for (Actor* a = actor_head; a; a = a->next)
        if (a->action == shot_action || a->action == remove_shot)
            shots.push_back(a);
    return shots;
}

// A flying shot that will be at (x, y) after its next move.
Actor* shot_arriving_at(int16_t x, int16_t y)
{
    player->sprite = ship_pose[0];
    fire_shots();
    Actor* shot = actor_tail;
    shot->x = static_cast<int16_t>(x - SHOT_SPEED);
    shot->y = y;
    return shot;
}

} // namespace

// Each pose fires its own pattern, from 38 pixels right of the ship and up from its anchor.
TEST_F(PlayTest, ShotOriginsForEachPose)
{
    struct Case {
        int16_t pose;
        std::vector<int16_t> guns;
    } cases[] = {
        {0, {2}},     {1, {2, 20}}, {2, {2, 26}}, {3, {2, 20}},
        {4, {12}},    {5, {2, 20}}, {6, {2, 26}}, {7, {2, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose);
        play_world_free();
        play_world_build();
        player->x = 120;
        player->y = 170;
        player->frame = c.pose;
        player->sprite = ship_pose[c.pose];
        fire_shots();
        std::vector<Actor*> shots = listed_shots();
        ASSERT_EQ(shots.size(), c.guns.size());
        EXPECT_EQ(shot_count, static_cast<int16_t>(c.guns.size()));
        for (size_t i = 0; i < shots.size(); ++i) {
            EXPECT_EQ(shots[i]->x, 158);
            EXPECT_EQ(shots[i]->y, 170 + ship_pose[c.pose]->y_offset - c.guns[i]);
            EXPECT_EQ(shots[i]->dx, 27);
            EXPECT_EQ(shots[i]->zone_right, 21);
            EXPECT_EQ(shots[i]->sprite, sprite_table[SHOT_SPRITE]);
        }
    }
}

TEST_F(PlayTest, ShotLimitAndFailedAllocations)
{
    struct Case {
        const char* name;
        int16_t shot_count, pose;
        int32_t fail_after;
        int made;
    } cases[] = {
        {"nine in flight, two-shot pose: both, to eleven", 9, 2, 0, 2},
        {"ten in flight: none", 10, 2, 0, 0},
        {"nine in flight, one-shot pose", 9, 0, 0, 1},
        {"no memory for the first: none", 0, 2, 1, 0},
        {"no memory for the second: the first stays", 0, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play_world_free();
        play_world_build();
        shot_count = c.shot_count;
        player->sprite = ship_pose[c.pose];
        int64_t allocs = alloc_count;
        alloc_fail_after = c.fail_after;
        fire_shots();
        alloc_fail_after = 0;
        EXPECT_EQ(static_cast<int>(listed_shots().size()), c.made);
        EXPECT_EQ(shot_count, c.shot_count + c.made);
        EXPECT_EQ(alloc_count - allocs, c.made);
    }
}

// The shot's point against the enemy's box x .. x + w, y - h .. y: one pixel inside any edge
// hits, exactly on it does not.
TEST_F(PlayTest, ShotAgainstTheEdgesOfAnEnemy)
{
    const int16_t ex = 200, ey = 150, mid_x = ex + 16, mid_y = ey - 8;
    struct Case {
        const char* name;
        int16_t x, y;
        bool hit;
    } cases[] = {
        {"inside the left edge", ex + 1, mid_y, true},
        {"on the left edge", ex, mid_y, false},
        {"inside the right edge", ex + ENEMY_A_W - 1, mid_y, true},
        {"on the right edge", ex + ENEMY_A_W, mid_y, false},
        {"inside the top edge", mid_x, ey - ENEMY_A_H + 1, true},
        {"on the top edge", mid_x, ey - ENEMY_A_H, false},
        {"inside the bottom edge", mid_x, ey - 1, true},
        {"on the bottom edge", mid_x, ey, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play_world_free();
        play_world_build();
        Actor* enemy = add_enemy(true, ex, ey, 0);
        Actor* shot = shot_arriving_at(c.x, c.y);
        shot_action(shot);
        EXPECT_EQ(shot->x, c.x);
        EXPECT_EQ(shot->action == remove_shot, c.hit);
        EXPECT_EQ(enemy->frame, c.hit ? -1 : 1);
        EXPECT_EQ(count_listed(blast_action), c.hit ? 1 : 0);
        EXPECT_EQ(enemy->link != nullptr, c.hit);
        EXPECT_EQ(score, c.hit ? 1000 + ex : 0);
    }
}

// Of two enemies under the shot's point the earlier in enemy_table is hit; once hit, an enemy
// lets later shots through.
TEST_F(PlayTest, ShotHitsTheEarliestLiveEnemyOnly)
{
    Actor* listed_first = add_enemy(true, 200, 150, 0);
    Actor* listed_second = add_enemy(false, 200, 150, 0);
    // Table order, not list order, decides.
    enemy_table[0] = listed_second;
    enemy_table[1] = listed_first;

    Actor* shot = shot_arriving_at(210, 140);
    shot_action(shot);
    EXPECT_EQ(listed_second->frame, -1);
    EXPECT_EQ(listed_first->frame, 1);

    Actor* next_shot = shot_arriving_at(210, 140);
    shot_action(next_shot);
    EXPECT_EQ(listed_first->frame, -1);
    EXPECT_EQ(next_shot->action, remove_shot);

    Actor* third = shot_arriving_at(210, 140);
    shot_action(third);
    EXPECT_EQ(third->action, shot_action);
    EXPECT_EQ(count_listed(blast_action), 2);
}

// Past the left edge of page column 21 the shot leaves, but it still hits in that tick.
TEST_F(PlayTest, ShotLeavingThePageStillHits)
{
    cam_col = 10;
    const int16_t edge = (10 + 21) * 16;
    Actor* at_edge = shot_arriving_at(edge, 100);
    shot_action(at_edge);
    EXPECT_EQ(at_edge->action, shot_action);

    Actor* enemy = add_enemy(true, static_cast<int16_t>(edge - 10), 150, 0);
    Actor* past = shot_arriving_at(static_cast<int16_t>(edge + 1), 140);
    shot_action(past);
    EXPECT_EQ(past->action, remove_shot);
    EXPECT_EQ(enemy->frame, -1);
    EXPECT_EQ(score, 1000 + 21 * 16 - 10);
    // It still counts until its removal runs.
    EXPECT_EQ(shot_count, 2);
    remove_shot(past);
    EXPECT_EQ(shot_count, 1);
}

// Without memory for the blast the enemy is still marked hit and the shot removed; nothing is
// scored.
TEST_F(PlayTest, ShotHitWithoutMemoryForTheBlast)
{
    Actor* enemy = add_enemy(true, 200, 150, 0);
    Actor* shot = shot_arriving_at(210, 140);
    score_actor->action = place_score;
    alloc_fail_after = 1;
    shot_action(shot);
    alloc_fail_after = 0;
    EXPECT_EQ(enemy->frame, -1);
    EXPECT_EQ(enemy->link, nullptr);
    EXPECT_EQ(shot->action, remove_shot);
    EXPECT_EQ(count_listed(blast_action), 0);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(kill_count, 0);
    EXPECT_EQ(score_actor->action, place_score);
}
