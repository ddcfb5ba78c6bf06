// sdl_backend.h -- the SDL back end's own parts: key table, stretch, frame pacing, clock sums
//
// sdl_window.cpp implements the backend_* routines of platform/backend.h with SDL2. What it
// needs that does not touch the display lives behind this header, so that it can be tested
// without one: the key table, the nearest-neighbour stretch, the pacing deadlines and the
// arithmetic of the 18.2 Hz clock.
#pragma once

#include "platform/platform.h"

#include <SDL_scancode.h>
#include <SDL_video.h>

#include <cstdint>

// The main window while it exists, else null (for tests that read back what was shown).
SDL_Window* sdl_window();

// ---------------------------------------------------------------------------------------------
// Keys

// What a physical key is to the game: its PC (set 1) scan code, the virtual-key code of its
// key messages and whether it sits on the extended (E0-prefixed) block. Keys a PC keyboard
// lacks have scan code 0 and virtual key 0.
struct PcKey {
    int16_t scan_code;
    WPARAM virtual_key;
    bool extended;
};

PcKey sdl_pc_key(SDL_Scancode code);
// Tells physical keys apart for the any-key test: unique per SDL scan code, never 0.
int32_t sdl_key_id(SDL_Scancode code);

// ---------------------------------------------------------------------------------------------
// Stretch

// Where the view goes in the target buffer: its top-left pixel and its size. It may reach past
// the buffer's edges; only the part inside is written.
struct StretchRect {
    int32_t x, y;
    int32_t width, height;
};

// Fills column_of[0 .. width-1] with the source column that each target column shows when
// src_width columns are stretched over width, nearest neighbour.
void stretch_columns(int32_t* column_of, int32_t width, int32_t src_width);

// Stretches src (src_width x src_height pixels, src_stride pixels a row) over rect of dst
// (dst_width x dst_height pixels, dst_stride pixels a row), each axis on its own, nearest
// neighbour. column_of is what stretch_columns gave for rect.width and src_width; scratch_row
// is room for rect.width pixels.
void stretch_pixels(const uint32_t* src, int32_t src_stride, int32_t src_width,
                    int32_t src_height, uint32_t* dst, int32_t dst_stride, int32_t dst_width,
                    int32_t dst_height, const StretchRect& rect, const int32_t* column_of,
                    uint32_t* scratch_row);

// ---------------------------------------------------------------------------------------------
// Pacing

constexpr int32_t PRESENTS_PER_SECOND = 60;
constexpr int64_t NANOSECONDS_PER_SECOND = 1000000000;
// How late a present may be before the schedule starts again from now instead of catching up.
constexpr int32_t LATE_FRAMES_LIMIT = 2;

// The schedule of presents: frame n of the current run is due at base + n / 60 s.
struct FramePacer {
    bool running = false;
    int64_t base_ns = 0;
    int32_t frames = 0;       // presents since base, 0 to 59 (base moves on a second at 60)
};

// Called once a present is done, with the steady clock's reading; gives the moment to sleep
// until before the next one (now_ns or earlier when it is due at once).
int64_t pacer_next_deadline(FramePacer* pacer, int64_t now_ns);

// ---------------------------------------------------------------------------------------------
// Clock

constexpr int64_t MILLISECONDS_PER_DAY = 86400000;

// The 18.2 Hz count at this many milliseconds after local midnight.
uint32_t clock_count_at(int64_t ms_since_midnight);
// The first millisecond after midnight at which the count has reached this value.
int64_t clock_first_ms_of(uint32_t count);
// How many changes of the count a reader sees going from one reading to the next: the
// difference, or 1 when the count went back (midnight, or the wall clock set back).
uint32_t clock_changes_between(uint32_t before, uint32_t after);
