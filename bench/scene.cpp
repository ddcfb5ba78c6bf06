// scene.cpp -- the benchmarks' world: the game set up from its data, a busy scene, floor copies
#include "bench/scene.h"

#include "game/actors/actor.h"
#include "game/actors/blast.h"
#include "game/actors/enemy.h"
#include "game/actors/intro.h"
#include "game/actors/shot.h"
#include "game/app/app.h"
#include "game/app/tick.h"
#include "game/display/surface.h"
#include "game/display/tiles.h"
#include "game/level/camera.h"
#include "platform/headless/headless.h"
#include "game/sprites/sprites.h"
#include "game/support/random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#ifndef SKYRAKE_BENCH_DATA
#define SKYRAKE_BENCH_DATA "data"
#endif

namespace {

constexpr int16_t CLIENT_WIDTH = 392;        // what the program's 400 x 250 window gives
constexpr int16_t CLIENT_HEIGHT = 223;
constexpr int16_t WANTED_SHOTS = 4;          // player shots kept in flight
constexpr int WANTED_BLASTS = 2;
constexpr int WARM_UP_TICKS = 400;
constexpr size_t FLOOR_BUFFER = 1 << 20;
constexpr int PLAY_TICKS = 5000;             // ordinary play sampled after the intro

bool warmed_up = false;
PlayMarks play_marks;

// The game left to its autopilot, as a player sees it: the marks of every tick.
void sample_play()
{
    // Keeps a full copy of every tick's grid, because which tick is the 90th percentile is known
    // only after sorting.
    std::vector<std::vector<uint8_t>> grids;
    grids.reserve(PLAY_TICKS);
    for (int i = 0; i < PLAY_TICKS; ++i) {
        game_tick();
        const uint8_t* front = &dirty_grid[front_grid * GRID_CELLS];
        grids.emplace_back(front, front + GRID_CELLS);
    }
    auto marks = [](const std::vector<uint8_t>& g) {
        return static_cast<int32_t>(std::count(g.begin(), g.end(), 1));
    };
    // Ties keep their tick order, so the same play picks the same grid.
    std::stable_sort(grids.begin(), grids.end(),
                     [&](const auto& a, const auto& b) { return marks(a) < marks(b); });
    // With 5,000 samples this is index 4,500, and the median below is index 2,500.
    const std::vector<uint8_t>& busy = grids[grids.size() * 9 / 10];
    std::memcpy(play_marks.grid, busy.data(), GRID_CELLS);
    play_marks.busy = marks(busy);
    play_marks.median = marks(grids[grids.size() / 2]);
}

int count_enemy_blasts()
{
    int n = 0;
    for (Actor* a = actor_head; a != nullptr; a = a->next)
        if (a->action == blast_action)
            ++n;
    return n;
}

// The sprite pixels draw_actor puts on the page for this actor: none when its box leaves the
// page, as draw_actor decides.
int32_t drawn_pixels(const Actor* actor)
{
    const SpriteInfo* s = actor->sprite;
    if (s == nullptr)
        return 0;
    int32_t left = actor->x + s->x_offset;
    int32_t bottom = actor->y + s->y_offset;
    // Tile columns and rows relative to the camera, from a lower-left corner. With cam_col 0, left
    // 40 and width 24, c0 is 2 and c1 is 64 / 16 = 4: a box ending exactly on a tile edge also
    // claims the next tile.
    int32_t c0 = left / 16 - cam_col, c1 = (left + s->width) / 16 - cam_col;
    int32_t r0 = (bottom - s->height) / 16 - cam_row, r1 = bottom / 16 - cam_row;
    if (c0 < 0 || c1 > PAGE_COLS - 1 || r1 > PAGE_ROWS - 1 || r0 < 0)
        return 0;
    return static_cast<int32_t>(s->width) * s->height;
}

} // namespace

int64_t TickBytes::total() const
{
    // The cast comes before the multiplication, so the product and the sums after it are 64-bit.
    return static_cast<int64_t>(dirty_tiles + exposed_tiles) * TILE_BYTES + sprite_pixels + present +
           page_copy + sync;
}

