// sdl_backend.h -- the SDL back end's own parts: keys' names, stretch, scaling, gamepads, pictures
//
// sdl_window.cpp implements the backend_* routines of platform/backend.h with SDL2. What it
// needs that can be tested on its own lives behind this header: SDL's names of the keys, the
// nearest-neighbour stretch and where the view goes in each scaling mode, the window's look,
// the ways of presenting, the gamepads, the screenshots and the tick wait. What every back end
// shares (the PC keyboard, the player's keys, the gamepads' mapping, the pace and the clock's
// sums) is the core's (platform/core/).
#pragma once

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/core/pc_keys.h"
#include "platform/core/timing.h"
#include "platform/sdl/sdl_host.h"

#include <SDL_events.h>
#include <SDL_scancode.h>
#include <SDL_surface.h>
#include <SDL_video.h>

#include <cstdint>
#include <string>
#include <vector>

// The main window while it exists, else null (for tests that read back what was shown).
SDL_Window* sdl_window();

// ---------------------------------------------------------------------------------------------
// The display

// The video drivers SDL is to try, as its SDL_VIDEODRIVER hint lists them: X11 where DISPLAY is
// set (then Wayland, where WAYLAND_DISPLAY is set too), Wayland where only WAYLAND_DISPLAY is,
// and null where neither is: SDL's own choice. SDL_VIDEODRIVER in the environment wins over
// the hint.
const char* video_driver_choice(bool has_display, bool has_wayland_display);
// False for SDL's drivers that show nobody a window (its off-screen and dummy drivers), which
// SDL falls back to where it finds no display; the game then ends as without one, unless
// SDL_VIDEODRIVER asked for that driver by name.
bool video_driver_shows_windows(const char* name);

// The client size of the first window, the one opened without a remembered or asked-for size,
// on a desktop whose usable area is usable_width x usable_height: the largest whole multiple
// of the view (320 x 200) within two thirds of it across and down, and at least twice the
// view. The original's window had a client area of 392 x 223, about 60 % of the width of the
// screens of its day.
void first_window_size(int32_t usable_width, int32_t usable_height, int32_t* width,
                       int32_t* height);
// A handheld's screen or a small one (the Steam Deck's 1280 x 800, 1280 x 720, 800 x 480,
// 640 x 480): a display of at most HANDHELD_WIDTH x HANDHELD_HEIGHT, on which the game starts in
// fullscreen unless the player said how it starts (a fullscreen line in the settings, or
// --fullscreen, --windowed or --window), and scaled in proportion unless the player said how
// it scales (handheld_scale). A window there would lose much of a screen that small to its frame and
// the panel for nothing.
constexpr int32_t HANDHELD_WIDTH = 1280;
constexpr int32_t HANDHELD_HEIGHT = 800;
bool starts_fullscreen_on(int32_t display_width, int32_t display_height);
// The scaling a handheld's screen starts with: integer on a whole multiple of the view (1280 x
// 800 is four times 320 x 200, nothing lost), else aspect (the 4:3 the view was made for).
ScaleMode handheld_scale(int32_t display_width, int32_t display_height);
// Whether the player said how the window starts and scales (BackendStart::fullscreen_chosen,
// scale_chosen).
void sdl_start_chosen(bool fullscreen, bool scale);
// The smallest window that can be seen and grabbed: the view's size.
constexpr int32_t MIN_WINDOW_WIDTH = 320;
constexpr int32_t MIN_WINDOW_HEIGHT = 200;
// Fits a remembered or asked-for client size to what can be seen and grabbed: at least
// MIN_WINDOW_WIDTH x MIN_WINDOW_HEIGHT, at most the desktop's usable area where it is known
// (above 0), which wins on a desktop smaller than that. True when the size changed.
bool fit_window_size(int32_t usable_width, int32_t usable_height, int32_t* width,
                     int32_t* height);

// Sets the window's icon, a PNG file's bytes, for every window opened from now on; false (and
// nothing set) when the bytes are no PNG.
bool sdl_set_window_icon_png(const uint8_t* png, size_t size);
// The icon set, as an RGBA surface, or null.
SDL_Surface* sdl_window_icon();

