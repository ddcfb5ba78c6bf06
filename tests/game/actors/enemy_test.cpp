// enemy_test.cpp -- enemies: arrival, wandering, bouncing, leaving, fire, and their shots
#include "tests/common/play_world.h"

#include "game/actors/actor.h"
#include "game/actors/blast.h"
#include "game/actors/enemy.h"
#include "game/app/tick.h"
#include "game/level/camera.h"
#include "game/sprites/sprites.h"
#include "game/support/memory.h"
#include "game/support/random.h"

#include <gtest/gtest.h>

// The roll picks the kind (a multiple of 4: kind A) and the height (even: the page's bottom).
TEST_F(PlayTest, SpawnKindAndHeightFromTheRoll)
{
    struct Case {
        int16_t roll;
        bool kind_a, at_bottom;
    } cases[] = {
        {0, true, true}, {996, true, true}, {2, false, true}, {994, false, true},
        {1, false, false}, {999, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        play_world_free();
        play_world_build();
        cam_col = 12;
        cam_row = 3;
        frame_roll = c.roll;
        rng_state = 999;
        int16_t dy = draw_from(999, -3, 3);
        spawn_enemy();
        ASSERT_EQ(enemy_count, 1);
        Actor* e = enemy_table[0];
        EXPECT_EQ(e, actor_tail);
        EXPECT_EQ(e->sprite, sprite_table[c.kind_a ? ENEMY_A_SPRITE : ENEMY_B_SPRITE]);
        EXPECT_EQ(e->x, 12 * 16 + 280);
        EXPECT_EQ(e->y, c.at_bottom ? 3 * 16 + 239 : 3 * 16 + (c.kind_a ? ENEMY_A_H : ENEMY_B_H));
        EXPECT_EQ(e->dx, 7);
        EXPECT_EQ(e->dy, dy);
        EXPECT_EQ(e->frame, 1);
        EXPECT_EQ(e->action, enemy_action);
        EXPECT_EQ(e->link, nullptr);
    }
}

TEST_F(PlayTest, SixthEnemyAndFailedAllocationAddNothing)
{
    for (int i = 0; i < 5; ++i)
        spawn_enemy();
    ASSERT_EQ(enemy_count, 5);
    int64_t allocs = alloc_count;
    int16_t state = rng_state;
    spawn_enemy();
    EXPECT_EQ(enemy_count, 5);
    EXPECT_EQ(alloc_count, allocs);
    EXPECT_EQ(rng_state, state);
    EXPECT_EQ(count_listed(enemy_action), 5);

    remove_enemy(enemy_table[2]);
    alloc_fail_after = 1;
    spawn_enemy();
    alloc_fail_after = 0;
    EXPECT_EQ(enemy_count, 4);
    EXPECT_EQ(enemy_table[4], nullptr);
    EXPECT_EQ(count_listed(enemy_action), 4);
}

// Top is the page's top plus the sprite's height, bottom the page's bottom row. The tests are
// <= top and > bottom; a bounce is all an enemy does in that tick.
TEST_F(PlayTest, EnemyMoveBounceAndLeave)
{
    cam_col = 10;
    cam_row = 2;
    const int16_t left = 160, top = 32 + ENEMY_A_H, bottom = 32 + 239;
    struct Case {
        const char* name;
        int16_t x, y, dy;      // after the move
        int16_t want_y;
        int lo, hi;            // range of the new dy; lo > hi: dy unchanged
        bool removed;
    } cases[] = {
        {"exactly at the top bounces", 300, top, -2, top, 0, 9, false},
        {"above the top bounces", 300, top - 5, -5, top, 0, 9, false},
        {"at the top and the left edge: only the bounce", left, top, -2, top, 0, 9, false},
        {"exactly at the bottom does not bounce", 300, bottom, 2, bottom, 1, 0, false},
        {"below the bottom bounces", 300, bottom + 1, 2, bottom, -9, 0, false},
        {"at the left edge leaves", left, 150, 0, 150, 1, 0, true},
        {"a pixel right of it stays", left + 1, 150, 0, 150, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame_roll = 51;   // neither a course change nor a chance to fire
        Actor* e = add_enemy(true, static_cast<int16_t>(c.x - 7), static_cast<int16_t>(c.y - c.dy), c.dy);
        int16_t state = 1234;
        rng_state = state;
        enemy_action(e);
        EXPECT_EQ(e->x, c.x);
        EXPECT_EQ(e->y, c.want_y);
        if (c.lo <= c.hi) {
            EXPECT_EQ(e->dy, draw_from(state, static_cast<int16_t>(c.lo), static_cast<int16_t>(c.hi)));
            EXPECT_GE(e->dy, c.lo);
            EXPECT_LE(e->dy, c.hi);
        } else {
            EXPECT_EQ(e->dy, c.dy);
            EXPECT_EQ(rng_state, state);
        }
        EXPECT_EQ(e->action == remove_enemy, c.removed);
        e->action = remove_enemy;
        remove_enemy(e);
    }
}

// A course change below a roll of 50; fire on a multiple of 4 with the ship nearer than 64
// pixels up or down, then a new roll whether or not a shot was made.
TEST_F(PlayTest, EnemyCourseAndFire)
{
    struct Case {
        const char* name;
        int16_t roll, d;
        int16_t shots_in_flight;
        bool course, shot, reroll;
    } cases[] = {
        {"roll 49 changes course", 49, 0, 0, true, false, false},
        {"roll 50 does not", 50, 0, 0, false, false, false},
        {"roll 52, 63 below the ship: fires", 52, 63, 0, false, true, true},
        {"roll 52, 64 below: holds fire", 52, 64, 0, false, false, false},
        {"roll 52, 63 above: fires", 52, -63, 0, false, true, true},
        {"roll 52, 64 above: holds fire", 52, -64, 0, false, false, false},
        {"roll 53: no multiple of 4", 53, 0, 0, false, false, false},
        {"ten shots in flight: no shot, still a new roll", 52, 0, 10, false, false, true},
        {"nine in flight: the tenth", 52, 0, 9, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play_world_free();
        play_world_build();
        player->y = 170;
        Actor* e = add_enemy(true, 250, static_cast<int16_t>(170 + c.d), 0);
        enemy_shot_count = c.shots_in_flight;
        frame_roll = c.roll;
        int16_t state = 2024;
        rng_state = state;
        int64_t allocs = alloc_count;
        enemy_action(e);
        EXPECT_EQ(e->dy, c.course ? draw_from(state, -9, 9) : 0);
        EXPECT_EQ(count_listed(enemy_shot_action), c.shot ? 1 : 0);
        EXPECT_EQ(alloc_count - allocs, c.shot ? 1 : 0);
        EXPECT_EQ(enemy_shot_count, c.shots_in_flight + (c.shot ? 1 : 0));
        EXPECT_EQ(frame_roll, c.reroll ? draw_from(state, 0, 1000) : c.roll);
    }
}

// The new roll is the tick's roll from then on: a later enemy decides by it.
TEST_F(PlayTest, LaterEnemySeesTheNewRoll)
{
    player->y = 170;
    Actor* first = add_enemy(true, 250, 170, 0);
    Actor* second = add_enemy(false, 260, 180, 0);
    frame_roll = 52;
    int16_t state = state_giving(0, 1000, 10);
    rng_state = state;
    enemy_action(first);
    ASSERT_EQ(frame_roll, 10);
    int16_t course_state = rng_state;
    enemy_action(second);
    EXPECT_EQ(enemy_shot_count, 1);
    EXPECT_EQ(second->dy, draw_from(course_state, -9, 9));
}

TEST_F(PlayTest, HitEnemyNeitherFiresNorChangesCourse)
{
    player->y = 170;
    Actor* e = add_enemy(true, 250, 170, 0);
    Actor blast{};
    e->link = &blast;
    for (int16_t roll : {10, 52}) {
        frame_roll = roll;
        int16_t state = rng_state;
        enemy_action(e);
        EXPECT_EQ(e->dy, 0);
        EXPECT_EQ(rng_state, state);
        EXPECT_EQ(frame_roll, roll);
    }
    EXPECT_EQ(enemy_shot_count, 0);
    e->link = nullptr;
}

TEST_F(PlayTest, EnemyShotOriginsByKind)
{
    Actor* a = add_enemy(true, 250, 200, 0);
    Actor* b = add_enemy(false, 260, 210, 0);
    enemy_fire(a);
    Actor* from_a = actor_tail;
    enemy_fire(b);
    Actor* from_b = actor_tail;
    EXPECT_EQ(from_a->sprite, sprite_table[ENEMY_A_SHOT_SPRITE]);
    EXPECT_EQ(from_a->x, 250);
    EXPECT_EQ(from_a->y, 178);
    EXPECT_EQ(from_b->sprite, sprite_table[ENEMY_B_SHOT_SPRITE]);
    EXPECT_EQ(from_b->x, 286);
    EXPECT_EQ(from_b->y, 208);
    for (Actor* s : {from_a, from_b}) {
        EXPECT_EQ(s->dx, -12);
        EXPECT_EQ(s->action, enemy_shot_action);
    }
    EXPECT_EQ(enemy_shot_count, 2);
}

// The ship's box for enemy shots is x .. x + w across and y - h - 3 .. y down, all strict.
TEST_F(PlayTest, EnemyShotAgainstTheShip)
{
    const int16_t px = 100, py = 150;
    const int16_t w = 40, h = 16;   // pose 0 of the fixture
    struct Case {
        const char* name;
        int16_t x, y;            // after the move
        bool hit;
    } cases[] = {
        {"inside the left edge", px + 1, py - 5, true},
        {"on the left edge", px, py - 5, false},
        {"inside the right edge", px + w - 1, py - 5, true},
        {"on the right edge", px + w, py - 5, false},
        {"inside the bottom edge", px + 10, py - 1, true},
        {"on the bottom edge", px + 10, py, false},
        {"three pixels above the image, plus one", px + 10, py - h - 2, true},
        {"on the raised top edge", px + 10, py - h - 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play_world_free();
        play_world_build();
        player->x = px;
        player->y = py;
        player->sprite = ship_pose[0];
        ASSERT_EQ(player->sprite->height, h);
        Actor* s = add_enemy_shot(static_cast<int16_t>(c.x + 12), c.y);
        enemy_shot_action(s);
        EXPECT_EQ(s->x, c.x);
        EXPECT_EQ(s->action == remove_enemy_shot, c.hit);
        EXPECT_EQ(player->link != nullptr, c.hit);
        EXPECT_EQ(count_listed(player_blast_action), c.hit ? 1 : 0);
    }
}

// Past the page's left edge a shot leaves before any hit test; exactly on it, it is tested.
TEST_F(PlayTest, EnemyShotLeavesBeforeItsHitTest)
{
    cam_col = 10;
    player->x = 140;
    player->y = 150;
    Actor* past = add_enemy_shot(159 + 12, 140);
    enemy_shot_action(past);
    EXPECT_EQ(past->action, remove_enemy_shot);
    EXPECT_EQ(player->link, nullptr);

    Actor* on_edge = add_enemy_shot(160 + 12, 140);
    enemy_shot_action(on_edge);
    EXPECT_EQ(on_edge->action, remove_enemy_shot);
    EXPECT_NE(player->link, nullptr);
}

// While the ship's blast runs a hit makes no second blast, and the shot goes all the same.
TEST_F(PlayTest, EnemyShotOnAShipAlreadyBlasted)
{
    player->x = 100;
    player->y = 150;
    Actor* first = add_enemy_shot(130, 140);
    enemy_shot_action(first);
    Actor* blast = player->link;
    ASSERT_NE(blast, nullptr);
    Actor* second = add_enemy_shot(125, 141);
    int64_t allocs = alloc_count;
    enemy_shot_action(second);
    EXPECT_EQ(second->action, remove_enemy_shot);
    EXPECT_EQ(player->link, blast);
    EXPECT_EQ(alloc_count, allocs);
    EXPECT_EQ(count_listed(player_blast_action), 1);

    remove_enemy_shot(first);
    remove_enemy_shot(second);
    EXPECT_EQ(enemy_shot_count, 0);
}

// A removed enemy lets go of its blast and leaves the table with the others in order.
TEST_F(PlayTest, RemoveEnemyClearsItsBlastAndTableEntry)
{
    Actor* a = add_enemy(true, 200, 150, 0);
    Actor* b = add_enemy(false, 220, 160, 0);
    Actor* c = add_enemy(true, 240, 170, 0);
    blast_enemy(b);
    Actor* blast = b->link;
    ASSERT_NE(blast, nullptr);
    int64_t frees = free_count;
    remove_enemy(b);
    EXPECT_EQ(free_count, frees + 1);
    EXPECT_EQ(blast->link, nullptr);
    EXPECT_EQ(enemy_count, 2);
    EXPECT_EQ(enemy_table[0], a);
    EXPECT_EQ(enemy_table[1], c);
    EXPECT_EQ(enemy_table[2], nullptr);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->prev, a);
}
