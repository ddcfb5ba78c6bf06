// gamepad_flight_test.cpp -- the whole game in SDL's window on its dummy driver, flown by a gamepad
//
// A virtual controller (SDL_JoystickAttachVirtual) is plugged in once play has begun, as a
// player would plug one in, and then steers the ship with its d-pad and left stick and fires
// with its south button and its right trigger; the ship's place and the shots in flight are read
// from the game itself at every present. At the end SDL's quit closes the window and the game
// ends with status 0. The X server cannot be given a virtual controller, so this runs on the
// dummy driver, which has a window, its surface and SDL's whole event path, but no display.
#include "game/actors/actor.h"
#include "platform/backend.h"
#include "platform/core/hooks.h"
#include "platform/core/menu.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Presents before the first tick: the opening picture, the camera's first flip and the intro.
constexpr uint32_t PRESENTS_BEFORE_PLAY = 214;

struct Flight {
    int device = -1;
    SDL_Joystick* stick = nullptr;
    bool plugged = false;
    bool quit_sent = false;
    // The ship's place after each tick, and the player's shots in flight.
    std::vector<int16_t> x, y, shots;
};

Flight flight;

void button(SDL_GameControllerButton b, bool down)
{
    SDL_JoystickSetVirtualButton(flight.stick, b, down ? 1 : 0);
}

void axis(SDL_GameControllerAxis a, int16_t value)
{
    SDL_JoystickSetVirtualAxis(flight.stick, a, value);
}

// The flight plan, by tick: what the gamepad does once that tick has been shown. What is set
// here reaches the key table at the next look at the queue, so tick t + 1 sees it.
void fly(const PresentFrame&, uint32_t number, void*)
{
    if (number < PRESENTS_BEFORE_PLAY)
        return;
    uint32_t tick = number - PRESENTS_BEFORE_PLAY;
    if (tick > 0 && player != nullptr) {
        flight.x.push_back(player->x);
        flight.y.push_back(player->y);
        flight.shots.push_back(shot_count);
    }
    if (tick == 0) {
        // Plugged in while the game runs.
        flight.device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                                  SDL_CONTROLLER_AXIS_MAX,
                                                  SDL_CONTROLLER_BUTTON_MAX, 0);
        flight.stick = flight.device >= 0 ? SDL_JoystickOpen(flight.device) : nullptr;
        flight.plugged = flight.stick != nullptr;
        if (flight.plugged) {
            axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);      // triggers at rest
            axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
        }
        return;
    }
    if (!flight.plugged)
        return;
    switch (tick) {
    case 1: button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true); break;
    case 60: button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
             axis(SDL_CONTROLLER_AXIS_LEFTY, -32768); break;     // stick up
    case 120: axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
              axis(SDL_CONTROLLER_AXIS_LEFTX, 32767); break;     // stick right
    case 180: axis(SDL_CONTROLLER_AXIS_LEFTX, -32768); break;    // stick left
    case 240: axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
              button(SDL_CONTROLLER_BUTTON_A, true); break;      // fire
    case 300: button(SDL_CONTROLLER_BUTTON_A, false); break;
    case 330: axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767); break;
    case 390: axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768); break;
    case 400:
        if (!flight.quit_sent) {
            flight.quit_sent = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        break;
    default: break;
    }
}

// Most shots in flight after ticks first to last.
int16_t most_shots(int first, int last)
{
    return *std::max_element(flight.shots.begin() + (first - 1), flight.shots.begin() + last);
}

TEST(GamepadFlight, AVirtualGamepadPluggedInDuringPlayFliesAndFiresTheShip)
{
    ASSERT_EQ(chdir(SKYRAKE_DATA), 0) << SKYRAKE_DATA;
    // The dummy driver gives no window the focus, and SDL holds gamepads back without one.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    ASSERT_TRUE(core_add_present_hook(fly, nullptr));

    int status = WinMain(1, 0, "", SW_SHOWNORMAL);
    core_remove_present_hook(fly, nullptr);
    int pads_at_end = gamepad_count();
    if (flight.stick != nullptr)
        SDL_JoystickClose(flight.stick);
    if (flight.device >= 0)
        SDL_JoystickDetachVirtual(flight.device);
    backend_shutdown();

    EXPECT_EQ(status, 0);
    ASSERT_TRUE(flight.plugged) << SDL_GetError();
    EXPECT_EQ(pads_at_end, 1) << "the game took the controller plugged in during play";
    ASSERT_GE(flight.x.size(), 400u) << "the game ended early";
    auto at = [](const std::vector<int16_t>& v, int tick) { return v[tick - 1]; };

    EXPECT_GE(at(flight.y, 60) - at(flight.y, 2), 20) << "the d-pad took the ship down";
    EXPECT_LE(at(flight.y, 120) - at(flight.y, 61), -20) << "the stick took the ship up";
    int right = at(flight.x, 180) - at(flight.x, 121);
    int left = at(flight.x, 240) - at(flight.x, 181);
    EXPECT_GE(right - left, 60) << "the stick pushed the ship ahead (x +" << right
                                << ") and held it back (x +" << left << ")";

    EXPECT_EQ(most_shots(1, 240), 0) << "no shot before the first press";
    EXPECT_GT(most_shots(242, 300), 0) << "the south button fires";
    EXPECT_EQ(most_shots(320, 330), 0) << "both let go: the last shots have left";
    EXPECT_GT(most_shots(332, 390), 0) << "the right trigger fires";
}

