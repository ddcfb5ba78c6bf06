// surface.h -- the drawing surface, its two pages, the palette, the flip and the sync
#pragma once

#include "platform/platform.h"

#include <cstdint>

// --- constants --------------------------------------------------------------------------------
constexpr int16_t SURFACE_WIDTH = 352;
constexpr int16_t SURFACE_HEIGHT = 727;
constexpr int16_t PAGE_HEIGHT = 240;       // rows of one page: 15 tiles of 16
constexpr int16_t VIEW_WIDTH = 320;        // the shown window of the front page
constexpr int16_t VIEW_HEIGHT = 200;

// --- public variables -------------------------------------------------------------------------
extern int16_t surface;         // the kit's handle of the 352 x 727 surface
extern HPALETTE palette;        // the game's logical palette; 10..245 come from SR.PCX
extern int16_t front_top;       // first row of the shown page: 0 or 240
extern int16_t front_bottom;    // front_top + 239
extern int16_t back_top;        // first row of the page being drawn: 240 or 0
extern int16_t back_bottom;     // back_top + 239
extern int16_t tile_sheet_top;  // first row of the tile sheet (SR.PCX): 480

// --- public routines --------------------------------------------------------------------------
// Palette, surface, SR1.PCX at (0, 0), SR.PCX at (0, 480), then the random seed.
void init_graphics();
// Swaps the pages and their grids and presents the new front page's view over the client area.
void flip_pages();
// After a scroll: the back page and its dirty grid become copies of the front ones.
void sync_back_page();
