// tick_bench.cpp -- a whole game tick in a busy scene against the copies it cannot avoid
//
// Before every tick the scene is topped up (five enemies, ten enemy shots, player shots in
// flight, two enemy blasts), untimed. The tick is timed whole on the headless back end; its
// floor is one memcpy of every byte the tick had to write: the tiles under its sprites (each
// repaired by a later tick), its sprite boxes, the presented view and, in a tick that scrolls,
// the page shift's block with its exposed tiles and the back-page sync.
#include "bench/alloc_count.h"
#include "bench/scene.h"
#include "bench/timing.h"

#include "game/actors/actor.h"
#include "game/actors/blast.h"
#include "game/app/tick.h"
#include "game/level/camera.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void busy_tick(benchmark::State& state)
{
    scene_warm_up();
    Samples op, floor;
    int64_t bytes = 0, news = 0, enemies = 0, enemy_shots = 0, shots = 0, blasts = 0, tiles = 0;
    int64_t scrolls = 0;
    for (auto _ : state) {
        scene_keep_busy();
        enemies += enemy_count;
        enemy_shots += enemy_shot_count;
        shots += shot_count;
        for (Actor* a = actor_head; a != nullptr; a = a->next)
            blasts += a->action == blast_action;
        const int16_t col = cam_col, row = cam_row;
        const int64_t news_before = operator_new_calls();
        int64_t t0 = bench_now_ns();
        game_tick();
        int64_t t1 = bench_now_ns();
        news += operator_new_calls() - news_before;
        TickBytes b = scene_tick_bytes(col, row);
        int64_t t2 = bench_now_ns();
        floor_copy(b.total());
        int64_t t3 = bench_now_ns();
        bytes += b.total();
        tiles += b.dirty_tiles;
        scrolls += b.sync != 0;
        op.add(static_cast<double>(t1 - t0));
        floor.add(static_cast<double>(t3 - t2));
        state.SetIterationTime(static_cast<double>(t1 - t0) * 1e-9);
    }
    // Ticks differ (a quarter of them scroll), so the figure is the ratio of the sums.
    double m = op.mean(), f = floor.mean();
    report_figure(state, m / f, m, f);
    double n = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes) / n;
    state.counters["dirty_tiles"] = static_cast<double>(tiles) / n;
    state.counters["scrolls"] = static_cast<double>(scrolls) / n;
    state.counters["enemies"] = static_cast<double>(enemies) / n;
    state.counters["enemy_shots"] = static_cast<double>(enemy_shots) / n;
    state.counters["shots"] = static_cast<double>(shots) / n;
    state.counters["blasts"] = static_cast<double>(blasts) / n;
    state.counters["new_calls"] = static_cast<double>(news) / n;
}
BENCHMARK(busy_tick)->UseManualTime()->MinTime(2.0);

} // namespace
