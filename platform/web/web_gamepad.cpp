// web_gamepad.cpp -- the page's gamepads: which are connected, and what each button is
//
// The browser's Gamepad API gives each pad's buttons and axes when asked; the back end samples
// them each time the game looks at its messages and hands the changes over here. What each
// button, stick and trigger is to the game is every back end's (platform/core/pads.h); here
// the standard mapping's buttons are told apart. In it the triggers are buttons 6 and 7 with a
// value from 0 to 1 and the sticks are axes from -1 to 1, up and left negative; the buttons'
// numbers are their sources.
#include "platform/core/pads.h"
#include "platform/web/web_backend.h"

#include <cstdint>

namespace {

// The standard mapping: 0 A, 1 B, 2 X, 3 Y, 4 LB, 5 RB, 6 LT, 7 RT, 8 Back, 9 Start, 10 LS,
// 11 RS, 12 to 15 the d-pad, 16 Guide.
constexpr PadLayout LAYOUT = {0, 12, 13, 14, 15, 6, 7, 1, 9, 2, 3, 8, 16, 4, 5, 10, 11};

bool connected[MAX_PADS];

void release(int slot)
{
    pad_release(slot);
    connected[slot] = false;
}

} // namespace

void web_gamepad_update(int slot, const WebPadState& state)
{
    if (slot < 0 || slot >= MAX_PADS)
        return;
    if (!state.connected) {
        if (connected[slot])
            release(slot);
        return;
    }
    connected[slot] = true;
    int buttons = state.buttons < WEB_PAD_BUTTONS ? state.buttons : WEB_PAD_BUTTONS;
    for (int b = 0; b < buttons; ++b) {
        PadPart part = pad_part_of(LAYOUT, b);
        if (part == PadPart::left_trigger || part == PadPart::right_trigger)
            pad_analog(slot, b, part, state.value[b]);      // digital pads give 0 or 1
        else
            pad_button(slot, b, part, state.pressed[b]);
    }
    // The left stick; the right one (axes 2 and 3) does nothing.
    if (state.axes >= 2) {
        pad_stick_x(slot, state.axis[0]);
        pad_stick_y(slot, state.axis[1]);
    }
}

void web_gamepads_release()
{
    for (int slot = 0; slot < MAX_PADS; ++slot)
        if (connected[slot])
            release(slot);
}

int web_gamepad_count()
{
    int count = 0;
    for (bool on : connected)
        count += on ? 1 : 0;
    return count;
}
