// player.cpp -- the player's ship, its keys and the autopilot
//
// The ship is flown by the four arrows and Ctrl. When the keyboard has been left alone for
// idle_limit ticks the autopilot sets pseudo-keys that count exactly like held keys; any key
// takes the ship back at once.
#include "game/actors/player.h"

#include "game/actors/actor.h"
#include "game/actors/intro.h"
#include "game/actors/shot.h"
#include "game/app/tick.h"
#include "game/level/camera.h"
#include "game/level/level.h"
#include "platform/platform.h"
#include "game/sprites/sprites.h"
#include "game/support/narrow.h"
#include "game/support/random.h"

#include <algorithm>
#include <cstdint>

int32_t idle_ticks = 0;
int32_t idle_limit = 0;
int16_t autopilot_on = 0;
int16_t auto_up = 0;
int16_t auto_down = 0;
int16_t auto_left = 0;
int16_t auto_right = 0;
int16_t auto_fire = 0;
int16_t fire_burst = 0;
int16_t pose_clock = 0;

// ---------------------------------------------------------------------------------------------
// The player's ship (never listed; the tick calls player_update directly)
//   x, y        position in level pixels; y kept within 32 .. level_max_y - 3
//   dx          5 each tick, 15 / 8 with right, 1 with left, at least 8 at page columns 0 and 1
//   dy          -4 .. 4, kept while no vertical key is pressed
//   frame       pose index 0 .. 7 into ship_pose
//   zone_left, zone_right   page columns 2 and 16: the pace guard and the right key's limit
//   zone_top, zone_bottom   page rows 5 and 10: beyond them the view follows the ship
//   sprite      ship_pose[frame], set every tick
//   action      never called
//   link        the ship's blast while it runs, else null

namespace {

constexpr int16_t BASE_DX = 5;            // no horizontal key: falls back 3 a tick from the view
constexpr int16_t FAST_DX = 15;           // right key left of zone_right
constexpr int16_t PACE_DX = 8;            // the view's own pace
constexpr int16_t SLOW_DX = 1;            // left key
constexpr int16_t MAX_CLIMB = 4;
constexpr int16_t CEILING_Y = 32;         // the ship's highest y
constexpr int16_t CLIMB_SLOWDOWN_Y = 64;  // at or above it, up only gives dy -2
constexpr int16_t DIVE_SLOWDOWN_GAP = 32; // from level_max_y - 32 on, down only gives dy 2
constexpr int16_t FLOOR_GAP = 3;          // the ship's lowest y is level_max_y - 3
constexpr int16_t POSE_CLOCK_MAX = 32000;
constexpr int16_t BURST_TICKS = 8;
constexpr int32_t ATTACK_IDLE_LIMIT = 12;

// What the autopilot holds after each re-roll of random_range(0, 16).
constexpr uint8_t autopilot_moves[17] = {
    KEY_UP,                          // 0
    KEY_DOWN,                        // 1
    KEY_RIGHT,                       // 2
    KEY_LEFT,                        // 3
    KEY_FIRE,                        // 4
    KEY_LEFT | KEY_DOWN,             // 5
    KEY_LEFT | KEY_UP,               // 6
    KEY_RIGHT | KEY_UP,              // 7
    KEY_RIGHT | KEY_DOWN,            // 8
    KEY_UP | KEY_LEFT | KEY_FIRE,    // 9
    KEY_DOWN | KEY_RIGHT | KEY_FIRE, // 10
    KEY_LEFT | KEY_FIRE,             // 11
    KEY_DOWN | KEY_LEFT | KEY_FIRE,  // 12
    KEY_UP | KEY_LEFT | KEY_FIRE,    // 13
    KEY_DOWN | KEY_LEFT | KEY_FIRE,  // 14
    KEY_UP | KEY_RIGHT | KEY_FIRE,   // 15
    KEY_DOWN | KEY_RIGHT | KEY_FIRE, // 16
};

void clear_pseudo_keys()
{
    auto_up = auto_down = auto_left = auto_right = auto_fire = 0;
}

bool pressed(int16_t scan_code, int16_t pseudo_key)
{
    return kit_key_test(scan_code) != 0 || pseudo_key != 0;
}

// The idle limit is reached: the autopilot flies, with a fresh set of pseudo-keys.
void autopilot_take_over()
{
    autopilot_on = 1;
    player->dy = 0;
    clear_pseudo_keys();
    uint8_t move = autopilot_moves[random_range(0, 16)];
    auto_up = (move & KEY_UP) ? 1 : 0;
    auto_down = (move & KEY_DOWN) ? 1 : 0;
    auto_right = (move & KEY_RIGHT) ? 1 : 0;
    auto_left = (move & KEY_LEFT) ? 1 : 0;
    auto_fire = (move & KEY_FIRE) ? 1 : 0;
    idle_ticks = 0;
    idle_limit = random_range(25, 80);
}

// The autopilot's attack on the oldest enemy: fly left, close in vertically, fire.
void autopilot_attack()
{
    Actor* target = enemy_table[0];
    if (!target) {
        auto_fire = 0;
        return;
    }
    if (shot_count == 0)
        pose_clock = 0;
    auto_right = 0;
    auto_fire = 1;
    auto_left = 1;
    if (static_cast<int32_t>(player->y) - target->y > 0)
        auto_up = 1;
    else
        auto_down = 1;
    idle_limit = ATTACK_IDLE_LIMIT;
    if (frame_roll > 500)
        auto_left = 0;
}

// One tick of the pose animation while a vertical key is held.
void pose_step()
{
    // The intro sets pose_divisor to 1 or more; a smaller value is taken as 1 so the pose
    // index can never be divided by zero.
    int32_t divisor = std::max<int32_t>(pose_divisor, 1);
    pose_clock = to_int16(pose_clock + 1);
    if (pose_clock < SHIP_POSES * divisor)
        player->frame = to_int16(pose_clock / divisor);
    else
        player->frame = 0;
    if (pose_clock > POSE_CLOCK_MAX)
        pose_clock = 0;
}

} // namespace

