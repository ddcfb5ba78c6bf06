// player_test.cpp -- the ship's keys, speeds, poses, scrolling and the autopilot
#include "tests/common/play_world.h"

#include "game/actors/actor.h"
#include "game/actors/enemy.h"
#include "game/actors/intro.h"
#include "game/actors/player.h"
#include "game/actors/shot.h"
#include "game/app/tick.h"
#include "game/level/camera.h"
#include "game/level/level.h"
#include "platform/platform.h"
#include "game/sprites/sprites.h"
#include "game/support/random.h"

#include <gtest/gtest.h>

namespace {


// The idle timer runs out in the coming player_update.
void arm_takeover()
{
    idle_limit = 75;
    idle_ticks = 74;
}

// Ticks with fire pressed show as a change of fire_burst (it counts even at the shot limit).
bool fired_in(int16_t burst_before)
{
    return fire_burst != burst_before;
}

} // namespace

// Each of the 17 draws sets its own pseudo-keys. With no enemy in the table the attack clears
// auto_fire in the same tick, so only the four directions show; the ship's dy, zeroed by the
// takeover, then takes one step for the vertical key.
TEST_F(PlayTest, AutopilotRowForEachDraw)
{
    struct Case {
        bool up, down, right, left;
    } rows[17] = {
        {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 1, 0, 1},
        {1, 0, 0, 1}, {1, 0, 1, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {0, 1, 1, 0}, {0, 0, 0, 1},
        {0, 1, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 0, 1, 0}, {0, 1, 1, 0},
    };
    for (int16_t r = 0; r <= 16; ++r) {
        SCOPED_TRACE(r);
        player->x = static_cast<int16_t>(cam_col * 16 + 100);
        player->y = 160;
        player->dy = 3;
        auto_up = auto_down = auto_left = auto_right = auto_fire = 1;
        autopilot_on = 0;
        arm_takeover();
        int16_t state = state_giving(0, 16, r);
        rng_state = state;
        player_update();
        const Case& want = rows[r];
        EXPECT_EQ(autopilot_on, 1);
        EXPECT_EQ(auto_up, want.up);
        EXPECT_EQ(auto_down, want.down);
        EXPECT_EQ(auto_right, want.right);
        EXPECT_EQ(auto_left, want.left);
        EXPECT_EQ(auto_fire, 0);
        EXPECT_EQ(player->dy, want.up ? -1 : want.down ? 1 : 0);
        EXPECT_EQ(player->dx, want.right ? 15 : want.left ? 1 : 5);
        EXPECT_EQ(shot_count, 0);
    }
}

TEST_F(PlayTest, FirstTakeoverInThe75thTick)
{
    int takeover_tick = 0;
    for (int tick = 1; tick <= 80 && takeover_tick == 0; ++tick) {
        player_update();
        if (autopilot_on)
            takeover_tick = tick;
    }
    EXPECT_EQ(takeover_tick, 75);
    EXPECT_GE(idle_limit, 25);
    EXPECT_LE(idle_limit, 80);
}

// After a re-roll with no enemy about, the next one comes exactly idle_limit ticks later; the
// generator is drawn only at a re-roll, so its state shows when one happens.
TEST_F(PlayTest, IdleLimitFromAFreshRoll)
{
    arm_takeover();
    rng_state = 4321;
    int16_t row_state = rng_state;
    (void)random_range(0, 16);
    int16_t limit_state = rng_state;
    int16_t expected_limit = draw_from(limit_state, 25, 80);
    rng_state = row_state;
    player_update();
    ASSERT_EQ(idle_limit, expected_limit);
    ASSERT_EQ(idle_ticks, 0);

    int ticks = 0;
    int16_t state = rng_state;
    while (rng_state == state && ticks < 200) {
        player_update();
        ++ticks;
    }
    EXPECT_EQ(ticks, expected_limit);
}

// The attack: eight ticks of fire end the burst; twelve idle ticks after the last of them the
// autopilot takes over again and, the enemy still there, fires in that same tick.
TEST_F(PlayTest, AttackBurstThenTwelveIdleTicks)
{
    add_enemy(true, 250, 120, 0);
    arm_takeover();
    bool fired[22] = {};
    for (int tick = 1; tick <= 21; ++tick) {
        int16_t burst = fire_burst;
        player_update();
        fired[tick] = fired_in(burst);
        if (tick == 1) {
            // The fixture's roll is 0: the attack flies left (AttackFliesLeftUpToARollOf500).
            ASSERT_EQ(frame_roll, 0);
            EXPECT_EQ(idle_limit, 12);
            EXPECT_EQ(auto_left, 1);
            EXPECT_EQ(auto_right, 0);
        }
    }
    for (int tick = 1; tick <= 21; ++tick) {
        SCOPED_TRACE(tick);
        bool expect = tick <= 8 || tick >= 20;
        EXPECT_EQ(fired[tick], expect);
    }
    EXPECT_EQ(autopilot_on, 1);
}

// The tick's roll decides whether the attack falls back: up to 500 it holds left, above it
// neither left nor right.
TEST_F(PlayTest, AttackFliesLeftUpToARollOf500)
{
    struct Case {
        int16_t roll;
        int16_t left;
        int16_t dx;
    } cases[] = {{0, 1, 1}, {499, 1, 1}, {500, 1, 1}, {501, 0, 5}, {1000, 0, 5}};
    add_enemy(true, 250, 120, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        player->x = static_cast<int16_t>(cam_col * 16 + 100);
        autopilot_on = 1;
        idle_ticks = 0;
        idle_limit = 75;
        auto_left = 0;
        auto_right = 1;                 // the attack lets go of right whatever the roll
        frame_roll = c.roll;
        player_update();
        EXPECT_EQ(auto_left, c.left);
        EXPECT_EQ(auto_right, 0);
        EXPECT_EQ(player->dx, c.dx);
    }
}

// The ship is below the enemy, so the attack climbs; the vertical key it did not set stays.
TEST_F(PlayTest, AttackClimbsTowardTheOldestEnemy)
{
    add_enemy(true, 250, 120, 0);    // the oldest
    add_enemy(false, 250, 300, 0);
    player->y = 200;
    auto_down = 1;
    autopilot_on = 1;
    idle_limit = 75;
    player_update();
    EXPECT_EQ(auto_up, 1);
    EXPECT_EQ(auto_down, 1);
    EXPECT_EQ(auto_right, 0);
    EXPECT_EQ(auto_fire, 1);
    EXPECT_LT(player->dy, 0);        // up wins over down
}

// A key in the middle of a burst takes the ship back at once; the burst count stays, so the
// next attack's burst ends after the ticks that were left of it.
TEST_F(PlayTest, KeyTakesTheShipBackMidBurst)
{
    add_enemy(true, 250, 120, 0);
    arm_takeover();
    for (int tick = 0; tick < 3; ++tick)
        player_update();
    ASSERT_EQ(fire_burst, 3);
    ASSERT_EQ(autopilot_on, 1);

    set_key(SCAN_SPACE, true);
    int16_t shots = shot_count;
    player_update();
    EXPECT_EQ(autopilot_on, 0);
    EXPECT_EQ(auto_up + auto_down + auto_left + auto_right + auto_fire, 0);
    EXPECT_EQ(idle_ticks, 0);
    EXPECT_EQ(fire_burst, 3);
    EXPECT_EQ(shot_count, shots);

    // Held, the key keeps the autopilot away for good.
    for (int tick = 0; tick < 100; ++tick)
        player_update();
    EXPECT_EQ(autopilot_on, 0);
    EXPECT_EQ(fire_burst, 3);

    // Let go: twelve ticks later (idle_limit is still 12) the attack resumes and its burst ends
    // after five ticks of fire.
    set_key(SCAN_SPACE, false);
    int first_fire = 0;
    for (int tick = 1; tick <= 30 && autopilot_on == 0 && first_fire == 0; ++tick) {
        int16_t burst = fire_burst;
        player_update();
        if (fired_in(burst))
            first_fire = tick;
    }
    EXPECT_EQ(first_fire, 12);
    int fire_ticks = 1;
    while (autopilot_on == 1 && fire_ticks < 20) {
        player_update();
        ++fire_ticks;
    }
    EXPECT_EQ(fire_ticks, 5);
    EXPECT_EQ(fire_burst, 0);
}

// The takeover draws its two numbers before the any-key test: a key that comes in the very tick
// the timer runs out still costs the draws, the new limit and the ship's dy.
TEST_F(PlayTest, TakeoverDrawsBeforeTheKeyTest)
{
    arm_takeover();
    player->dy = 3;
    rng_state = 777;
    (void)random_range(0, 16);
    int16_t limit = random_range(25, 80);
    int16_t after = rng_state;
    rng_state = 777;

    set_key(SCAN_SPACE, true);
    player_update();
    EXPECT_EQ(rng_state, after);
    EXPECT_EQ(idle_limit, limit);
    EXPECT_EQ(idle_ticks, 0);
    EXPECT_EQ(autopilot_on, 0);
    EXPECT_EQ(auto_up + auto_down + auto_left + auto_right + auto_fire, 0);
    EXPECT_EQ(player->dy, 0);
}

// dx starts at 5 in every tick and the column is the one before the move.
TEST_F(PlayTest, HorizontalSpeedByColumnBeforeTheMove)
{
    struct Case {
        const char* name;
        int16_t x;
        bool right, left;
        int16_t dx;
    } cases[] = {
        {"no key", 100, false, false, 5},
        {"right left of column 16", 15 * 16 + 15, true, false, 15},
        {"right at column 16", 16 * 16, true, false, 8},
        {"left", 2 * 16, false, true, 1},
        {"right and left: right wins", 100, true, true, 15},
        {"column 1, no key: the view's pace", 31, false, false, 8},
        {"column 1, left: the view's pace", 31, false, true, 8},
        {"column 1, right", 31, true, false, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int16_t x = static_cast<int16_t>(cam_col * 16 + c.x);
        player->x = x;
        player->dx = 99;
        set_key(SCAN_RIGHT, c.right);
        set_key(SCAN_LEFT, c.left);
        idle_ticks = 0;
        player_update();
        EXPECT_EQ(player->dx, c.dx);
        EXPECT_EQ(player->x, x + c.dx);
        set_key(SCAN_RIGHT, false);
        set_key(SCAN_LEFT, false);
    }
}

TEST_F(PlayTest, VerticalSpeedAndLimits)
{
    const int16_t low = static_cast<int16_t>(level_max_y - 32);
    struct Case {
        const char* name;
        int16_t y, dy;
        bool up, down;
        int16_t want_dy, want_y;
    } cases[] = {
        {"up speeds the climb", 100, 0, true, false, -1, 99},
        {"up at the top speed", 100, -4, true, false, -4, 96},
        {"up at y 64 only gives -2", 64, -4, true, false, -2, 62},
        {"up at y 65 still speeds", 65, -3, true, false, -4, 61},
        {"down speeds the dive", 100, 0, false, true, 1, 101},
        {"down at the top speed", 100, 4, false, true, 4, 104},
        {"down near the bottom only gives 2", low, 4, false, true, 2, static_cast<int16_t>(low + 2)},
        {"up and down: up wins", 100, 0, true, true, -1, 99},
        {"no key keeps dy", 100, 3, false, false, 3, 103},
        {"drift stops at the ceiling", 33, -2, false, false, -2, 32},
        {"drift stops at the floor", static_cast<int16_t>(level_max_y - 4), 4, false, false, 4,
         static_cast<int16_t>(level_max_y - 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->x = static_cast<int16_t>(cam_col * 16 + 100);
        player->y = c.y;
        player->dy = c.dy;
        set_key(SCAN_UP, c.up);
        set_key(SCAN_DOWN, c.down);
        idle_ticks = 0;
        player_update();
        EXPECT_EQ(player->dy, c.want_dy);
        EXPECT_EQ(player->y, c.want_y);
        set_key(SCAN_UP, false);
        set_key(SCAN_DOWN, false);
    }
}

// Up with right and two ticks a pose: 0, 1, 1, 2, 2, ... 7, 7 over ticks 1..15, then pose 0.
TEST_F(PlayTest, PoseClockWithDivisorTwo)
{
    pose_divisor = 2;
    player->x = 60;
    set_key(SCAN_UP, true);
    set_key(SCAN_RIGHT, true);
    for (int tick = 1; tick <= 20; ++tick) {
        SCOPED_TRACE(tick);
        player_update();
        int16_t want = tick <= 15 ? static_cast<int16_t>(tick / 2) : 0;
        EXPECT_EQ(player->frame, want);
        EXPECT_EQ(player->sprite, ship_pose[player->frame]);
    }
    // Right alone keeps the pose; no horizontal key brings pose 0 and a fresh clock.
    set_key(SCAN_UP, false);
    player->frame = 5;
    player_update();
    EXPECT_EQ(player->frame, 5);
    set_key(SCAN_RIGHT, false);
    player_update();
    EXPECT_EQ(player->frame, 0);
    EXPECT_EQ(pose_clock, 0);
}

// Held long enough, a vertical and a horizontal key bring the pose clock to its limit: past
// 32,000 it starts again from 0 and the poses run again, so the pose index never leaves 0..7.
TEST_F(PlayTest, PoseClockStartsAgainPastItsLimit)
{
    pose_divisor = 2;
    pose_clock = 31998;
    player->x = 60;
    set_key(SCAN_UP, true);
    set_key(SCAN_RIGHT, true);
    // Past 32,767 ticks a clock that is not started again would be negative.
    for (int tick = 1; tick <= 800; ++tick) {
        SCOPED_TRACE(tick);
        player_update();
        ASSERT_GE(pose_clock, 0);
        ASSERT_LE(pose_clock, 32000);
        ASSERT_GE(player->frame, 0);
        ASSERT_LT(player->frame, SHIP_POSES);
        ASSERT_EQ(player->sprite, ship_pose[player->frame]);
        // 31999 and 32000 show pose 0; 32001 starts the clock again (0, then 1, 2, ...), so
        // from tick 5 the poses run 1, 1, 2, 2, ... 7, 7 (up to tick 18), then 0.
        if (tick == 3) {
            EXPECT_EQ(pose_clock, 0);
        }
        EXPECT_EQ(player->frame, tick <= 4 || tick > 18 ? 0 : (tick - 3) / 2);
    }
}

// The view follows the ship by its dy beyond rows 5 and 10. At the level's bottom going down
// needs fine_y <= 36; at its top going up needs fine_y > 4. The row is the one after the move.
TEST_F(PlayTest, VerticalScrollGuards)
{
    const int16_t bottom_row = static_cast<int16_t>(level_rows - 15);
    struct Case {
        const char* name;
        int16_t cam_row, fine_y, y, dy;
        int16_t view_moves;   // change of cam_row * 16 + fine_y
    } cases[] = {
        {"down at the bottom, fine_y 36", bottom_row, 36, static_cast<int16_t>(bottom_row * 16 + 180), 3, 3},
        {"down at the bottom, fine_y 37", bottom_row, 37, static_cast<int16_t>(bottom_row * 16 + 180), 3, 0},
        {"down above the bottom, fine_y 38", static_cast<int16_t>(bottom_row - 1), 38,
         static_cast<int16_t>((bottom_row - 1) * 16 + 180), 3, 3},
        {"down inside the ship's rows", bottom_row, 20, static_cast<int16_t>(bottom_row * 16 + 100), 3, 0},
        {"up at the top, fine_y 5", 0, 5, 70, -3, -3},
        {"up at the top, fine_y 4", 0, 4, 70, -3, 0},
        {"up below the top, fine_y 0", 1, 0, 86, -3, -3},
        {"row 5 before the move, 4 after", 0, 10, 82, -3, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam_row = c.cam_row;
        fine_x = 0;
        fine_y = c.fine_y;
        player->x = static_cast<int16_t>(cam_col * 16 + 100);
        player->y = c.y;
        player->dy = c.dy;
        idle_ticks = 0;
        int32_t view_y = cam_row * 16 + fine_y;
        player_update();
        EXPECT_EQ(cam_row * 16 + fine_y - view_y, c.view_moves);
        EXPECT_EQ(fine_x, 8);
    }
}

// At the level's end the ship and every listed actor go back to the repeated start while the
// view stays put; the shots of that tick start from the moved ship.
TEST_F(PlayTest, LevelLoopThenFireFromTheMovedShip)
{
    const int16_t end_col = static_cast<int16_t>(level_cols - 22);
    cam_col = end_col;
    fine_x = 32;
    int16_t fine_y_before = fine_y;
    int16_t ship_x = static_cast<int16_t>(end_col * 16 + 100);
    player->x = ship_x;
    player->y = 160;
    player->dy = 0;
    Actor* enemy_shot = add_enemy_shot(static_cast<int16_t>(end_col * 16 + 200), 150);
    set_key(SCAN_CTRL, true);
    player_update();

    EXPECT_EQ(cam_col, 54);
    EXPECT_EQ(fine_x, 32);
    EXPECT_EQ(fine_y, fine_y_before);
    // Moved by dx, then back by cam_col * 16 - 864 and dx again.
    EXPECT_EQ(player->x, ship_x - end_col * 16 + 864);
    EXPECT_EQ(enemy_shot->x, 200 + 864 + 12);
    ASSERT_EQ(shot_count, 1);
    EXPECT_EQ(actor_tail->action, shot_action);
    EXPECT_EQ(actor_tail->x, player->x + 38);

    // The next tick scrolls on from column 54.
    set_key(SCAN_CTRL, false);
    player_update();
    EXPECT_EQ(cam_col * 16 + fine_x, 54 * 16 + 32 + 8);
}
