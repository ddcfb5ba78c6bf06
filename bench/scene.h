// scene.h -- the benchmarks' world: the game set up from its data, a busy scene, floor copies
//
// The benchmarks drive the game's own routines on the headless back end. scene_setup() does what
// the program does before its first tick (graphics, level, sprites, world, camera, intro) with
// the data the build generated; scene_keep_busy() tops the actor list up between ticks so that
// every tick draws a full screen of enemies, shots and blasts.
#pragma once

#include "game/display/tiles.h"

#include <cstdint>

// --- constants --------------------------------------------------------------------------------
constexpr int32_t VIEW_BYTES = 320 * 200;            // the presented view, one byte a pixel
constexpr int32_t VIEW_RGB_BYTES = VIEW_BYTES * 4;   // the same view as 0x00RRGGBB pixels
constexpr int32_t TILE_BYTES = 16 * 16;
constexpr int32_t PAGE_BYTES = 352 * 240;            // one whole page: the sync copies it
constexpr int32_t SHIFT_RIGHT_BYTES = 320 * 240;
constexpr int32_t SHIFT_VERTICAL_BYTES = 352 * 224;
constexpr int32_t SHIFT_COMBINED_BYTES = 320 * 224;

// --- types ------------------------------------------------------------------------------------
// What one tick had to write, whatever the code: the floor it is measured against.
struct TickBytes {
    int32_t dirty_tiles = 0;     // tiles its sprites covered (each repaired by a later tick)
    int32_t exposed_tiles = 0;   // tiles a page shift painted at the new edge
    int32_t sprite_pixels = 0;   // width x height of every sprite it drew
    int32_t present = 0;         // the view handed to the back end
    int32_t page_copy = 0;       // the page shift's block, in a tick that scrolled
    int32_t sync = 0;            // the back-page sync after a scroll
    int64_t total() const;
};

// --- public routines --------------------------------------------------------------------------
// Once per process: the game as it stands before its first tick. Stops the process with a
// message when the data directory is missing.
void scene_setup();
// Before a tick: five enemies, ten enemy shots, player shots in flight and two enemy blasts.
void scene_keep_busy();
// Runs busy ticks until the scene is in its stride (once per process; later calls return).
void scene_warm_up();
// After a tick: what it could not avoid writing. cam_col_before and cam_row_before are the
// camera's tile position before the tick.
TickBytes scene_tick_bytes(int16_t cam_col_before, int16_t cam_row_before);
// Marked cells of the front page's grid (the tiles the last tick drew over).
int32_t scene_front_marks();

// Ordinary play, sampled by scene_setup before anything is topped up: the ticks' marks.
struct PlayMarks {
    uint8_t grid[GRID_CELLS];        // the front grid of a busy tick: the 90th percentile
    int32_t busy = 0;                // its marked cells
    int32_t median = 0;              // the median tick's marked cells
};
const PlayMarks& scene_play_marks();

// The floor: a plain memcpy of bytes between two buffers that stay in the cache (up to 1 MB).
void floor_copy(int64_t bytes);
