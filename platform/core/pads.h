// pads.h -- gamepads as keys: the d-pad and the left stick steer, south button and trigger fire
//
// The game asks for keys by PC scan code and knows nothing of gamepads (the original had none).
// Each button, each stick direction and each trigger of a pad is a key of its own to the key
// table, with an id beside the keyboard's: the d-pad and the left stick are the arrow keys'
// codes, the south button (A on an Xbox pad) and the right trigger Ctrl's, and every other
// button and the left trigger are keys without a PC code, which only the any-key test sees; the
// right stick does nothing. So a d-pad and a stick held the same way are two keys held, as two
// keyboard keys are. Pads send no key messages.
//
// A back end numbers the sources of its host's pads (its buttons as the host numbers them, and
// sources of its own for analog triggers), tells which button or trigger each is, and hands
// over what they do; the pad in a slot that goes lets go of everything.
#pragma once

#include "platform/backend.h"

#include <cstdint>
#include <string>

constexpr int MAX_PADS = 8;
// Sources of one pad: 0 to PAD_FIRST_STICK - 1 the host's buttons, then the left stick's four
// directions, then up to PAD_SOURCES - 1 whatever else the host numbers (its triggers, say).
constexpr int PAD_SOURCES = 64;
constexpr int PAD_FIRST_STICK = 40;
constexpr int PAD_STICK_UP = PAD_FIRST_STICK + 0;
constexpr int PAD_STICK_DOWN = PAD_FIRST_STICK + 1;
constexpr int PAD_STICK_LEFT = PAD_FIRST_STICK + 2;
constexpr int PAD_STICK_RIGHT = PAD_FIRST_STICK + 3;
constexpr int PAD_FIRST_HOST_SOURCE = PAD_FIRST_STICK + 4;

// Key ids of the pads' sources: PAD_FIRST_KEY_ID + slot * PAD_SOURCES + source, above every
// keyboard key's and touch control's.
constexpr int32_t PAD_FIRST_KEY_ID = 0x10000;

// Stick and trigger positions, as parts of the whole way (1), at which a direction or the
// trigger counts as pressed, and below which it counts as let go again: 16384 and 12000 of
// 32768, so that a stick resting near the line does not chatter.
constexpr double PAD_PRESS = 16384.0 / 32768.0;
constexpr double PAD_RELEASE = 12000.0 / 32768.0;

// What a button or trigger is on the pad.
enum class PadPart : uint8_t {
    other,
    south,
    dpad_up,
    dpad_down,
    dpad_left,
    dpad_right,
    left_trigger,
    right_trigger,
    east,                  // B on an Xbox pad: the menu's back
    start,                 // the menu's open and close by default
    west,                  // X
    north,                 // Y
    back,
    guide,
    left_shoulder,
    right_shoulder,
    left_stick,            // the sticks pressed in
    right_stick,
};

// The buttons the player may choose for the pad's fire and menu (KeyBindings::pad_names), by
// their names on an Xbox pad: A B X Y, Back, Guide, Start, LB RB (the shoulders), LT RT (the
// triggers), LS RS (the sticks pressed in). The d-pad steers and is no button to choose.
// PadPart::other for a name that is none of them (in any case).
PadPart pad_button_named(const std::string& name);
// The name of a part that may be chosen, else "".
const char* pad_button_name(PadPart part);
// The pad's buttons as the player chose them (part of core_set_key_bindings): each name that is
// no button's is named in a warning and passed over.
void pads_set_bindings(const KeyBindings& keys);
// Whether part is one of role's buttons now.
bool pad_part_is(PadPart part, PadRole role);

// The scan code a part gives the game: an arrow's, Ctrl's (fire's buttons), or SCAN_ANY (any
// key only).
int16_t pad_part_code(PadPart part);

// Where a host's pads have their parts: the number of the button each is, -1 for a part that is
// no button there (a trigger that is an axis).
struct PadLayout {
    int south, dpad_up, dpad_down, dpad_left, dpad_right, left_trigger, right_trigger;
    int east = -1, start = -1;           // the menu's back and its open and close
    int west = -1, north = -1, back = -1, guide = -1;
    int left_shoulder = -1, right_shoulder = -1, left_stick = -1, right_stick = -1;
};
// The part a host's button is; PadPart::other for every button the layout does not name.
PadPart pad_part_of(const PadLayout& layout, int button);

// Each source goes to the menu first (platform/core/menu.h, core_menu_button): the d-pad and the
// stick move in it, south chooses, east goes back, the menu's buttons (Start by default) open
// and close it; what the menu takes reaches no key. While the Controls page waits for a button
// to choose, the next one pressed goes to it (menu_pad_button_chosen).
// A button of the pad in slot went down or up.
void pad_button(int slot, int source, PadPart part, bool down);
// A trigger (or any part pressed by degrees) is now at amount, 0 (rest) to 1 (all the way).
void pad_analog(int slot, int source, PadPart part, double amount);
// The left stick's position across (-1 left to 1 right) or down (-1 up to 1 down).
void pad_stick_x(int slot, double x);
void pad_stick_y(int slot, double y);
// The pad in slot lets go of every source (it went, or the game ends).
void pad_release(int slot);
// Lets every pad go.
void pads_release();
