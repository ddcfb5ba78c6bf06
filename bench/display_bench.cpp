// display_bench.cpp -- the present's conversion, the dirty-tile repair, page shifts, sync, sprites
//
// Each benchmark times a drawing operation of the game and its memcpy floor alternately in one
// loop (timing.h) and reports the ratio of their medians as its figure.
#include "bench/scene.h"
#include "bench/timing.h"

#include "game/app/tick.h"
#include "game/display/surface.h"
#include "game/display/tiles.h"
#include "game/level/camera.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "game/sprites/sprites.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

uint8_t* back_cells() { return &dirty_grid[back_grid * GRID_CELLS]; }

// ---------------------------------------------------------------------------------------------
// The present: the 320 x 200 view from palette indices to 0x00RRGGBB, as both back ends do it,
// against a memcpy of the 256,000 bytes it writes.

void present_conversion(benchmark::State& state)
{
    scene_setup();
    const uint8_t* view = kit_surface_pixels(surface) +
                          static_cast<int32_t>(front_top + fine_y) * SURFACE_WIDTH + fine_x;
    const PALETTEENTRY* colours = kit_palette_entries(palette);
    std::vector<uint32_t> out(static_cast<size_t>(VIEW_WIDTH) * VIEW_HEIGHT);
    Samples op, floor;
    for (auto _ : state) {
        int64_t t0 = bench_now_ns();
        core_expand_pixels(view, SURFACE_WIDTH, VIEW_WIDTH, VIEW_HEIGHT, colours, out.data(), VIEW_WIDTH);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        int64_t t1 = bench_now_ns();
        floor_copy(VIEW_RGB_BYTES);
        int64_t t2 = bench_now_ns();
        op.add(static_cast<double>(t1 - t0));
        floor.add(static_cast<double>(t2 - t1));
        state.SetIterationTime(static_cast<double>(t1 - t0) * 1e-9);
    }
    double m = op.median(), f = floor.median();
    report_figure(state, m / f, m, f);
}
BENCHMARK(present_conversion)->UseManualTime();

// ---------------------------------------------------------------------------------------------
// The repair: restore_dirty_tiles with a busy frame's marks against a repaint of all 330 tiles.

// The front grid of a tick of the topped-up busy scene (tick_bench.cpp's), median marks.
std::vector<uint8_t> busy_scene_marks()
{
    constexpr int SAMPLES = 101;
    scene_warm_up();
    std::vector<std::vector<uint8_t>> grids;
    for (int i = 0; i < SAMPLES; ++i) {
        scene_keep_busy();
        game_tick();
        const uint8_t* front = &dirty_grid[front_grid * GRID_CELLS];
        grids.emplace_back(front, front + GRID_CELLS);
    }
    auto marks = [](const std::vector<uint8_t>& g) { return std::count(g.begin(), g.end(), 1); };
    std::sort(grids.begin(), grids.end(),
              [&](const auto& a, const auto& b) { return marks(a) < marks(b); });
    return grids[SAMPLES / 2];
}

enum class Marks { busy_play, busy_scene };

void dirty_repair(benchmark::State& state, Marks which)
{
    const std::vector<uint8_t> marks =
        which == Marks::busy_play
            ? std::vector<uint8_t>(scene_play_marks().grid, scene_play_marks().grid + GRID_CELLS)
            : busy_scene_marks();
    Samples busy_time, full_time;
    for (auto _ : state) {
        std::memcpy(back_cells(), marks.data(), GRID_CELLS);
        int64_t t0 = bench_now_ns();
        restore_dirty_tiles();
        int64_t t1 = bench_now_ns();
        std::memset(back_cells(), 1, GRID_CELLS);
        int64_t t2 = bench_now_ns();
        restore_dirty_tiles();
        int64_t t3 = bench_now_ns();
        busy_time.add(static_cast<double>(t1 - t0));
        full_time.add(static_cast<double>(t3 - t2));
        state.SetIterationTime(static_cast<double>(t1 - t0) * 1e-9);
    }
    double b = busy_time.median(), f = full_time.median();
    report_figure(state, f / b, b, f);
    state.counters["marks"] = static_cast<double>(std::count(marks.begin(), marks.end(), 1));
    if (which == Marks::busy_play)
        state.counters["median_marks"] = scene_play_marks().median;
}
// A busy tick of ordinary play (the 90th percentile of marks over 5,000 autopilot ticks), and
// a tick of the topped-up scene that the tick benchmark runs.
BENCHMARK_CAPTURE(dirty_repair, busy_play, Marks::busy_play)->UseManualTime();
BENCHMARK_CAPTURE(dirty_repair, busy_scene, Marks::busy_scene)->UseManualTime();

// ---------------------------------------------------------------------------------------------
// Page shifts, each as the camera makes it (the block copy, the exposed tiles, the grid shift),
// against a memcpy of the bytes the block copy moves. The block copy alone is timed beside it.

struct Shift {
    int16_t fine_x, fine_y;      // the offsets that make this call shift
    int16_t dy;                  // scroll_view's request; 0 calls scroll_right(8)
    int16_t cols, rows;          // the camera's change it must make
    int32_t bytes;               // the block copy's bytes
    int16_t minx, miny_off, maxy_off, newy_off;   // the block copy: source rows from front_top
};

