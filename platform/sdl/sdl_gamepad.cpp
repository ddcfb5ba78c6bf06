// sdl_gamepad.cpp -- gamepads as keys: d-pad and left stick steer, south button and trigger fire
//
// The game asks for keys by PC scan code and knows nothing of gamepads (the original had none).
// Each button, each stick direction and each trigger is a key of its own to the key table, with
// an id of its own beside the keyboard's: the d-pad and the left stick are the arrow keys' codes
// (SCAN_UP and the others), the south button and the right trigger Ctrl's, and every other button
// and the left trigger are keys without a PC code, which only the any-key test sees. Gamepads
// send no key messages: the game takes none from them either (they go to its default window
// procedure). Controllers may come and go while the game runs; one that goes lets go of its keys.
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdint>

namespace {

// The sources of one controller, each a key. Buttons are SDL's button numbers.
constexpr int SOURCE_STICK_UP = 40;
constexpr int SOURCE_STICK_DOWN = 41;
constexpr int SOURCE_STICK_LEFT = 42;
constexpr int SOURCE_STICK_RIGHT = 43;
constexpr int SOURCE_RIGHT_TRIGGER = 44;
constexpr int SOURCE_LEFT_TRIGGER = 45;
constexpr int SOURCES = 64;
static_assert(SDL_CONTROLLER_BUTTON_MAX <= SOURCE_STICK_UP);

// Key ids above every keyboard key's (sdl_key_id gives at most SDL_NUM_SCANCODES).
constexpr int32_t FIRST_GAMEPAD_ID = 0x10000;

constexpr int MAX_PADS = 8;

struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instance = -1;
    uint64_t held = 0;                   // bit n: source n is down
};

Pad pads[MAX_PADS];

Pad* pad_of(SDL_JoystickID instance)
{
    for (Pad& pad : pads)
        if (pad.controller != nullptr && pad.instance == instance)
            return &pad;
    return nullptr;
}

int16_t scan_code_of(int source)
{
    switch (source) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SOURCE_STICK_UP:
        return SCAN_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    case SOURCE_STICK_DOWN:
        return SCAN_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SOURCE_STICK_LEFT:
        return SCAN_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
    case SOURCE_STICK_RIGHT:
        return SCAN_RIGHT;
    case SDL_CONTROLLER_BUTTON_A:
    case SOURCE_RIGHT_TRIGGER:
        return SCAN_CTRL;
    default:
        return 0;                        // any key only
    }
}

// What a source is to the menu.
MenuKey menu_role_of(int source)
{
    switch (source) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SOURCE_STICK_UP:
        return MenuKey::up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    case SOURCE_STICK_DOWN:
        return MenuKey::down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SOURCE_STICK_LEFT:
        return MenuKey::left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
    case SOURCE_STICK_RIGHT:
        return MenuKey::right;
    case SDL_CONTROLLER_BUTTON_A:
        return MenuKey::choose;
    case SDL_CONTROLLER_BUTTON_B:
        return MenuKey::back;
    case SDL_CONTROLLER_BUTTON_START:
        return MenuKey::start;
    default:
        return MenuKey::none;
    }
}

void set_source(Pad& pad, int source, bool down)
{
    if (source < 0 || source >= SOURCES)
        return;
    uint64_t bit = uint64_t{1} << source;
    if (((pad.held & bit) != 0) == down)
        return;
    pad.held ^= bit;
    // Start opens the menu; while it is open, every button is its own.
    if (core_menu_button(menu_role_of(source), down))
        return;
    int32_t slot = static_cast<int32_t>(&pad - pads);
    core_key_event(scan_code_of(source), FIRST_GAMEPAD_ID + slot * SOURCES + source, down);
}

// A trigger or one direction of a stick axis: pressed past AXIS_PRESS, let go below
// AXIS_RELEASE, so that a stick resting near the line does not chatter.
void set_axis_source(Pad& pad, int source, int32_t amount)
{
    bool held = (pad.held & (uint64_t{1} << source)) != 0;
    if (!held && amount >= AXIS_PRESS)
        set_source(pad, source, true);
    else if (held && amount < AXIS_RELEASE)
        set_source(pad, source, false);
}

void on_axis(Pad& pad, uint8_t axis, int16_t value)
{
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        set_axis_source(pad, SOURCE_STICK_LEFT, -static_cast<int32_t>(value));
        set_axis_source(pad, SOURCE_STICK_RIGHT, value);
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        set_axis_source(pad, SOURCE_STICK_UP, -static_cast<int32_t>(value));
        set_axis_source(pad, SOURCE_STICK_DOWN, value);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        set_axis_source(pad, SOURCE_RIGHT_TRIGGER, value);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        set_axis_source(pad, SOURCE_LEFT_TRIGGER, value);
        break;
    default:
        break;                           // the right stick does nothing
    }
}

void open_pad(int device_index)
{
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device_index);
    if (instance < 0 || pad_of(instance) != nullptr)
        return;                          // SDL may report a controller twice at start
    for (Pad& pad : pads) {
        if (pad.controller != nullptr)
            continue;
        pad.controller = SDL_GameControllerOpen(device_index);
        if (pad.controller == nullptr)
            return;                      // gone again, or not a controller after all
        pad.instance = instance;
        pad.held = 0;
        return;
    }
    // More than MAX_PADS at once: the rest are passed over.
}

void close_pad(Pad& pad)
{
    for (int source = 0; source < SOURCES; ++source)
        set_source(pad, source, false);
    SDL_GameControllerClose(pad.controller);
    pad = Pad{};
}

} // namespace

void gamepad_event(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        open_pad(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (Pad* pad = pad_of(e.cdevice.which))
            close_pad(*pad);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (Pad* pad = pad_of(e.cbutton.which))
            set_source(*pad, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (Pad* pad = pad_of(e.caxis.which))
            on_axis(*pad, e.caxis.axis, e.caxis.value);
        break;
    default:
        break;
    }
}

void gamepad_close_all()
{
    for (Pad& pad : pads)
        if (pad.controller != nullptr)
            close_pad(pad);
}

int gamepad_count()
{
    int count = 0;
    for (const Pad& pad : pads)
        count += pad.controller != nullptr ? 1 : 0;
    return count;
}