void scene_setup()
{
    // The data path may be relative, so a second chdir would resolve from inside the first; a
    // second run would also play the game further.
    static bool done = false;
    if (done)
        return;
    done = true;
    if (chdir(SKYRAKE_BENCH_DATA) != 0) {
        std::fprintf(stderr, "skyrake-bench: no game data in %s (build the sr_data target)\n",
                     SKYRAKE_BENCH_DATA);
        std::exit(2);
    }
    headless_set_clock(1, 60);
    client_w = CLIENT_WIDTH;
    client_h = CLIENT_HEIGHT;
    game_setup();
    set_camera(0, 96);
    intro_flight();
    // Runs last, on the finished world, and leaves the game 5,000 ticks further on.
    sample_play();
}

void scene_keep_busy()
{
    // The count of tries ends the loop even when spawn_enemy adds nothing.
    for (int tries = 0; enemy_count < MAX_ENEMIES && tries < MAX_ENEMIES; ++tries) {
        frame_roll = random_range(0, 1000);
        spawn_enemy();
    }
    // Enemies fire in turn: with three of them the shooters go 0, 1, 2, 0. The enemy_count test
    // also guards the modulo against zero.
    for (int i = 0; enemy_count > 0 && enemy_shot_count < MAX_ENEMY_SHOTS && i < MAX_ENEMY_SHOTS; ++i)
        enemy_fire(enemy_table[i % enemy_count]);
    // One call a tick, not a loop, so the shots in flight may take several ticks to build up.
    if (shot_count < WANTED_SHOTS)
        fire_shots();
    for (int i = 0, blasts = count_enemy_blasts(); i < enemy_count && blasts < WANTED_BLASTS; ++i) {
        Actor* enemy = enemy_table[i];
        if (enemy->link != nullptr || enemy->frame != 1)
            continue;
        blast_enemy(enemy);
        // Fails the frame test above, so a later pass doesn't pick this enemy again while the
        // value stands.
        enemy->frame = -1;
        ++blasts;
    }
}

void scene_warm_up()
{
    scene_setup();
    if (warmed_up)
        return;
    warmed_up = true;
    for (int i = 0; i < WARM_UP_TICKS; ++i) {
        scene_keep_busy();
        game_tick();
    }
}

TickBytes scene_tick_bytes(int16_t cam_col_before, int16_t cam_row_before)
{
    TickBytes b;
    b.dirty_tiles = scene_front_marks();
    // Must run before the next tick, since drawn_pixels tests each box against the current camera.
    b.sprite_pixels = drawn_pixels(player) + drawn_pixels(score_actor);
    for (const Actor* a = actor_head; a != nullptr; a = a->next)
        b.sprite_pixels += drawn_pixels(a);
    b.present = VIEW_BYTES;
    // A shift moves the camera by +2 columns and/or one row; the level loop moves it back
    // without a copy.
    bool right = cam_col == cam_col_before + 2;
    bool vertical = cam_row != cam_row_before;
    if (right || vertical) {
        b.page_copy = right && vertical ? SHIFT_COMBINED_BYTES
                      : right           ? SHIFT_RIGHT_BYTES
                                        : SHIFT_VERTICAL_BYTES;
        // On a 352 x 240 page of 16-pixel tiles, a shift right adds 2 x 15 = 30 tiles and a
        // vertical one 22.
        b.exposed_tiles = (right ? 2 * PAGE_ROWS : 0) + (vertical ? PAGE_COLS : 0);
        b.sync = PAGE_BYTES;
    }
    return b;
}

int32_t scene_front_marks()
{
    int32_t n = 0;
    for (int i = 0; i < GRID_CELLS; ++i)
        n += dirty_grid[front_grid * GRID_CELLS + i] != 0;
    return n;
}

void floor_copy(int64_t bytes)
{
    // Allocated and filled on the first call only, which therefore takes longer than later ones.
    static std::vector<uint8_t> from(FLOOR_BUFFER, 1), to(FLOOR_BUFFER, 0);
    // Larger sizes reuse the same buffers: 2,500,000 bytes go as two chunks of 1,048,576 and one
    // of 402,848. Zero copies nothing.
    while (bytes > 0) {
        size_t n = bytes > static_cast<int64_t>(FLOOR_BUFFER) ? FLOOR_BUFFER : static_cast<size_t>(bytes);
        std::memcpy(to.data(), from.data(), n);
        // Makes the compiler treat the copied bytes as read, so repeated identical copies are not
        // dropped.
        benchmark::ClobberMemory();
        bytes -= static_cast<int64_t>(n);
    }
    benchmark::DoNotOptimize(to.data());
}

const PlayMarks& scene_play_marks()
{
    // Fills play_marks if no benchmark has set up the scene yet.
    scene_setup();
    return play_marks;
}