// --- the pad alone, from the first start to Quit ---------------------------------------------

struct PadOnly {
    int device = -1;
    SDL_Joystick* stick = nullptr;
    std::string card;                // the first start's card as it was shown
    bool card_ended = false;         // a button ended it
    int16_t most_shots = 0;          // in play, fired with the pad
    int menu_step = -1;              // the next of menu_steps, once the menu is open
    int quit_item = -1;              // the item chosen at the last press of A
    bool quit_sent = false;          // a fallback SDL_QUIT, were the menu's Quit to fail
};

PadOnly pad_only;

// In the menu the game is held and presents nothing: each event of the pad's brings the next
// press or release, as a player's thumb would, until Quit is chosen.
struct MenuStep {
    SDL_GameControllerButton button;
    bool down;
};
constexpr MenuStep menu_steps[] = {
    {SDL_CONTROLLER_BUTTON_START, false},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, true},       // from Resume round to Quit
    {SDL_CONTROLLER_BUTTON_DPAD_UP, false},
    {SDL_CONTROLLER_BUTTON_A, true},
    {SDL_CONTROLLER_BUTTON_A, false},
};
constexpr int MENU_STEPS = sizeof menu_steps / sizeof menu_steps[0];

int next_menu_step(void*, SDL_Event* e)
{
    if (e->type != SDL_CONTROLLERBUTTONDOWN && e->type != SDL_CONTROLLERBUTTONUP)
        return 1;
    if (pad_only.menu_step < 0 || pad_only.menu_step >= MENU_STEPS)
        return 1;
    const MenuStep& step = menu_steps[pad_only.menu_step++];
    if (step.button == SDL_CONTROLLER_BUTTON_A && step.down)
        pad_only.quit_item = menu_state().open ? menu_state().item : -1;
    SDL_JoystickSetVirtualButton(pad_only.stick, step.button, step.down ? 1 : 0);
    return 1;
}

void pad_press(SDL_GameControllerButton b, bool down)
{
    SDL_JoystickSetVirtualButton(pad_only.stick, b, down ? 1 : 0);
}

void play_with_the_pad(const PresentFrame&, uint32_t number, void*)
{
    if (pad_only.stick == nullptr)
        return;
    if (number == 20 && menu_first_card_shown()) {
        pad_only.card = menu_overlay_text();
        pad_press(SDL_CONTROLLER_BUTTON_B, true);          // any button ends the card
    }
    if (number == 21)
        pad_press(SDL_CONTROLLER_BUTTON_B, false);
    if (number == 40)
        pad_only.card_ended = !menu_first_card_shown();
    if (number < PRESENTS_BEFORE_PLAY)
        return;
    const uint32_t tick = number - PRESENTS_BEFORE_PLAY;
    pad_only.most_shots = std::max(pad_only.most_shots, shot_count);
    if (tick == 10)
        pad_press(SDL_CONTROLLER_BUTTON_A, true);          // fire
    if (tick == 60)
        pad_press(SDL_CONTROLLER_BUTTON_A, false);
    if (tick == 90) {
        pad_only.menu_step = 0;
        pad_press(SDL_CONTROLLER_BUTTON_START, true);      // the menu
    }
    // The menu never came or its Quit did nothing: the game is ended so that the test fails
    // rather than hangs.
    if (tick == 2000 && !pad_only.quit_sent) {
        pad_only.quit_sent = true;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

TEST(GamepadFlight, ThePadAloneTakesTheGameFromTheFirstStartToQuit)
{
    ASSERT_EQ(chdir(SKYRAKE_DATA), 0) << SKYRAKE_DATA;
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0)
        << SDL_GetError();
    // Plugged in before the game starts, as a handheld's own pad is.
    pad_only.device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                                SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(pad_only.device, 0) << SDL_GetError();
    pad_only.stick = SDL_JoystickOpen(pad_only.device);
    ASSERT_NE(pad_only.stick, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualAxis(pad_only.stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(pad_only.stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    // A first start: the card over the opening picture.
    menu_show_first_card();
    SDL_AddEventWatch(next_menu_step, nullptr);
    ASSERT_TRUE(core_add_present_hook(play_with_the_pad, nullptr));

    const int status = WinMain(1, 0, "", SW_SHOWNORMAL);
    core_remove_present_hook(play_with_the_pad, nullptr);
    SDL_DelEventWatch(next_menu_step, nullptr);
    SDL_JoystickClose(pad_only.stick);
    SDL_JoystickDetachVirtual(pad_only.device);
    backend_shutdown();

    EXPECT_NE(pad_only.card.find("Gamepad: d-pad or stick, A fires"), std::string::npos)
        << pad_only.card;
    EXPECT_NE(pad_only.card.find("pad Start: the menu"), std::string::npos) << pad_only.card;
    EXPECT_TRUE(pad_only.card_ended) << "a button of the pad ends the first start's card";
    EXPECT_GT(pad_only.most_shots, 0) << "A fires";
    EXPECT_EQ(pad_only.menu_step, MENU_STEPS) << "Start opened the menu, and each press was met";
    EXPECT_EQ(pad_only.quit_item, MAIN_QUIT) << "A chose Quit";
    EXPECT_FALSE(pad_only.quit_sent) << "the menu's Quit ended the game";
    EXPECT_EQ(status, 0);
}

} // namespace
