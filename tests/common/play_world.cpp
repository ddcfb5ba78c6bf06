// play_world.cpp -- the world the play tests fly in
#include "tests/common/play_world.h"

#include "game/actors/actor.h"
#include "game/actors/enemy.h"
#include "game/actors/intro.h"
#include "game/actors/player.h"
#include "game/app/tick.h"
#include "platform/backend.h"
#include "game/sprites/sprites.h"
#include "game/support/random.h"
#include "tests/common/world.h"

#include <stdexcept>

namespace {

// Builds a small, repeatable world for the play tests and gives them helpers to put it into a
// chosen state. play_world_build resets globals and then starts the game with made-up tiles and
// sprite sizes; PlayTest pairs it with play_world_free around each test. The enemy and shot
// helpers go through the game's own spawning code, so they need a built world and leave its lists
// and counters in step.
uint8_t fixture_tile(int16_t col, int16_t row)
{
    // Tiles stay within 0..39: column 5, row 3 gives 44 % 40 = 4.
    return static_cast<uint8_t>((col * 7 + row * 3) % 40);
}

} // namespace

void play_world_build()
{
    // What init_world leaves to the program's start.
    for (Actor*& e : enemy_table)
        e = nullptr;
    enemy_shot_count = 0;
    auto_up = auto_down = auto_left = auto_right = auto_fire = 0;
    frame_roll = 0;
    // A fixed state, so every test starts from the same random sequence.
    rng_state = 1;
    pose_divisor = 1;

    // A size's position in this list is its sprite slot, so an insertion shifts all later ones.
    world_start_game(FIXTURE_FILE_COLS, FIXTURE_ROWS, fixture_tile, {
        {40, 16},                 // 0: pose 0
        {40, 18},                 // 1: pose 2
        {40, 18},                 // 2: pose 6
        {40, 22},                 // 3: pose 4
        {10, 3},                  // 4: the player's shot
        {ENEMY_A_W, ENEMY_A_H},   // 5: enemy A
        {12, 4},                  // 6: enemy A's shot
        {ENEMY_B_W, ENEMY_B_H},   // 7: enemy B
        {10, 5},                  // 8: enemy B's shot
        {40, 17},                 // 9: pose 1
        {40, 19},                 // 10: pose 3
        {40, 21},                 // 11: pose 5
        {40, 15},                 // 12: pose 7
        {8, 8},                   // 13
        {24, 24},                 // 14..24: the blast
        {20, 20}, {22, 22}, {24, 24}, {26, 26}, {28, 28},
        {30, 30}, {28, 28}, {26, 26}, {24, 24}, {22, 22},
    });
}

void play_world_free()
{
    world_end_game();
}

void PlayTest::SetUp()
{
    play_world_build();
}

void PlayTest::TearDown()
{
    play_world_free();
}

Actor* add_enemy(bool a_kind, int16_t x, int16_t y, int16_t dy)
{
    int16_t saved_roll = frame_roll;
    // spawn_enemy picks the kind from frame_roll, which is put back before the check below can
    // throw.
    frame_roll = a_kind ? 4 : 2;
    int16_t before = enemy_count;
    spawn_enemy();
    frame_roll = saved_roll;
    if (enemy_count != before + 1)
        throw std::runtime_error("add_enemy: spawn_enemy made nothing");
    // The new enemy takes the first free slot, whose index is the old count.
    Actor* e = enemy_table[before];
    e->x = x;
    e->y = y;
    e->dy = dy;
    return e;
}

Actor* add_enemy_shot(int16_t x, int16_t y)
{
    // A local that is never listed; enemy_fire only needs it during the call.
    Actor firing{};
    firing.sprite = sprite_table[ENEMY_A_SPRITE];
    firing.x = x;
    // Makes up for the shot starting above its enemy: for y 100 the enemy stands at 122.
    firing.y = static_cast<int16_t>(y + 22);
    int16_t before = enemy_shot_count;
    enemy_fire(&firing);
    if (enemy_shot_count != before + 1)
        throw std::runtime_error("add_enemy_shot: enemy_fire made nothing");
    // Relies on a new shot being added at the end of the list.
    return actor_tail;
}

int16_t draw_from(int16_t state, int16_t lo, int16_t hi)
{
    int16_t saved = rng_state;
    rng_state = state;
    int16_t value = random_range(lo, hi);
    rng_state = saved;
    return value;
}

int16_t state_giving(int16_t lo, int16_t hi, int16_t value)
{
    // The counter is wider than the state, since an int16_t could never reach 32768 to end the
    // loop. The lowest matching state wins.
    for (int32_t s = 1; s < 32768; ++s)
        if (draw_from(static_cast<int16_t>(s), lo, hi) == value)
            return static_cast<int16_t>(s);
    throw std::runtime_error("state_giving: no state gives that value");
}

void set_key(int16_t scan_code, bool down)
{
    core_key_event(scan_code, scan_code, down);
}

int count_listed(ActorAction action)
{
    int n = 0;
    // Matches the exact action, so actors already switched to a remove action are not counted.
    for (Actor* a = actor_head; a; a = a->next)
        if (a->action == action)
            ++n;
    return n;
}
