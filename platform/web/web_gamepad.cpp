// web_gamepad.cpp -- gamepads as keys: d-pad and left stick steer, south button and trigger fire
//
// The browser's Gamepad API gives each pad's buttons and axes when asked; the back end samples
// them each time the game looks at its messages and hands the changes over here. In the
// standard mapping the triggers are buttons 6 and 7 with a value from 0 to 1 and the sticks
// are axes from -1 to 1, up and left negative. Each button, stick direction and trigger is a
// key of its own to the key table, with ids beside the keyboard's, as on the desktop: the
// d-pad and the left stick are the arrow keys' codes 72, 80, 75 and 77, the south button and
// the right trigger Ctrl's 29, every other button and the left trigger keys without a PC code.
// Gamepads send no key messages.
#include "platform/backend.h"
#include "platform/web/web_backend.h"

#include <cstdint>

namespace {

// The standard mapping's buttons.
constexpr int BUTTON_SOUTH = 0;
constexpr int BUTTON_LEFT_TRIGGER = 6;
constexpr int BUTTON_RIGHT_TRIGGER = 7;
constexpr int BUTTON_DPAD_UP = 12;
constexpr int BUTTON_DPAD_DOWN = 13;
constexpr int BUTTON_DPAD_LEFT = 14;
constexpr int BUTTON_DPAD_RIGHT = 15;

// The sources of one pad, each a key: buttons are their own numbers, then the stick.
constexpr int SOURCE_STICK_UP = 40;
constexpr int SOURCE_STICK_DOWN = 41;
constexpr int SOURCE_STICK_LEFT = 42;
constexpr int SOURCE_STICK_RIGHT = 43;
constexpr int SOURCES = 64;
static_assert(WEB_PAD_BUTTONS <= SOURCE_STICK_UP);

// Key ids above every keyboard key's and touch control's (web_keys.cpp).
constexpr int32_t FIRST_GAMEPAD_ID = 0x10000;

struct Pad {
    bool connected = false;
    uint64_t held = 0;                   // bit n: source n is down
};

Pad pads[WEB_MAX_PADS];

int16_t scan_code_of(int source)
{
    switch (source) {
    case BUTTON_DPAD_UP:
    case SOURCE_STICK_UP:
        return SCAN_UP;
    case BUTTON_DPAD_DOWN:
    case SOURCE_STICK_DOWN:
        return SCAN_DOWN;
    case BUTTON_DPAD_LEFT:
    case SOURCE_STICK_LEFT:
        return SCAN_LEFT;
    case BUTTON_DPAD_RIGHT:
    case SOURCE_STICK_RIGHT:
        return SCAN_RIGHT;
    case BUTTON_SOUTH:
    case BUTTON_RIGHT_TRIGGER:
        return SCAN_CTRL;
    default:
        return SCAN_ANY;                 // any key only
    }
}

bool is_held(const Pad& pad, int source)
{
    return (pad.held & (uint64_t{1} << source)) != 0;
}

void set_source(int slot, int source, bool down)
{
    Pad& pad = pads[slot];
    if (is_held(pad, source) == down)
        return;
    pad.held ^= uint64_t{1} << source;
    core_key_event(scan_code_of(source), FIRST_GAMEPAD_ID + slot * SOURCES + source, down);
}

// A trigger or one direction of a stick: pressed past WEB_AXIS_PRESS, let go below
// WEB_AXIS_RELEASE, so that a stick resting near the line does not chatter.
void set_analog_source(int slot, int source, double amount)
{
    bool held = is_held(pads[slot], source);
    if (!held && amount >= WEB_AXIS_PRESS)
        set_source(slot, source, true);
    else if (held && amount < WEB_AXIS_RELEASE)
        set_source(slot, source, false);
}

void release(int slot)
{
    for (int source = 0; source < SOURCES; ++source)
        set_source(slot, source, false);
    pads[slot] = Pad{};
}

} // namespace

void web_gamepad_update(int slot, const WebPadState& state)
{
    if (slot < 0 || slot >= WEB_MAX_PADS)
        return;
    if (!state.connected) {
        if (pads[slot].connected)
            release(slot);
        return;
    }
    pads[slot].connected = true;
    int buttons = state.buttons < WEB_PAD_BUTTONS ? state.buttons : WEB_PAD_BUTTONS;
    for (int b = 0; b < buttons; ++b) {
        if (b == BUTTON_LEFT_TRIGGER || b == BUTTON_RIGHT_TRIGGER)
            set_analog_source(slot, b, state.value[b]);     // digital pads give 0 or 1
        else
            set_source(slot, b, state.pressed[b]);
    }
    // The left stick; the right one (axes 2 and 3) does nothing.
    if (state.axes >= 2) {
        set_analog_source(slot, SOURCE_STICK_LEFT, -state.axis[0]);
        set_analog_source(slot, SOURCE_STICK_RIGHT, state.axis[0]);
        set_analog_source(slot, SOURCE_STICK_UP, -state.axis[1]);
        set_analog_source(slot, SOURCE_STICK_DOWN, state.axis[1]);
    }
}

void web_gamepads_release()
{
    for (int slot = 0; slot < WEB_MAX_PADS; ++slot)
        if (pads[slot].connected)
            release(slot);
}

int web_gamepad_count()
{
    int count = 0;
    for (const Pad& pad : pads)
        count += pad.connected ? 1 : 0;
    return count;
}
