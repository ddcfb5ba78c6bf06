// tiles.h -- the tile painter, sprite drawing and the dirty-tile grids
#pragma once

#include <cstdint>

struct Actor;
struct SpriteInfo;

// --- constants --------------------------------------------------------------------------------
constexpr int16_t PAGE_COLS = 22;          // tiles across a page
constexpr int16_t PAGE_ROWS = 15;          // tiles down a page
constexpr int16_t GRID_CELLS = PAGE_COLS * PAGE_ROWS;

// --- public variables -------------------------------------------------------------------------
// Two grids of 22 x 15 cells, column-major: grid g, column c, row r is g * 330 + c * 15 + r.
// A cell is 1 when a sprite was drawn over that tile on that grid's page.
extern uint8_t dirty_grid[2 * GRID_CELLS];
extern int16_t front_grid;     // grid of the front page: 0 or 1
extern int16_t back_grid;      // grid of the back page: 1 - front_grid

// --- public routines (all draw into the back page and use the back grid) ----------------------
void put_tile(int16_t col, int16_t row);          // paints the level tile the camera puts there
void restore_dirty_tiles();                       // repaints and clears every marked cell
void clear_dirty_grid();                          // all 330 cells of the back grid to 0
void draw_actor(Actor* actor);                    // marks the cells under the sprite, draws it
// Draws the image with its lower-left corner at world (x, y), clipped to the back page's rows.
void put_sprite(SpriteInfo* sprite, int16_t x, int16_t y);
void shift_grid_left();       // back := front moved two columns left
void shift_grid_up();         // back := front moved one row up
void shift_grid_down();       // back := front moved one row down
void shift_grid_left_up();    // back := front moved two columns left and one row up
void shift_grid_left_down();  // back := front moved two columns left and one row down