constexpr int16_t START_COL = 10;
constexpr int16_t START_ROW = 5;

constexpr Shift SHIFT_RIGHT{32, 20, 0, 2, 0, SHIFT_RIGHT_BYTES, 32, 0, 239, 239};
constexpr Shift SHIFT_DOWN{16, 38, 3, 0, 1, SHIFT_VERTICAL_BYTES, 0, 16, 239, 223};
constexpr Shift SHIFT_UP{8, 2, -4, 0, -1, SHIFT_VERTICAL_BYTES, 0, 0, 223, 239};
constexpr Shift SHIFT_RIGHT_DOWN{32, 38, 3, 2, 1, SHIFT_COMBINED_BYTES, 32, 16, 239, 223};
constexpr Shift SHIFT_RIGHT_UP{32, 2, -4, 2, -1, SHIFT_COMBINED_BYTES, 32, 0, 223, 239};

void place_camera(const Shift& s)
{
    cam_col = START_COL;
    cam_row = START_ROW;
    fine_x = s.fine_x;
    fine_y = s.fine_y;
    page_scrolled = 0;
}

void page_shift(benchmark::State& state, Shift s)
{
    scene_setup();
    place_camera(s);
    if (s.dy == 0)
        scroll_right(8);
    else
        scroll_view(s.dy);
    if (cam_col != START_COL + s.cols || cam_row != START_ROW + s.rows || page_scrolled != 1) {
        state.SkipWithError("the camera did not make the shift this benchmark is for");
        return;
    }
    Samples op, floor, block;
    for (auto _ : state) {
        place_camera(s);
        int64_t t0 = bench_now_ns();
        if (s.dy == 0)
            scroll_right(8);
        else
            scroll_view(s.dy);
        int64_t t1 = bench_now_ns();
        floor_copy(s.bytes);
        int64_t t2 = bench_now_ns();
        kit_transfer(s.minx, SURFACE_WIDTH - 1, static_cast<int16_t>(front_top + s.miny_off),
                     static_cast<int16_t>(front_top + s.maxy_off), 0,
                     static_cast<int16_t>(back_top + s.newy_off), surface, surface);
        int64_t t3 = bench_now_ns();
        op.add(static_cast<double>(t1 - t0));
        floor.add(static_cast<double>(t2 - t1));
        block.add(static_cast<double>(t3 - t2));
        state.SetIterationTime(static_cast<double>(t1 - t0) * 1e-9);
    }
    place_camera(s);
    double m = op.median(), f = floor.median(), b = block.median();
    report_figure(state, m / f, m, f);
    state.counters["block_ratio"] = b / f;
}
BENCHMARK_CAPTURE(page_shift, right, SHIFT_RIGHT)->UseManualTime();
BENCHMARK_CAPTURE(page_shift, down, SHIFT_DOWN)->UseManualTime();
BENCHMARK_CAPTURE(page_shift, up, SHIFT_UP)->UseManualTime();
BENCHMARK_CAPTURE(page_shift, right_down, SHIFT_RIGHT_DOWN)->UseManualTime();
BENCHMARK_CAPTURE(page_shift, right_up, SHIFT_RIGHT_UP)->UseManualTime();

void page_sync(benchmark::State& state)
{
    scene_setup();
    Samples op, floor;
    for (auto _ : state) {
        int64_t t0 = bench_now_ns();
        sync_back_page();
        int64_t t1 = bench_now_ns();
        floor_copy(PAGE_BYTES);
        int64_t t2 = bench_now_ns();
        op.add(static_cast<double>(t1 - t0));
        floor.add(static_cast<double>(t2 - t1));
        state.SetIterationTime(static_cast<double>(t1 - t0) * 1e-9);
    }
    double m = op.median(), f = floor.median();
    report_figure(state, m / f, m, f);
}
BENCHMARK(page_sync)->UseManualTime();

// ---------------------------------------------------------------------------------------------
// Sprites: every image of the sprite file drawn once on the back page with put_sprite, as
// draw_actor does; the figure is nanoseconds per pixel of the images' boxes.

void sprite_draw(benchmark::State& state)
{
    scene_setup();
    int64_t pixels = 0;
    for (int16_t i = 0; i < nsprites; ++i)
        pixels += static_cast<int64_t>(sprite_table[i]->width) * sprite_table[i]->height;
    // Lower-left corners well inside the page for every image of the file.
    const int16_t x = static_cast<int16_t>(cam_col * 16 + 16);
    const int16_t y = static_cast<int16_t>(cam_row * 16 + 220);
    Samples op, floor;
    for (auto _ : state) {
        int64_t t0 = bench_now_ns();
        for (int16_t i = 0; i < nsprites; ++i)
            put_sprite(sprite_table[i], x, y);
        int64_t t1 = bench_now_ns();
        floor_copy(pixels);
        int64_t t2 = bench_now_ns();
        op.add(static_cast<double>(t1 - t0));
        floor.add(static_cast<double>(t2 - t1));
        state.SetIterationTime(static_cast<double>(t1 - t0) * 1e-9);
    }
    double m = op.median(), f = floor.median();
    report_figure(state, m / static_cast<double>(pixels), m, f);
    state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(sprite_draw)->UseManualTime();

} // namespace
