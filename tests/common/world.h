// world.h -- a small world for tests, built in code: surface, pages, tile sheet, level, sprites
//
// world_reset() gives every test the state the game has after set-up, without any data file:
// a fresh platform, the 352 x 727 surface open with its page variables and grids at their start
// values, a tile sheet in which every tile and every pixel of a tile is distinct, the camera at
// 0, no level, no sprites, no actors. A level and a sprite set are then built in code with the
// game's own finishing steps (the 22 repeated columns, the anchors).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// The pixel (x, y) of tile t (0..255) in the fixture's tile sheet. For a fixed pixel every tile
// differs, and inside a tile every pixel differs, so a misplaced tile always shows.
uint8_t world_sheet_pixel(int16_t tile, int16_t x, int16_t y);

// Back to a new process's state with the surface open and the tile sheet painted (see above).
// Also frees any sprites that an earlier test loaded or built, and clears alloc_fail_after,
// message_text, actor_head, actor_tail and player. client_w x client_h is 320 x 200.
void world_reset();

// A level of cols x rows (as if read from the file: cols may be odd) whose tile at (col, row) is
// tile(col, row); then the game's complete_level() drops an odd column and repeats 54..75.
using WorldTileFn = uint8_t (*)(int16_t col, int16_t row);
void world_make_level(int16_t cols, int16_t rows, WorldTileFn tile);

// A sprite set: slot n gets sizes[n]; slots up to 24 that are not given are 8 x 8. Every pixel
// is non-zero (slot n, byte i: 1 + (n * 37 + i) % 255). Anchors by the game's
// set_sprite_anchors().
struct WorldSpriteSize {
    int16_t width, height;
};
void world_make_sprites(std::initializer_list<WorldSpriteSize> sizes);

// The game as start-up leaves it: world_reset, a level of cols x rows (see world_make_level), the
// sprite set of sizes (see world_make_sprites), the game's init_world (ship and score label) and
// the camera at the start-up place (0, 96), both pages painted and shown once.
void world_start_game(int16_t cols, int16_t rows, WorldTileFn tile,
                      std::initializer_list<WorldSpriteSize> sizes);
// Frees every listed actor and empties the enemy table and the list's counters (the ship's
// link is cleared, since what it pointed at is gone).
void world_clear_actors();
// world_clear_actors, then frees the score label and the ship.
void world_end_game();

// The surface's pixels (kit_surface_pixels of `surface`); 352 bytes a row.
uint8_t* world_pixels();
// A copy of the 352 x 240 page whose first row is top (0 or 240).
std::vector<uint8_t> world_page(int16_t top);
// The page that the camera at (col, row) shows, painted from scratch from level_map and the
// tile sheet (without the game's put_tile), 352 x 240 bytes.
std::vector<uint8_t> world_paint_page(int16_t col, int16_t row);

// Little-endian 16-bit values appended to a byte vector, for building data files in tests.
void world_put16(std::vector<uint8_t>& bytes, int32_t value);
