// camera.h -- page position, fine offsets, page shifts and the level loop
#pragma once

#include <cstdint>

// --- public variables -------------------------------------------------------------------------
extern int16_t cam_col;        // level column in page column 0; even during play
extern int16_t cam_row;        // level row in page row 0
extern int16_t fine_x;         // x of the view's left edge inside the front page, 0..32
extern int16_t fine_y;         // y of the view's top edge inside the front page, 0..40
extern int16_t page_scrolled;  // 1 after a page shift rebuilt the back page; cleared by its user

// --- public routines --------------------------------------------------------------------------
// Places the view's top-left pixel at world (x, y): repaints, flips and syncs both pages.
void set_camera(int16_t x, int16_t y);
// Moves the view right by step (1..32): 1, or -1 at the end of the level with nothing changed.
int16_t scroll_right(int16_t step);
// The view 8 right and dy down (positive) or up (negative): 1, or -1 at the end of the level.
int16_t scroll_view(int16_t dy);
// The view step right and dy (negative) up: 1, or -1 at the end of the level.
int16_t scroll_up_right(int16_t step, int16_t dy);
// The caller's answer to -1: the player and every listed actor move back by cam_col * 16 - 864
// and their own dx, and cam_col becomes 54.
void loop_level();
