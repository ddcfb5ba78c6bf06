// tiles.cpp -- the tile painter, sprite drawing and the dirty-tile grids
//
// Each page has a dirty grid with one byte per tile: 1 where a sprite was drawn over the tile on
// that page. Before the next drawing on the back page only the marked tiles are repainted from
// the level, which erases the old sprites. A scroll moves the marks with the picture.
#include "game/display/tiles.h"

#include "game/actors/actor.h"
#include "game/display/surface.h"
#include "game/level/camera.h"
#include "game/level/level.h"
#include "platform/platform.h"
#include "game/sprites/sprites.h"
#include "game/support/narrow.h"

#include <cstring>

uint8_t dirty_grid[2 * GRID_CELLS] = {};
int16_t front_grid = 0;
int16_t back_grid = 1;

namespace {

constexpr int16_t TILE = 16;
constexpr int16_t SHEET_TILES_ACROSS = 20;

uint8_t* grid_of(int16_t g) { return &dirty_grid[g * GRID_CELLS]; }
uint8_t* cell(uint8_t* grid, int16_t col, int16_t row) { return &grid[col * PAGE_ROWS + row]; }

// Back grid column by column from the front grid: back (c, r) := front (c + cols, r + rows)
// for back columns 0 .. 21 - cols and the back rows whose source row exists. Cells not written
// keep their old marks; the scroll repaints those tiles anyway.
void shift_grid(int16_t cols, int16_t rows)
{
    uint8_t* back = grid_of(back_grid);
    const uint8_t* front = grid_of(front_grid);
    int16_t first_row = rows < 0 ? 1 : 0;               // the first back row written
    size_t count = rows == 0 ? PAGE_ROWS : PAGE_ROWS - 1;
    for (int16_t c = 0; c + cols < PAGE_COLS; ++c)
        std::memcpy(&back[c * PAGE_ROWS + first_row],
                    &front[(c + cols) * PAGE_ROWS + first_row + rows], count);
}

} // namespace

void put_tile(int16_t col, int16_t row)
{
    uint8_t t = level_map[(cam_col + col) * LEVEL_STORE_ROWS + cam_row + row];
    int16_t minx = to_int16((t % SHEET_TILES_ACROSS) * TILE);
    int16_t miny = to_int16(tile_sheet_top + (t / SHEET_TILES_ACROSS) * TILE);
    kit_transfer(minx, to_int16(minx + 15), miny, to_int16(miny + 15),
                 to_int16(col * TILE), to_int16(back_top + row * TILE + 15),
                 surface, surface);
}

void restore_dirty_tiles()
{
    uint8_t* back = grid_of(back_grid);
    for (int16_t c = 0; c < PAGE_COLS; ++c)
        for (int16_t r = 0; r < PAGE_ROWS; ++r)
            if (*cell(back, c, r) != 0) {
                put_tile(c, r);
                *cell(back, c, r) = 0;
            }
}

void clear_dirty_grid()
{
    std::memset(grid_of(back_grid), 0, GRID_CELLS);
}

void draw_actor(Actor* actor)
{
    SpriteInfo* s = actor->sprite;
    int16_t left = to_int16(actor->x + s->x_offset);
    int16_t bottom = to_int16(actor->y + s->y_offset);

    // The box reaches one pixel past the image on the right and at the top. Signed division
    // truncates toward zero: an image starting up to 15 pixels left of world x 0 still gets
    // column 0.
    int16_t right = to_int16(left + s->width);
    int16_t top = to_int16(bottom - s->height);
    int32_t c0 = left / TILE - cam_col;
    int32_t c1 = right / TILE - cam_col;
    int32_t r0 = top / TILE - cam_row;
    int32_t r1 = bottom / TILE - cam_row;
    if (c0 < 0 || c1 > PAGE_COLS - 1 || r1 > PAGE_ROWS - 1 || r0 < 0)
        return;

    uint8_t* back = grid_of(back_grid);
    for (int32_t c = c0; c <= c1; ++c)
        for (int32_t r = r0; r <= r1; ++r)
            *cell(back, to_int16(c), to_int16(r)) = 1;
    put_sprite(s, left, bottom);
}

void put_sprite(SpriteInfo* sprite, int16_t x, int16_t y)
{
    kit_move(to_int16(x - cam_col * TILE),
             to_int16(y - cam_row * TILE + back_top));
    // The original clipped only at the surface's edges, so the rows of an image that starts
    // above the page (the box test lets up to 15 through at cam_row 0) landed at the bottom of
    // the other page and stayed there; we clip to the back page's rows for the draw.
    kit_set_clip(0, SURFACE_WIDTH - 1, back_top, back_bottom);
    kit_draw_image(sprite->pixels, sprite->width, sprite->height);
    kit_set_clip(0, SURFACE_WIDTH - 1, 0, SURFACE_HEIGHT - 1);
}

void shift_grid_left() { shift_grid(2, 0); }
void shift_grid_up() { shift_grid(0, 1); }
void shift_grid_down() { shift_grid(0, -1); }
void shift_grid_left_up() { shift_grid(2, 1); }
void shift_grid_left_down() { shift_grid(2, -1); }
