// headless.h -- the display-less back end: a virtual clock, captured frames, no window
//
// Tests, tools and the headless runner link this back end instead of SDL. It behaves like the
// real one at the seam (same messages, same key table, same surface bytes) but shows nothing:
// every present is kept as palette indices with its colours, and the clock is the core's virtual
// clock (platform/core/hooks.h), always. The hooks below sit on the core's pump and present hooks.
#pragma once

#include "platform/backend.h"
#include "platform/platform.h"

#include <cstdint>
#include <vector>

// A presented frame: the presented rectangle's palette indices, rows top to bottom.
struct HeadlessFrame {
    uint32_t number = 0;                 // 1 for the first present of the process
    int16_t width = 0, height = 0;
    std::vector<uint8_t> indices;        // width * height bytes
    PALETTEENTRY colours[256] = {};      // the colours in effect at the present
    int16_t client_width = 0, client_height = 0;
};

// Virtual clock: the count starts at start_count; each present advances time by 1/fps s, in
// exact integer units of 1/(182 fps) s; the tick wait jumps to the moment of its n-th change.
// Setting it starts the virtual time again from 0.
void headless_set_clock(uint32_t start_count, int16_t fps);
// Client size that showing the window reports (default 392 x 223, what a 400 x 250 window gives).
void headless_set_client_size(int16_t width, int16_t height);

// Called at every present, with the frame just shown.
using HeadlessPresentHook = void (*)(const HeadlessFrame& frame, void* context);
void headless_on_present(HeadlessPresentHook hook, void* context);
// Called each time the core collects events (at the start of every PeekMessage).
using HeadlessPumpHook = void (*)(void* context);
void headless_on_pump(HeadlessPumpHook hook, void* context);

// Called each time the back end is asked for its events (backend_pump_events): at every
// PeekMessage, and between the pictures of a tool that holds the game (core_collect_events), where
// a test hands over what a player does.
void headless_on_events(HeadlessPumpHook hook, void* context);

// Called at each frame of a held game (while the menu is open), in place of a player: it
// presses the menu's keys (core_menu_key, core_menu_button). Without one, nobody could close
// the menu, so it closes at the first frame.
void headless_on_paused(HeadlessPumpHook hook, void* context);
// The keys the menu last gave the back end (backend_set_keys).
KeyBindings headless_keys();

uint32_t headless_present_count();
// The latest present (earlier ones go to the present hook only, so long runs stay small).
const HeadlessFrame& headless_last_frame();

// Writes a frame as an 8-bit indexed PNG with its 256 colours; false (and a message on
// standard error) when the file cannot be written.
bool headless_write_png(const HeadlessFrame& frame, const char* path);

// Back to the state of a new process: clock, hooks, frames (tests only; see core_reset too).
void headless_reset();
