// web_backend.h -- the web back end's own parts: key table, event queue, gamepads, pacing, clock
//
// web_window.cpp implements the backend_* routines of platform/backend.h over the browser's
// interfaces (Emscripten's html5.h and a few lines of the page's script). What can be tested
// without a browser lives behind this header: the key table, the queue that holds the page's
// events until the game looks at its messages, the gamepads' mapping onto keys, the schedule of
// presents and the sums of the 18.2 Hz clock.
#pragma once

#include "platform/backend.h"
#include "platform/platform.h"

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Keys
//
// The browser names each physical key by its place on a US keyboard (KeyboardEvent.code:
// "ArrowUp", "ControlLeft", "KeyA"), as the desktop's SDL does by USB usage; both map onto the
// same PC keyboard: set-1 scan codes, virtual keys and the extended flag, key for key.

struct WebKey {
    int16_t scan_code;      // 0: no PC key (it still counts for the any-key test)
    WPARAM virtual_key;     // 0: no key messages
    bool extended;
};

// The PC key of a KeyboardEvent.code; {0, 0, false} for a code a PC keyboard lacks.
WebKey web_pc_key(const char* code);
// Tells physical keys apart for the any-key test: unique per code and never 0, all below the
// touch controls' and the gamepads' ids. Codes outside the table get ids of their own as they
// come; 0 (no key) only for an empty code, or once WEB_MAX_OTHER_KEYS such codes were seen.
int32_t web_key_id(const char* code);
constexpr int WEB_MAX_OTHER_KEYS = 64;

// Which keys stand for the game's five: the lists given, DEFAULT_KEY_NAMES for the others, by
// the desktop's names of the keys ("Up", "W", "Left Ctrl", "Keypad 8", "Space"), in any case. A
// name that is no key's is passed over with one warning naming it; a key named for two game keys
// does the first of them (up, down, left, right, fire).
void web_set_key_bindings(const KeyBindings& keys);
// The scan code the game sees for the key of this KeyboardEvent.code: that of the game key it
// stands for; else its own PC code, unless that is one of the game keys' codes (an arrow or Ctrl
// no list names is any key); else 0. Before web_set_key_bindings, the defaults hold.
int16_t web_game_scan_code(const char* code);

// The table's rows, for the check that it agrees with the desktop's key for key: how many, and
// each row's KeyboardEvent.code and the desktop's name of the key ("" where there is none).
int web_key_rows();
const char* web_key_code(int row);
const char* web_key_name(int row);
// The row of a KeyboardEvent.code, -1 for a code the table lacks.
int web_key_row(const char* code);

// lParam of a key message as a PC keyboard gives it: repeat count 1, the scan code in bits
// 16-23, the extended flag in bit 24, the key's previous state in bit 30, key up in bit 31.
LPARAM web_key_lparam(const WebKey& key, bool down, bool repeat);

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
    WebKey key;             // key: the PC key, for its message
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
// The same mapping as on the desktop: the d-pad and the left stick are the four arrow keys,
// the south button (A) and the right trigger are Ctrl, every other button and the left trigger
// are keys of no PC code, which the any-key test still sees; the right stick does nothing.
// Each source is a key of its own, so a d-pad and a stick held the same way are two keys held.

constexpr int WEB_MAX_PADS = 8;
constexpr int WEB_PAD_BUTTONS = 32;    // the standard mapping has 17
constexpr int WEB_PAD_AXES = 8;        // the standard mapping has 4

// One pad as the browser samples it (its "standard" mapping: buttons 0 south, 6 left trigger,
// 7 right trigger, 12-15 d-pad up, down, left, right; axes 0 and 1 the left stick, -1 to 1).
struct WebPadState {
    bool connected = false;
    int16_t buttons = 0, axes = 0;
    bool pressed[WEB_PAD_BUTTONS] = {};
    double value[WEB_PAD_BUTTONS] = {};
    double axis[WEB_PAD_AXES] = {};
};

// Stick and trigger positions at which a direction or the trigger counts as pressed, and below
// which it counts as let go again: the desktop's 16384 and 12000 out of 32768.
constexpr double WEB_AXIS_PRESS = 16384.0 / 32768.0;
constexpr double WEB_AXIS_RELEASE = 12000.0 / 32768.0;

// Turns the pad in slot (0 to WEB_MAX_PADS - 1) from what it held into what it holds now; a
// pad no longer connected lets go of everything.
void web_gamepad_update(int slot, const WebPadState& state);
// Lets every pad go (the end, and between tests).
void web_gamepads_release();
// How many pads are held as connected.
int web_gamepad_count();

// ---------------------------------------------------------------------------------------------
// Pacing: presents 60 a second on the page's monotonic clock (milliseconds)
//
// Frame n of the current run is due at base + n / 60 s. A present that comes early sleeps to
// its deadline; one a little late goes on at once so the schedule catches up; one more than
// a couple of frames late (a hidden page, a busy machine) starts the schedule again from now.

constexpr int32_t WEB_PRESENTS_PER_SECOND = 60;
constexpr int32_t WEB_LATE_FRAMES_LIMIT = 2;

struct WebPacer {
    bool running = false;
    double base_ms = 0;
    int32_t frames = 0;     // presents since base, 0 to 59 (base moves on a second at 60)
};

// Called once a present is done, with the clock's reading; gives the moment to sleep until.
double web_pacer_next_deadline(WebPacer* pacer, double now_ms);

// ---------------------------------------------------------------------------------------------
// Clock: the 18.2 Hz count of the day, from the local time of day

constexpr int64_t WEB_MS_PER_DAY = 86400000;

// The count at this many milliseconds after local midnight.
uint32_t web_clock_count_at(int64_t ms_since_midnight);
// The first millisecond after midnight at which the count has reached this value.
int64_t web_clock_first_ms_of(uint32_t count);
// Changes a reader sees between two readings: the difference, or 1 when the count went back.
uint32_t web_clock_changes_between(uint32_t before, uint32_t after);