// ---------------------------------------------------------------------------------------------
// The window's look (the record is the seam's, platform/backend.h)

// The mode the switch key (F10) goes to next: stretch, aspect, integer, sharp, stretch...
ScaleMode next_scale_mode(ScaleMode mode);
// The note F10 shows: the mode by the name the settings file gives it, and what it does.
const char* scale_mode_note(ScaleMode mode);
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

// SDL's scan codes are the keys' USB HID usages, the PC keyboard's table's (core_pc_key,
// platform/core/pc_keys.h); keys are named by SDL's names of them, in any case.

// Tells physical keys apart for the any-key test: unique per SDL scan code, never 0.
int32_t sdl_key_id(SDL_Scancode code);
// The usage of the key of this SDL name (any case), 0 for a name of no key: how the player's
// lists of keys are read here (parse_key_names, core_set_key_bindings).
int32_t sdl_usage_named(const std::string& name);
// Which keys stand for the game's five (core_set_key_bindings with SDL's names); the scan code
// the game sees for a key is then core_game_scan_code of its SDL scan code.
void sdl_set_key_bindings(const KeyBindings& keys);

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

// The sharp scaling. The view is first enlarged factor times, nearest neighbour (factor: the
// largest whole multiple that fits in rect, at least 1), and that picture is filtered linearly
// to rect's size, pixel centres on pixel centres, its edge pixels repeated beyond its edges.
// Only a target pixel between two blocks of the enlarged picture mixes two source pixels; every
// other one shows one source pixel unchanged.
int32_t sharp_factor(const StretchRect& rect, int32_t src_width, int32_t src_height);
// One axis: for each of the size target pixels, the first of the two source pixels it mixes
// and the second's weight in 256ths (0: the first alone), for src_size source pixels enlarged
// factor times. A mix is (first * (256 - weight) + second * weight) / 256, rounded down, in
// each colour; across first, then down.
void sharp_taps(int32_t* first, uint16_t* weight, int32_t size, int32_t src_size,
                int32_t factor);
// Draws src over rect of dst (as stretch_pixels) by the taps of each axis (columns: rect.width
// of them, rows: rect.height); scratch is room for 2 * rect.width pixels. src's pixels are
// 0x00RRGGBB, as the expanded view's are (a mixed pixel's fourth byte is not defined).
void sharp_pixels(const uint32_t* src, int32_t src_stride, int32_t src_width, int32_t src_height,
                  uint32_t* dst, int32_t dst_stride, int32_t dst_width, int32_t dst_height,
                  const StretchRect& rect, const int32_t* column_first,
                  const uint16_t* column_weight, const int32_t* row_first,
                  const uint16_t* row_weight, uint32_t* scratch);

// Blacks out every pixel of the width x height target outside rect.
void clear_outside(uint32_t* pixels, int32_t stride, int32_t width, int32_t height,
                   const StretchRect& rect);

// ---------------------------------------------------------------------------------------------
// Presenting: the ways a picture reaches the window
//
// Every way gives a picture of the whole window in its real pixels to draw into, 0x00RRGGBB:
//   wayland   buffers of our own in shared memory on SDL's Wayland surface (sdl_wayland.cpp);
//   surface   SDL's window surface in plain memory (SDL_UpdateWindowSurface);
//   renderer  SDL's renderer (OpenGL, say) with a streaming texture of the window's size.
// A new window takes the first that works of: wayland (on Wayland), surface, renderer. The
// environment variable SKYRAKE_PRESENT (one of the names) allows that way only. Where none
// works, the window cannot be opened and the game ends through its fatal error.

enum class PresentWay : uint8_t { wayland, surface, renderer };

// "wayland", "surface", "renderer".
const char* present_way_name(PresentWay way);
// The way of that name; false for any other text.
bool present_way_from_name(const std::string& name, PresentWay* way);
// The way the open window's picture takes.
PresentWay sdl_present_way();

// A picture to draw into: width x height pixels, rows stride pixels apart.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int32_t stride = 0, width = 0, height = 0;
};

