// sdl_backend.h -- the SDL back end's own parts: key table, stretch, scaling, gamepads, pictures
//
// sdl_window.cpp implements the backend_* routines of platform/backend.h with SDL2. What it
// needs that can be tested on its own lives behind this header: the key table, the
// nearest-neighbour stretch and where the view goes in each scaling mode, the window's look,
// the gamepads, the screenshots, the pacing deadlines and the arithmetic of the 18.2 Hz clock.
#pragma once

#include "platform/backend.h"
#include "platform/platform.h"

#include <SDL_events.h>
#include <SDL_scancode.h>
#include <SDL_surface.h>
#include <SDL_video.h>

#include <cstdint>
#include <string>

// The main window while it exists, else null (for tests that read back what was shown).
SDL_Window* sdl_window();

// ---------------------------------------------------------------------------------------------
// The window's look (the record is the seam's, platform/backend.h)

// The mode the switch key (F10) goes to next: stretch, aspect, integer, stretch...
ScaleMode next_scale_mode(ScaleMode mode);
// Sets how the next window opens (size, fullscreen, scaling). Without it the window opens at
// the size the game asks for, in a window, stretched, as the original did.
void sdl_set_window_look(const WindowLook& look);
// How the window looks now: its scaling, whether it is fullscreen, and the size it has (or
// will have again) out of fullscreen; after the window is gone, how it last looked.
WindowLook sdl_window_look();
// Switches borderless desktop fullscreen on or off (F11, Alt+Enter).
void sdl_set_fullscreen(bool on);
void sdl_set_scale_mode(ScaleMode mode);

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

// Where a view of view_width x view_height pixels goes in each mode, given area, the part of
// the window (in its real pixels) that the game stretches the view over. Stretch gives area
// itself; aspect the largest 4:3 rectangle inside it; integer the largest whole multiple of the
// view inside it, or where even one view does not fit, the largest rectangle of the view's own
// shape. Aspect and integer rectangles are centred in area and never empty.
StretchRect view_rect(ScaleMode mode, const StretchRect& area, int32_t view_width,
                      int32_t view_height);

// Blacks out every pixel of the width x height target outside rect.
void clear_outside(uint32_t* pixels, int32_t stride, int32_t width, int32_t height,
                   const StretchRect& rect);

// ---------------------------------------------------------------------------------------------
// Gamepads, through SDL's game controller API
//
// The d-pad and the left stick are the four arrow keys, the south button (A on an Xbox pad)
// and the right trigger are Ctrl, and every other button and the left trigger are keys of no
// PC code, which the game's any-key test still sees. Each source is a key of its own to the key
// table, so a d-pad and a stick held the same way are two keys held, as two keyboard keys are.
// The original had no gamepad.

// Opens a controller that came in, closes one that went (its keys come up) and turns the
// buttons, sticks and triggers into key events. Other events are passed over.
void gamepad_event(const SDL_Event& e);
// Closes every open controller (at the end, and between tests).
void gamepad_close_all();
// How many controllers are open.
int gamepad_count();

// Stick and trigger positions (SDL gives -32768 to 32767, triggers 0 to 32767) at which a
// direction or the trigger counts as pressed, and below which it counts as let go again.
constexpr int16_t AXIS_PRESS = 16384;
constexpr int16_t AXIS_RELEASE = 12000;

// ---------------------------------------------------------------------------------------------
// Screenshots (F12: the view; Shift+F12: the window as shown)
//
// Pictures go into the desktop's Pictures directory when there is one, else into the
// directory the game was started from (backend_start sets it; the current one by default), under a name
// made of the local time, never over an existing file. The original had no screenshots.

// The Pictures directory: $XDG_PICTURES_DIR, else XDG_PICTURES_DIR of the user-dirs.dirs file
// in the XDG config directory, else ~/Pictures; the first of them that is a directory. Empty
// when none is.
std::string pictures_dir();
// Where screenshots go when there is no Pictures directory.
void set_screenshot_fallback_dir(const std::string& dir);
// pictures_dir(), or the fallback.
std::string screenshot_dir();

// Writes the view as a PNG of its own size in its own palette: the frame's indices with the
// frame's colours. Writes the window as shown (an RGB PNG of the surface's size). Each makes a
// new file skyrake-YYYYMMDD-HHMMSS[-N][-window].png in screenshot_dir() and gives its path, or
// "" after naming the failure on standard error.
std::string save_view_screenshot(const PresentFrame& frame);
std::string save_window_screenshot(SDL_Surface* surface);

// ---------------------------------------------------------------------------------------------
// The end

// From now on SIGINT and SIGTERM end the process at once with status 1, the status of a fatal
// error (SDL's own handlers only queue a quit that nothing reads while a message box is shown),
// and the box goes with it: SDL shows it from a child process, which dies with the game.
void sdl_end_on_signals();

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
