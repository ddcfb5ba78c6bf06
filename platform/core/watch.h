// watch.h -- a recorded game watched in the window: the viewer's keys, buttons, pointer and bar
//
// The program's viewer (frontend/viewer_control.h) seeks, steps and changes speed when it is
// told to. On a desktop the player tells it with the keys, a pad and the mouse, and sees where
// the game is on a bar along the bottom of the window; both belong to every back end alike, so
// they live here, beside the menu, and reach the viewer only through the routines it hands over.
//
// While a game is watched (core_watch):
// - Space pauses and plays on, '.' steps a tick ahead and ',' one back, Left and Right seek 5 s,
//   PageUp and PageDown 30 s, Home goes to the start and End to the last tick, '-' and '+' (or
//   '=') change the speed, Backspace held plays backwards. Every other key does nothing: the
//   game hears only the recording's keys. Esc is the menu's, as in play.
// - A pad: A pauses, the d-pad's left and right seek 5 s, up and down change the speed, the left
//   trigger held plays backwards, Start opens the menu.
// - The bar shows on any key, button or move of the mouse, stays while a key or button is held,
//   and hides WATCH_BAR_TICKS after; at the last tick, and while a long seek goes on, it stays. A click on it, or a drag along it, seeks to the tick under the
//   pointer.
// - The menu's first page offers "Play again" (from the start, playing) in the place of Controls:
//   the game's keys do nothing to a recording.
#pragma once

#include "platform/backend.h"
#include "platform/core/letters.h"

#include <cstdint>
#include <string>

// --- constants --------------------------------------------------------------------------------
// The bar stays this many ticks of the back end's clock (18.2 a second) after the last key,
// button or move of the mouse: 2 s.
constexpr uint32_t WATCH_BAR_TICKS = 37;
// The speeds, in quarters: ¼, ½, 1, 2, 4, 8, 16 ×.
constexpr int32_t VIEWER_SPEED_QUARTERS[] = {1, 2, 4, 8, 16, 32, 64};
constexpr int32_t VIEWER_SPEEDS = 7;
constexpr int32_t VIEWER_NORMAL_SPEED = 2;      // the index of 1 ×
// The game plays one tick a frame, 60 a second: a second of the game is 60 ticks.
constexpr int64_t VIEWER_TICKS_A_SECOND = 60;

// --- types ------------------------------------------------------------------------------------
// The viewer's commands and what it tells of itself, by number (a page's script uses the same
// numbers).
enum class ViewerCommand : int32_t {
    attach = 0,        // a player drives the viewer: the end holds instead of closing
    pause = 1,         // value 1 pauses, 0 plays on, -1 turns it over
    step = 2,          // one tick forward (value 1) or back (-1), and paused
    seek_by = 3,       // value seconds forward (or back, below 0)
    seek_to = 4,       // value is the tick
    speed_by = 5,      // value steps up or down through the speeds
    backwards = 6,     // value 1 while backwards play is held, 0 once it is let go
    quit = 7,          // the game ends (its window closes)
};

enum class ViewerStatus : int32_t {
    tick = 0,
    ticks = 1,         // the recording's last tick
    score = 2,
    speed_quarters = 3,
    paused = 4,
    backwards = 5,
    at_end = 6,
    playing = 7,       // 1 once the game's loop has started
    picture_tick = 8,  // the tick of the picture being shown (one ahead while the game plays it)
    seeking = 9,       // 1 while a seek is under way (the tick is where it has got to)
};

// What the viewer hands the core.
struct WatchRoutines {
    void (*command)(int32_t command, double value);
    double (*status)(int32_t status);
};

// --- public routines --------------------------------------------------------------------------
// The game shown is a recording watched by these routines (copied); nullptr: a game played.
void core_watch(const WatchRoutines* routines);
bool core_watching();

// The bar's line of text as it is drawn now, e.g. "tick 600/5000  0:10.0/1:23.3  score 150  2x
// paused" (tests, and a reader of the screen).
std::string watch_bar_text();
// The tick of the picture being shown, or -1 when no recording is watched (a screenshot's
// name carries it).
int64_t watch_tick();
// The height of the bar on a canvas of this size while it is up, else 0.
int32_t watch_bar_height(int32_t width, int32_t height);
// Whether the bar is up now.
bool watch_bar_shown();
// The tick that a point of the canvas last drawn stands for on the bar, or -1 off the bar.
int64_t watch_tick_at(int32_t x, int32_t y);

// --- called by the menu (menu.cpp) ------------------------------------------------------------
// A key went down or up while the menu is closed (not Esc); true: the viewer took it.
bool watch_key(const char* name, bool down, bool repeat);
// A pad's part went down or up while the menu is closed (not Start).
bool watch_button(MenuKey role, bool down);
// The pointer moved (click: the left button went down there; held: it is down).
bool watch_pointer(int32_t x, int32_t y, bool click, bool held);
// The window lost the focus, or the menu opened: keys and buttons held count as let go
// (backwards play stops, a drag ends); their going up may never come.
void watch_let_go();
// Changes whenever what the bar shows changes (it goes, or another tick, speed...).
uint32_t watch_bar_version();
// "Play again": from the start, playing.
void watch_play_again();
// Draws the bar along the bottom of the canvas when it is up (menu_draw.cpp's overlay).
void watch_draw_bar(const Canvas& canvas);
// Forgets the routines and the bar (part of menu_reset).
void watch_reset();
