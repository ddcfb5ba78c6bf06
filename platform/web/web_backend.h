// web_backend.h -- the web back end's own parts: its keys' codes, event queue, gamepads
//
// web_window.cpp implements the backend_* routines of platform/backend.h over the browser's
// interfaces (Emscripten's html5.h and a few lines of the page's script). What can be tested
// without a browser lives behind this header: the page's names of the keys, the queue that
// holds the page's events until the game looks at its messages and the page's gamepads. What
// every back end shares (the PC keyboard, the player's keys, the gamepads' mapping, the pace
// and the clock) is the core's.
#pragma once

#include "platform/backend.h"
#include "platform/core/pads.h"
#include "platform/core/pc_keys.h"
#include "platform/core/timing.h"
#include "platform/platform.h"

#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------------------------
// Keys
//
// The browser names each physical key by its place on a US keyboard (KeyboardEvent.code:
// "ArrowUp", "ControlLeft", "KeyA"), which maps one to one onto the USB HID usages of the
// shared PC keyboard (platform/core/pc_keys.h); keys are named in the settings by the desktop's
// names, the shared table's.

// The usage of the key of a KeyboardEvent.code; 0 for a code of no PC key (or null).
int32_t web_key_usage(const char* code);
// The PC key of a KeyboardEvent.code; {0, 0, false} for a code a PC keyboard lacks.
PcKey web_pc_key(const char* code);
// Tells physical keys apart for the any-key test: unique per code and never 0, all below the
// touch controls' and the gamepads' ids. Codes outside the table get ids of their own as they
// come; 0 (no key) only for an empty code, or once WEB_MAX_OTHER_KEYS such codes were seen.
int32_t web_key_id(const char* code);
constexpr int WEB_MAX_OTHER_KEYS = 64;

// The usage of the key of this name (the shared table's names, in any case) when the page can
// tell that key; else 0. The ISO keyboard's key beside Enter is the backslash's to a browser.
int32_t web_usage_named(const std::string& name);
// Which keys stand for the game's five (core_set_key_bindings with the page's names).
void web_set_key_bindings(const KeyBindings& keys);
// The scan code the game sees for the key of this KeyboardEvent.code (core_game_scan_code of its
// usage).
int16_t web_game_scan_code(const char* code);

// The codes the page knows, for the checks that walk them: how many, and each one.
int web_key_rows();
const char* web_key_code(int row);
// The desktop's name of the key of a row ("" for none), and the row of a KeyboardEvent.code (-1
// for a code the page does not know): the menu takes keys by those names.
const char* web_key_name(int row);
int web_key_row(const char* code);

// ---------------------------------------------------------------------------------------------
// The touch controls of the page: each is a key of its own

enum class TouchControl : int16_t { up, down, left, right, fire, any, count };
// The scan code a touch control holds (72, 80, 75, 77, 29; 0 for the any-key area).
int16_t touch_scan_code(TouchControl control);
// Its id for the key table, beside the keyboard's and the gamepads'.
int32_t touch_key_id(TouchControl control);

// ---------------------------------------------------------------------------------------------
// What the page's script calls (Module._web_touch and so on)

extern "C" {
// A touch control (a TouchControl: 0 up, 1 down, 2 left, 3 right, 4 fire, 5 the any-key area)
// went down (1) or up (0).
void web_touch(int control, int down);
// The page's fullscreen button; call it from the click's handler (the browser asks for one).
void web_toggle_fullscreen();
// Closes the game's window, as a desktop's close button does: the game ends.
void web_close();
// The page's menu button: opens the menu, or closes it (as a gamepad's Start).
void web_menu_button();
// The pointer over the menu, in the overlay's pixels; click: a press or a touch there.
void web_pointer(int x, int y, int click);
}

// ---------------------------------------------------------------------------------------------
// Events
//
// The page's events come while the game sleeps between frames. They wait here and reach the
// core only when the game next looks at its messages (backend_pump_events), as SDL's queue does
// on the desktop, so the key table never changes in the middle of a tick or between a tick and
// its present (which recorded games rely on).

enum class WebEventKind : uint8_t { key, touch, focus_gained, focus_lost, resized, close, menu,
                                    pointer };

struct WebEvent {
    WebEventKind kind;
    bool down;              // key, touch
    bool repeat;            // key: a held key repeating
    PcKey key;              // key: the PC key, for its message
    int16_t game_code;      // key: the scan code the game sees for it
    int32_t key_id;         // key
    int16_t control;        // touch: a TouchControl
    int16_t width, height;  // resized: the client size in CSS pixels
    int16_t row = -1;       // key: its row of the key table (its name), -1 for none
    int32_t x, y;           // pointer: in the overlay's pixels
};

// Room for far more than one frame's events; beyond it they are counted and dropped.
constexpr int WEB_EVENT_ROOM = 256;

void web_queue_event(const WebEvent& event);
// Hands every waiting event to the core in the order they came: keys and touches to the key
// table (and key messages to the queue), focus changes (losing it releases every key),
// WM_SIZE and WM_CLOSE. Called by backend_pump_events.
void web_deliver_events();
uint32_t web_dropped_events();
// Only what opens the menu (Esc, the menu button, P in fullscreen), taken from the waiting
// events and handed on now; the rest waits. At each present, so that the menu opens also while
// the intro runs without looking at its messages; the core then holds the game at once.
void web_deliver_menu_openers();
// What showing the window told the game (its client size, whether it has the focus), so that
// later events bring messages only for what changed.
void web_set_shown(int16_t width, int16_t height, bool has_focus);
// Forgets the waiting events, the focus and what the game was told (tests).
void web_events_reset();

// ---------------------------------------------------------------------------------------------
// Gamepads, through the browser's Gamepad API
//
// What each button, stick and trigger is to the game is every back end's (platform/core/pads.h);
// here the page's pads are sampled and their standard mapping's buttons told apart.

constexpr int WEB_PAD_BUTTONS = 32;    // the standard mapping has 17
constexpr int WEB_PAD_AXES = 8;        // the standard mapping has 4
static_assert(WEB_PAD_BUTTONS <= PAD_FIRST_STICK);

// One pad as the browser samples it (its "standard" mapping: buttons 0 south, 6 left trigger,
// 7 right trigger, 12-15 d-pad up, down, left, right; axes 0 and 1 the left stick, -1 to 1).
struct WebPadState {
    bool connected = false;
    int16_t buttons = 0, axes = 0;
    bool pressed[WEB_PAD_BUTTONS] = {};
    double value[WEB_PAD_BUTTONS] = {};
    double axis[WEB_PAD_AXES] = {};
};

// Turns the pad in slot (0 to MAX_PADS - 1) from what it held into what it holds now; a
// pad no longer connected lets go of everything.
void web_gamepad_update(int slot, const WebPadState& state);
// Lets every pad go (the end, and between tests).
void web_gamepads_release();
// How many pads are held as connected.
int web_gamepad_count();

// ---------------------------------------------------------------------------------------------
// Pacing and the clock: the shared schedule and sums (platform/core/timing.h), on the page's
// monotonic clock (performance.now, milliseconds finer than a millisecond) and its local time
// of day (web_window.cpp).