// The wayland way. wayland_open binds the compositor's shared memory for the window, false
// with the reason when the window is not on Wayland or there is none. wayland_begin gives a
// free buffer of width x height pixels (made on the first call or a change of size), false
// when none is free or none can be made (the reason then in *why, "" for a busy compositor);
// wayland_finish hands the buffer it gave to the compositor.
bool wayland_open(SDL_Window* window, std::string* why);
bool wayland_begin(int32_t width, int32_t height, PixelTarget* target, std::string* why);
void wayland_finish();
void wayland_close();
// Whether the window is on Wayland and its connection to the compositor is broken (the
// compositor gone): SDL tells the game of that only as a quit.
bool wayland_display_lost(SDL_Window* window);

// How the wayland way keeps its buffers: up to WAYLAND_LIVE_BUFFERS of the picture's size (two
// would do while the compositor lets go of each in time; a third keeps the present from waiting
// when it is late by a frame), and room as large again for buffers of an old size, which wait
// in their slots until the compositor lets go of them.
constexpr int WAYLAND_LIVE_BUFFERS = 3;
constexpr int WAYLAND_SLOTS = 2 * WAYLAND_LIVE_BUFFERS;

// A slot as the choice of the next buffer sees it.
struct BufferSlot {
    bool made = false;             // holds a buffer
    bool busy = false;             // with the compositor, not to be drawn into
    bool retired = false;          // of an old size: destroyed once the compositor lets go
    int32_t width = 0, height = 0;
};

// What wayland_begin does with its slots before a picture of width x height.
struct SlotPlan {
    bool retire[WAYLAND_SLOTS] = {};   // of another size and still shown: retired
    bool drop[WAYLAND_SLOTS] = {};     // of another size and let go of: destroyed now
    int slot = -1;                     // the slot to draw into; -1: none is free
    bool make = false;                 // a buffer of the size is to be made there first
};

// Plans the slots for a picture of width x height: every buffer of another width or height goes
// (dropped, or retired while still shown); the first free buffer of the size is drawn into, else,
// when may_make and fewer than WAYLAND_LIVE_BUFFERS of the size are left, a new one in the first
// empty slot (one dropped counts as empty), else none.
SlotPlan plan_wayland_slots(const BufferSlot (&slots)[WAYLAND_SLOTS], int32_t width,
                            int32_t height, bool may_make);

// Chooses the way for a new window and makes it ready; false with the reason when there is none.
bool present_open(SDL_Window* window, std::string* why);
void present_close();

// ---------------------------------------------------------------------------------------------
// Between the back end's files

// Gathers SDL's events now: the window's own keys act at once, everything the game is told
// waits in its queue.
void sdl_collect_events();
// The client size the game has heard of (0 x 0 before the window is shown or while minimised).
void sdl_heard_size(int32_t* width, int32_t* height);
// F12 (false) or Shift+F12 (true): a screenshot at the next drawing of the picture.
void sdl_want_screenshot(bool of_window);
// The window or its look changed: the picture is to be drawn again, bars and all.
void sdl_redraw_soon();
// While the game waits: draws the last frame again when something asked for it, or when a note
// has ended.
void sdl_redraw_if_wanted();
// The steady clock, in nanoseconds.
int64_t sdl_steady_ns();

// ---------------------------------------------------------------------------------------------
// Notes: a line of text over the picture for a moment
//
// A player started from the desktop's menu never sees standard output; what F12 did is shown
// in the window as well. The back end draws the note over the presented picture, never into
// the game's surface, so screenshots of the view never show it.

constexpr int64_t NOTE_NANOSECONDS = 2000000000;
// How long the note given at the start (BackendStart's) stands once the window is shown.
constexpr int64_t OPENING_NOTE_NANOSECONDS = 8000000000;
// The letters: cells of 6 x 10 pixels at the smallest size (a 5 x 7 glyph, descenders, space).
constexpr int32_t NOTE_CELL_WIDTH = 6;
constexpr int32_t NOTE_CELL_HEIGHT = 10;

