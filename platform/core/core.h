// core.h -- what the shared platform files tell each other, and what tests may look at
//
// platform.h and backend.h are the seam; this header only ties window_system.cpp, kit.cpp, key_state.cpp
// and hooks.cpp together and lets the platform's own tests see the queue's drop count.
#pragma once

#include "platform/backend.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Forget the windows, classes and queue (window_system.cpp), the surfaces and palettes (kit.cpp), the
// keys held (key_state.cpp), the hooks and the virtual clock (hooks.cpp, in hooks.h): each part of
// core_reset.
void windows_reset();
void kit_reset();
void keys_reset();

// The key table (key_state.cpp). While held (inside a present, the game's waits and the menu's
// hold; the calls nest), the back end's key and button reports wait in a table of their own; the
// table the game tests takes them at the next look at the queue (core_keys_look, at PeekMessage
// before the back end collects). Outside a hold a report reaches the game's table at once.
void core_hold_key_reports(bool on);
void core_keys_look();

// PeekMessage runs the pump hooks once the back end has collected its events (hooks.cpp).
void core_run_pump_hooks();
// A present that showed a surface: counts it, advances the virtual clock, hands the frame to the
// back end and then to the present hooks (hooks.cpp).
void core_presented(const PresentFrame& frame);

// The status a failing end (status not 0) ends with: the failure hook's, else status (hooks.cpp).
int core_failure_status(int status);

// The menu (menu.cpp, menu_draw.cpp). Holds the game while the menu is open: runs the back
// end's paused frames until it closes (at PeekMessage, after a present, in the tick wait).
void core_hold_while_paused();
// The game's reading of the back end's clock count: without the ticks the game was held, and
// standing still while it is.
uint32_t menu_game_clock(uint32_t count);
// A message for the main window was posted by the back end: closing closes the menu too, and
// losing the focus opens it where the player asked for that.
void menu_window_message(UINT message);
// The card was drawn: its time starts now (once).
void menu_card_drawn();
// Forgets the last drawn page's rows (part of menu_reset).
void menu_layout_reset();

// Frees a palette made by kit_default_palette; false when the handle names none (DeleteObject).
bool kit_palette_delete(uint16_t palette);

// Messages the queue had no room for since the start (the queue holds far more than one frame
// can bring, so this stays 0 unless something floods it).
uint32_t core_dropped_messages();

// How many messages wait in the queue now.
uint32_t core_queued_messages();

// The parts of core_save_state and core_restore_state (hooks.h): each appends its own bytes and
// takes them back in the same order; a take past the end, or a state that does not fit, sets
// ok to false.
struct StateReader {
    const uint8_t* at;
    const uint8_t* end;
    bool ok = true;
    void take(void* to, size_t count);
};
void state_put(std::vector<uint8_t>& out, const void* from, size_t count);
void kit_save_state(std::vector<uint8_t>& out);
void kit_restore_state(StateReader& in);
void keys_save_state(std::vector<uint8_t>& out);
void keys_restore_state(StateReader& in);
void windows_save_state(std::vector<uint8_t>& out);
void windows_restore_state(StateReader& in);