void player_update()
{
    player->dx = BASE_DX;
    // The ship's page column before this tick's move.
    const int32_t col = player->x / 16 - cam_col;

    // Idle timer: when it runs out, the autopilot takes over and rolls new pseudo-keys.
    idle_ticks += 1;
    if (idle_ticks >= idle_limit)
        autopilot_take_over();

    // Any key at all gives the ship back to the player.
    if (kit_key_test(SCAN_ANY) != 0) {
        clear_pseudo_keys();
        idle_ticks = 0;
        autopilot_on = 0;
    }

    if (autopilot_on != 0)
        autopilot_attack();

    // Vertical keys; up wins over down. Without either the ship keeps its dy.
    if (pressed(SCAN_UP, auto_up)) {
        pose_step();
        if (player->y > CLIMB_SLOWDOWN_Y) {
            if (player->dy > -MAX_CLIMB)
                player->dy = to_int16(player->dy - 1);
        } else {
            player->dy = -2;
        }
    } else if (pressed(SCAN_DOWN, auto_down)) {
        pose_step();
        if (player->y < static_cast<int32_t>(level_max_y) - DIVE_SLOWDOWN_GAP) {
            if (player->dy < MAX_CLIMB)
                player->dy = to_int16(player->dy + 1);
        } else {
            player->dy = 2;
        }
    }

    // Horizontal keys; right wins over left. Without either the ship shows pose 0.
    if (pressed(SCAN_RIGHT, auto_right)) {
        player->dx = col < player->zone_right ? FAST_DX : PACE_DX;
    } else if (pressed(SCAN_LEFT, auto_left)) {
        player->dx = SLOW_DX;
    } else {
        pose_clock = 0;
        player->frame = 0;
    }
    player->sprite = ship_pose[player->frame];

    // Near the left of the page the ship keeps at least the view's pace.
    if (col < player->zone_left)
        player->dx = std::max(player->dx, PACE_DX);

    // Move, and stay inside the level's height.
    player->x = to_int16(player->x + player->dx);
    int32_t y = static_cast<int32_t>(player->y) + player->dy;
    y = std::min<int32_t>(y, static_cast<int32_t>(level_max_y) - FLOOR_GAP);
    y = std::max<int32_t>(y, CEILING_Y);
    player->y = to_int16(y);
    const int32_t row = player->y / 16 - cam_row;

    // The view follows the ship up or down once it leaves its rows, while the level allows.
    // The guards differ on purpose: going down asks for fine_y <= 36, going up for fine_y > 4.
    int16_t v = 0;
    if (row > player->zone_bottom && (cam_row < level_rows - 15 || fine_y <= 36))
        v = player->dy;
    else if (row < player->zone_top && (cam_row > 0 || fine_y > 4))
        v = player->dy;
    // At the end of the level everything goes back to its repeated start; the view stays put
    // in this tick.
    if (scroll_view(v) == -1)
        loop_level();

    // Fire, from where the ship is now. Eight ticks of fire end a burst and the attack.
    if (pressed(SCAN_CTRL, auto_fire)) {
        idle_ticks = 0;
        fire_burst = to_int16(fire_burst + 1);
        fire_shots();
        if (fire_burst >= BURST_TICKS) {
            fire_burst = 0;
            auto_fire = 0;
            autopilot_on = 0;
        }
    }
}
