// blast_test.cpp -- blasts of enemies and of the ship, the score and the kill count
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
#include "game/support/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST_F(PlayTest, EnemyBlastStartsOnItsEnemy)
{
    struct Case {
        int16_t enemy_dy, blast_dy;
    } cases[] = {{-5, -2}, {5, 2}, {-1, 0}, {1, 0}, {-9, -4}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemy_dy);
        play_world_free();
        play_world_build();
        score_actor->action = place_score;
        Actor* e = add_enemy(true, 200, 150, c.enemy_dy);
        blast_enemy(e);
        Actor* b = actor_tail;
        ASSERT_NE(b, e);
        EXPECT_EQ(b->x, 216);
        EXPECT_EQ(b->y, 146);
        EXPECT_EQ(b->dx, 0);
        EXPECT_EQ(b->dy, c.blast_dy);
        EXPECT_EQ(b->frame, -1);
        EXPECT_EQ(b->sprite, blast_frames[0]);
        EXPECT_EQ(b->action, blast_action);
        EXPECT_EQ(b->link, e);
        EXPECT_EQ(e->link, b);
        EXPECT_EQ(score_actor->action, render_score);
        EXPECT_EQ(kill_count, 1);
    }
}

// A thousand points plus the enemy's distance from the page's left edge; the score stops at
// the largest 32-bit value.
TEST_F(PlayTest, ScoreForAKill)
{
    struct Case {
        const char* name;
        int32_t before;
        int16_t page_x;
        int32_t after;
    } cases[] = {
        {"at the page's left edge", 0, 0, 1000},
        {"at the spawn point", 0, 280, 1280},
        {"at the page's right edge", 0, 351, 1351},
        {"adds to what is there", 5000, 100, 6100},
        {"stops at the largest value", std::numeric_limits<int32_t>::max() - 500, 280,
         std::numeric_limits<int32_t>::max()},
        {"stays at the largest value", std::numeric_limits<int32_t>::max(), 0,
         std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play_world_free();
        play_world_build();
        cam_col = 30;
        score = c.before;
        Actor* e = add_enemy(false, static_cast<int16_t>(30 * 16 + c.page_x), 150, 0);
        blast_enemy(e);
        EXPECT_EQ(score, c.after);
    }
}

// frame is tested against 3 before it advances: the tick that brings it to 4 still sticks to
// the enemy, the next one sends the enemy away.
TEST_F(PlayTest, BlastSticksThroughFrameThree)
{
    Actor* e = add_enemy(true, 200, 150, 3);
    blast_enemy(e);
    Actor* b = e->link;
    b->frame = 3;
    e->x = 230;
    e->y = 160;
    frame_roll = 600;
    blast_action(b);
    EXPECT_EQ(b->frame, 4);
    EXPECT_EQ(b->x, 246);
    EXPECT_EQ(b->y, 156);
    EXPECT_EQ(e->action, enemy_action);
    EXPECT_EQ(b->sprite, blast_frames[4]);

    blast_action(b);
    EXPECT_EQ(e->action, remove_enemy);
    EXPECT_EQ(b->x, 246);                  // its own dx is 0
    EXPECT_EQ(b->y, 157);                  // and its dy 3 / 2
    EXPECT_EQ(b->frame, 5);

    // The enemy goes on its turn; the blast plays out alone.
    remove_enemy(e);
    EXPECT_EQ(b->link, nullptr);
    EXPECT_EQ(enemy_count, 0);
    EXPECT_EQ(enemy_table[0], nullptr);
}

TEST_F(PlayTest, BlastFramesFollowTheRoll)
{
    Actor* e = add_enemy(true, 200, 150, 0);
    blast_enemy(e);
    Actor* b = e->link;
    struct Step {
        int16_t roll, frame;
    } steps[] = {{0, 0}, {500, 0}, {300, 0}, {501, 1}, {1000, 2}, {500, 2}};
    for (const Step& s : steps) {
        frame_roll = s.roll;
        blast_action(b);
        EXPECT_EQ(b->frame, s.frame);
        EXPECT_EQ(b->sprite, blast_frames[s.frame]);
        EXPECT_EQ(b->action, blast_action);
    }
    // The last frame: 11 shows the eleventh image, and the blast goes on its next turn.
    e->link = nullptr;
    b->link = nullptr;
    b->frame = 10;
    frame_roll = 501;
    blast_action(b);
    EXPECT_EQ(b->frame, 11);
    EXPECT_EQ(b->sprite, blast_frames[10]);
    EXPECT_EQ(b->action, remove_blast);
    int64_t frees = free_count;
    remove_blast(b);
    EXPECT_EQ(free_count, frees + 1);
    EXPECT_EQ(count_listed(remove_blast), 0);
}

// An enemy that left at the page's edge while its blast stuck to it: the blast goes on alone at
// its own speed from where it is.
TEST_F(PlayTest, BlastWhoseEnemyIsAlreadyGone)
{
    Actor* e = add_enemy(true, 200, 150, -5);
    blast_enemy(e);
    Actor* b = e->link;
    frame_roll = 0;
    blast_action(b);
    ASSERT_EQ(b->frame, 0);
    e->action = remove_enemy;
    remove_enemy(e);
    ASSERT_EQ(b->link, nullptr);
    int16_t x = b->x, y = b->y;
    blast_action(b);
    EXPECT_EQ(b->x, x);
    EXPECT_EQ(b->y, y - 2);
    EXPECT_EQ(b->frame, 0);
}

// The ship's blast moves by the ship's current speeds and lasts frames 0..2.
TEST_F(PlayTest, PlayerBlast)
{
    player->dx = 8;
    player->dy = -3;
    Actor* s = add_enemy_shot(130, 140);
    blast_player(s);
    Actor* b = player->link;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->link, player);
    EXPECT_EQ(b->x, 130);
    EXPECT_EQ(b->y, 140);
    EXPECT_EQ(b->dx, 8);
    EXPECT_EQ(b->dy, -3);
    EXPECT_EQ(b->frame, -1);
    EXPECT_EQ(b->action, player_blast_action);

    player->dx = 15;
    player->dy = 2;
    frame_roll = 600;
    int16_t frames[] = {0, 1, 2, 3};
    for (int16_t want : frames) {
        player_blast_action(b);
        EXPECT_EQ(b->frame, want);
    }
    EXPECT_EQ(b->x, 130 + 4 * 15);
    EXPECT_EQ(b->y, 140 + 4 * 2);
    EXPECT_EQ(b->sprite, blast_frames[2]);
    EXPECT_EQ(b->action, remove_player_blast);
    remove_player_blast(b);
    EXPECT_EQ(player->link, nullptr);
    EXPECT_EQ(count_listed(remove_player_blast), 0);

    // Without memory there is no blast and the ship can be blasted later.
    alloc_fail_after = 1;
    blast_player(s);
    alloc_fail_after = 0;
    EXPECT_EQ(player->link, nullptr);
}

