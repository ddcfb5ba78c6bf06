// surface.cpp -- the drawing surface, its two pages, the palette, the flip and the sync
//
// One 352 x 727 surface of palette indices: page 0 in rows 0..239, page 1 in rows 240..479, the
// tile sheet SR.PCX from row 480 (with the score's scratch strip in rows 680..684). The front
// page is shown, the back page is drawn; the flip swaps them.
#include "game/display/surface.h"

#include "game/app/app.h"
#include "game/display/tiles.h"
#include "game/level/camera.h"
#include "platform/platform.h"
#include "game/support/narrow.h"
#include "game/support/random.h"

#include <cstring>

int16_t surface = 0;
HPALETTE palette = 0;
int16_t front_top = 0;
int16_t front_bottom = 0;
int16_t back_top = 0;
int16_t back_bottom = 0;
int16_t tile_sheet_top = 0;

namespace {

constexpr int16_t PCX_FLAGS = 10;      // top-left at the current position, values unchanged
constexpr int16_t SHEET_TOP = 480;

} // namespace

void init_graphics()
{
    palette = kit_default_palette();
    kit_realize_palette(palette);
    kit_surface_init();
    surface = kit_surface_alloc(SURFACE_WIDTH, SURFACE_HEIGHT);
    if (surface < 0) {
        wsprintf(message_text, MESSAGE_TEXT_SIZE, "Out of virtual buffer memory.");
        fatal_error();
    }
    kit_surface_open(surface);
    kit_surface_colours();
    // A missing picture is passed over: its place stays colour 0.
    kit_move(0, 0);
    kit_pcx_display("SR1.PCX", PCX_FLAGS);
    kit_move(0, SHEET_TOP);
    kit_pcx_display("SR.PCX", PCX_FLAGS);
    seed_random();
}

void flip_pages()
{
    front_top = to_int16(PAGE_HEIGHT - front_top);
    back_top = to_int16(PAGE_HEIGHT - back_top);
    front_bottom = to_int16(front_top + PAGE_HEIGHT - 1);
    back_bottom = to_int16(back_top + PAGE_HEIGHT - 1);
    front_grid = front_grid == 0 ? 1 : 0;
    back_grid = back_grid == 0 ? 1 : 0;

    int16_t top = to_int16(front_top + fine_y);
    kit_present(fine_x, to_int16(fine_x + VIEW_WIDTH - 1), top,
                to_int16(top + VIEW_HEIGHT - 1), 0, to_int16(client_w - 1), 0,
                to_int16(client_h - 1));
}

void sync_back_page()
{
    kit_transfer(0, SURFACE_WIDTH - 1, front_top, front_bottom, 0, back_bottom, surface, surface);
    // The grid comes along with the picture, so the next repair erases the sprites it carried.
    std::memcpy(&dirty_grid[back_grid * GRID_CELLS], &dirty_grid[front_grid * GRID_CELLS], GRID_CELLS);
}
