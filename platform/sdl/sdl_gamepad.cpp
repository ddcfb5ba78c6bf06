// sdl_gamepad.cpp -- SDL's game controllers: which comes and goes, and what each button is
//
// What a pad's buttons, sticks and triggers are to the game is every back end's
// (platform/core/pads.h). Here controllers are opened as SDL reports them, each in a slot of its
// own, and SDL's buttons and axes are told apart: its button numbers are the sources of the
// buttons, and its triggers, which are axes, take sources of their own. Controllers may come and
// go while the game runs; one that goes lets go of its keys.
#include "platform/core/pads.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdint>

namespace {

// The triggers' sources, after the stick's.
constexpr int SOURCE_RIGHT_TRIGGER = PAD_FIRST_HOST_SOURCE + 0;
constexpr int SOURCE_LEFT_TRIGGER = PAD_FIRST_HOST_SOURCE + 1;
static_assert(SDL_CONTROLLER_BUTTON_MAX <= PAD_FIRST_STICK);

// SDL's buttons; its triggers are axes.
constexpr PadLayout LAYOUT = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    -1,
    -1,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};

// SDL gives axes from -32768 to 32767 (triggers 0 to 32767).
constexpr double AXIS_WHOLE_WAY = 32768.0;

struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instance = -1;
};

Pad pads[MAX_PADS];

int slot_of(SDL_JoystickID instance)
{
    for (int slot = 0; slot < MAX_PADS; ++slot)
        if (pads[slot].controller != nullptr && pads[slot].instance == instance)
            return slot;
    return -1;
}

void on_axis(int slot, uint8_t axis, int16_t value)
{
    const double amount = value / AXIS_WHOLE_WAY;
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        pad_stick_x(slot, amount);
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        pad_stick_y(slot, amount);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        pad_analog(slot, SOURCE_RIGHT_TRIGGER, PadPart::right_trigger, amount);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        pad_analog(slot, SOURCE_LEFT_TRIGGER, PadPart::left_trigger, amount);
        break;
    default:
        break;                           // the right stick does nothing
    }
}

void open_pad(int device_index)
{
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device_index);
    if (instance < 0 || slot_of(instance) >= 0)
        return;                          // SDL may report a controller twice at start
    for (int slot = 0; slot < MAX_PADS; ++slot) {
        Pad& pad = pads[slot];
        if (pad.controller != nullptr)
            continue;
        pad.controller = SDL_GameControllerOpen(device_index);
        if (pad.controller == nullptr)
            return;                      // gone again, or not a controller after all
        pad.instance = instance;
        return;
    }
    // More than MAX_PADS at once: the rest are passed over.
}

void close_pad(int slot)
{
    pad_release(slot);
    SDL_GameControllerClose(pads[slot].controller);
    pads[slot] = Pad{};
}

} // namespace

void gamepad_event(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        open_pad(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (int slot = slot_of(e.cdevice.which); slot >= 0)
            close_pad(slot);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (int slot = slot_of(e.cbutton.which); slot >= 0)
            pad_button(slot, e.cbutton.button, pad_part_of(LAYOUT, e.cbutton.button),
                       e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (int slot = slot_of(e.caxis.which); slot >= 0)
            on_axis(slot, e.caxis.axis, e.caxis.value);
        break;
    default:
        break;
    }
}

void gamepad_close_all()
{
    for (int slot = 0; slot < MAX_PADS; ++slot)
        if (pads[slot].controller != nullptr)
            close_pad(slot);
}

int gamepad_count()
{
    int count = 0;
    for (const Pad& pad : pads)
        count += pad.controller != nullptr ? 1 : 0;
    return count;
}