// Two kills in one tick take kill_count from the quota to two above it; the pace is redrawn in
// the next tick and the extra kill is not carried over.
TEST_F(PlayTest, KillsCrossingTheQuotaInOneTick)
{
    player->x = 40;
    player->y = 164;   // far from both enemies' heights, so neither fires
    Actor* upper = add_enemy(true, 200, 100, 0);
    Actor* lower = add_enemy(false, 240, 260, 0);
    player->sprite = ship_pose[0];
    fire_shots();
    Actor* first = actor_tail;
    fire_shots();
    Actor* second = actor_tail;
    // After this tick's moves: the enemies at 207 and 247, the shots 10 pixels into them.
    first->x = 207 + 10 - 27;
    first->y = 95;
    second->x = 247 + 10 - 27;
    second->y = 250;
    kill_count = kill_quota;
    ASSERT_EQ(kill_quota, 10);

    // A roll that neither spawns, nor changes course, nor lets a blast advance past frame 0.
    rng_state = state_giving(0, 1000, 400);
    game_tick();
    EXPECT_EQ(upper->frame, -1);
    EXPECT_EQ(lower->frame, -1);
    EXPECT_EQ(kill_count, 12);
    EXPECT_EQ(spawn_threshold, 990);
    EXPECT_EQ(score, 1000 + 207 + 1000 + 247 - 2 * cam_col * 16);

    int16_t state = rng_state;
    int16_t threshold = draw_from(state, 970, 995);
    game_tick();
    EXPECT_EQ(spawn_threshold, threshold);
    EXPECT_EQ(kill_quota, 1000 - threshold);
    EXPECT_EQ(kill_count, 0);
}
