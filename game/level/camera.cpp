// camera.cpp -- page position, fine offsets, page shifts and the level loop
//
// The pages hold the 22 x 15 level tiles from (cam_col, cam_row); the shown 320 x 200 view sits
// at (fine_x, fine_y) inside the front page. Most moves only change the fine offsets; when one
// would leave 0..32 or 0..40, a page shift rebuilds the back page from the front page moved by
// two columns and/or one row, painting only the tiles that come into view.
#include "game/level/camera.h"

#include "game/actors/actor.h"
#include "game/display/surface.h"
#include "game/display/tiles.h"
#include "game/level/level.h"
#include "game/support/narrow.h"

int16_t cam_col = 0;
int16_t cam_row = 0;
int16_t fine_x = 0;
int16_t fine_y = 0;
int16_t page_scrolled = 0;

namespace {

constexpr int16_t MAX_FINE_X = 32;
constexpr int16_t MAX_FINE_Y = 40;
constexpr int16_t VIEW_STEP = 8;       // play moves the view this far right each tick

bool at_level_end() { return cam_col >= level_cols - PAGE_COLS; }

// One page shift: two columns right when right is set, one row down (rows 1) or up (rows -1).
// In this order: the block copy from the front page, the camera change, the tiles that come
// into view, the grid shift, page_scrolled.
void shift_page(bool right, int16_t rows)
{
    int16_t minx = right ? 32 : 0;
    int16_t miny = rows > 0 ? to_int16(front_top + 16) : front_top;
    int16_t maxy = rows < 0 ? to_int16(front_top + 223) : front_bottom;
    int16_t newy = rows > 0 ? to_int16(back_top + 223) : back_bottom;
    kit_transfer(minx, SURFACE_WIDTH - 1, miny, maxy, 0, newy, surface, surface);

    if (right)
        cam_col = to_int16(cam_col + 2);
    cam_row = to_int16(cam_row + rows);

    if (right)
        for (int16_t r = 0; r < PAGE_ROWS; ++r) {
            put_tile(21, r);
            put_tile(20, r);
        }
    if (rows != 0) {
        int16_t row = rows > 0 ? PAGE_ROWS - 1 : 0;
        for (int16_t c = 0; c < PAGE_COLS; ++c)
            put_tile(c, row);
    }

    if (right && rows > 0)
        shift_grid_left_up();
    else if (right && rows < 0)
        shift_grid_left_down();
    else if (right)
        shift_grid_left();
    else if (rows > 0)
        shift_grid_up();
    else
        shift_grid_down();

    page_scrolled = 1;
}

} // namespace

void set_camera(int16_t x, int16_t y)
{
    if (x < 16) {
        cam_col = to_int16(x / 16);
        fine_x = to_int16(x % 16);
    } else {
        cam_col = to_int16(x / 16 - 1);
        fine_x = to_int16(x % 16 + 16);
    }
    if (y < 16) {
        cam_row = to_int16(y / 16);
        fine_y = to_int16(y % 16);
    } else if (y <= level_max_y - 16) {
        cam_row = to_int16(y / 16 - 1);
        fine_y = to_int16(y % 16 + 16);
    } else {
        cam_row = to_int16(y / 16 - 2);
        fine_y = to_int16(y % 16 + 32);
    }

    for (int16_t c = 0; c < PAGE_COLS; ++c)
        for (int16_t r = 0; r < PAGE_ROWS; ++r)
            put_tile(c, r);
    clear_dirty_grid();
    flip_pages();
    sync_back_page();
}

int16_t scroll_right(int16_t step)
{
    if (fine_x + step <= MAX_FINE_X) {
        fine_x = to_int16(fine_x + step);
        return 1;
    }
    if (at_level_end())
        return -1;
    shift_page(true, 0);
    fine_x = to_int16(fine_x + step - MAX_FINE_X);
    return 1;
}

int16_t scroll_view(int16_t dy)
{
    if (dy == 0)
        return scroll_right(VIEW_STEP);
    if (dy < 0)
        return scroll_up_right(VIEW_STEP, dy);

    // Every test below is on the values from before the call.
    bool fits_x = fine_x <= MAX_FINE_X - VIEW_STEP;
    bool fits_y = fine_y + dy <= MAX_FINE_Y;
    if (fits_x && fits_y) {
        fine_x = to_int16(fine_x + VIEW_STEP);
        fine_y = to_int16(fine_y + dy);
        return 1;
    }
    // The end comes first: -1 even when only a down shift was needed.
    if (at_level_end())
        return -1;
    if (cam_row >= level_rows - PAGE_ROWS)
        return scroll_right(VIEW_STEP);    // the bottom: the vertical request is dropped
    if (fits_x) {
        shift_page(false, 1);
        fine_x = to_int16(fine_x + VIEW_STEP);
        fine_y = to_int16(fine_y + dy - 16);
    } else if (!fits_y) {
        shift_page(true, 1);
        fine_x = to_int16(fine_x - (MAX_FINE_X - VIEW_STEP));
        fine_y = to_int16(fine_y + dy - 16);
    } else {
        shift_page(true, 0);
        fine_x = to_int16(fine_x - (MAX_FINE_X - VIEW_STEP));
        fine_y = to_int16(fine_y + dy);
    }
    return 1;
}

int16_t scroll_up_right(int16_t step, int16_t dy)
{
    bool fits_x = fine_x + step <= MAX_FINE_X;
    bool fits_y = fine_y + dy >= 0;
    if (fits_x && fits_y) {
        fine_x = to_int16(fine_x + step);
        fine_y = to_int16(fine_y + dy);
        return 1;
    }
    // The end comes first: -1 even when only an up shift was needed.
    if (at_level_end())
        return -1;
    if (cam_row <= 0)
        return scroll_right(step);         // the top: the vertical request is dropped
    if (fits_x) {
        shift_page(false, -1);
        fine_x = to_int16(fine_x + step);
        fine_y = to_int16(fine_y + dy + 16);
    } else if (!fits_y) {
        shift_page(true, -1);
        fine_x = to_int16(fine_x + step - MAX_FINE_X);
        fine_y = to_int16(fine_y + dy + 16);
    } else {
        shift_page(true, 0);
        fine_x = to_int16(fine_x + step - MAX_FINE_X);
        fine_y = to_int16(fine_y + dy);
    }
    return 1;
}

void loop_level()
{
    // The last 22 columns repeat columns 54..75, so the page shows the same tiles afterwards;
    // each actor keeps its place on the page, less the dx it is about to move by.
    int32_t back_by = cam_col * 16 - LOOP_COL * 16;
    if (player)
        player->x = to_int16(player->x - back_by - player->dx);
    for (Actor* a = actor_head; a; a = a->next)
        a->x = to_int16(a->x - back_by - a->dx);
    cam_col = LOOP_COL;
}