// Shows text over the picture for that long from now, in place of any earlier note.
void sdl_show_note(const std::string& text, int64_t nanoseconds = NOTE_NANOSECONDS);
// Shows text as a note for OPENING_NOTE_NANOSECONDS once the window is next shown ("": none).
void sdl_note_when_shown(const std::string& text);
// The note shown now, or "" when none is.
std::string sdl_note();
// Draws text on a darkened band at the bottom-left of the target, in white letters a whole
// number of times the cell's size: larger on larger windows, smaller where that lets the whole
// text fit; a text too long even then loses its middle to "...". Bytes outside printable ASCII
// show as '?'. Gives the band.
StretchRect draw_note(const PixelTarget& target, const std::string& text);
// The glyph of a printable ASCII character: 7 rows of 5 bits, bit 4 the leftmost pixel, and
// how many rows it sits lower (descenders: 2). Null for any other character.
const uint8_t* note_glyph(char c, int* drop);

// ---------------------------------------------------------------------------------------------
// Gamepads, through SDL's game controller API
//
// What each button, stick and trigger is to the game is every back end's (platform/core/pads.h);
// here SDL's controllers come and go and their buttons and axes are told apart.

// Opens a controller that came in, closes one that went (its keys come up) and turns the
// buttons, sticks and triggers into key events. Other events are passed over.
void gamepad_event(const SDL_Event& e);
// Closes every open controller (at the end, and between tests).
void gamepad_close_all();
// How many controllers are open.
int gamepad_count();

// ---------------------------------------------------------------------------------------------
// Screenshots (F12: the view; Shift+F12: the window as shown)
//
// Pictures go into the user's Pictures directory when there is one, else into a folder of
// the user's data directory (made when needed), never the current directory: an installed game
// runs in its data directory, which nobody may write. Each gets a name made of the local time,
// never over an existing file. The original had no screenshots.

// The Pictures directory and the fallback are each system's own (pictures_dir and
// screenshot_fallback_dir in sdl_host.h): on Unix $XDG_PICTURES_DIR, else XDG_PICTURES_DIR of
// the user-dirs.dirs file in the XDG config directory, else ~/Pictures, and
// $XDG_DATA_HOME/skyrake/screenshots (or ~/.local/share/...); on Windows the user's Pictures
// folder and %APPDATA%\SkyRake\screenshots.
// pictures_dir(), or else screenshot_fallback_dir().
std::string screenshot_dir();

// Writes the view as a PNG of its own size in its own palette: the frame's indices with the
// frame's colours. Writes the window as shown (an RGB PNG of the surface's size). Each makes a
// new file skyrake-YYYYMMDD-HHMMSS[-N][-window].png in screenshot_dir() (making the fallback
// directory when it is missing) and gives its path, or "" after naming the failure on standard
// error.
std::string save_view_screenshot(const PresentFrame& frame);
std::string save_window_screenshot(SDL_Surface* surface);
// What the last failed screenshot said on standard error (without "skyrake: "); "" after a
// screenshot that was written.
std::string screenshot_failure();

// ---------------------------------------------------------------------------------------------
// The end

// From now on SIGINT and SIGTERM end the process at once with status 1, the status of a fatal
// error (SDL's own handlers only queue a quit that nothing reads while a message box is shown),
// and the box goes with it: SDL shows it from a child process, which dies with the game.
void sdl_end_on_signals();

// ---------------------------------------------------------------------------------------------
// Pacing and the clock

// The schedule of presents and the clock's sums are every back end's (platform/core/timing.h).

// The wall clock the tick wait reads and sleeps on: nanoseconds since local midnight, and a
// sleep of so many nanoseconds (a real one may end late).
struct WallClock {
    int64_t (*now_ns)(void* context);
    void (*sleep_ns)(int64_t ns, void* context);
    void* context;
};

// Shortest and longest sleep of the tick wait: a change due sooner is slept to in 0.1 ms, and no
// sleep outlasts a tick by much, so that a wall clock set meanwhile is soon seen.
constexpr int64_t TICK_WAIT_MIN_SLEEP_NS = 100000;
constexpr int64_t TICK_WAIT_MAX_SLEEP_NS = 60000000;

// How long the tick wait sleeps at now_ns, with the count read there: to the first millisecond
// of the next count (the deadline), within the bounds above.
int64_t tick_wait_sleep_ns(uint32_t count, int64_t now_ns);
// The real-time tick wait: returns after n changes of the count (a count that goes back counts
// as one change), sleeping to each change's deadline in turn.
void wait_clock_changes(int16_t n, const WallClock& clock);
