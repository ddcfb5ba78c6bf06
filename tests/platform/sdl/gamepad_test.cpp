// gamepad_test.cpp -- gamepads through SDL's game controller API, as the game's keys
#include "tests/common/game_keys.h"
#include "tests/platform/sdl/sdl_fixture.h"

#include "platform/core/menu.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A virtual controller with every button and axis of SDL's standard gamepad, for which SDL
// makes the mapping itself.
class SdlGamepad : public SdlWindow {
protected:
    // A raw trigger runs over the whole signed range, so 0 would be a trigger pulled half way.
    // Anything that lets go of one has to return it here and not to 0.
    static constexpr int16_t REST_TRIGGER = -32768;
    int device = -1;
    // The test's own handle, through which it moves the buttons and axes. Null means that nothing
    // is plugged in.
    SDL_Joystick* stick = nullptr;

    void SetUp() override
    {
        // The dummy driver gives no window the focus; SDL would then hold gamepads back.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SdlWindow::SetUp();
        // A fatal failure inside plug() leaves only plug(), so the macro is needed to end the
        // set-up as well.
        ASSERT_NO_FATAL_FAILURE(plug());
    }
    void TearDown() override
    {
        // Goes before the base class takes the window down, as unplugging still needs SDL and a
        // drain(). It runs after a failed set-up too.
        unplug();
        SdlWindow::TearDown();
    }
    void plug()
    {
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(device);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
        // A trigger at rest is at the low end of its raw axis.
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, REST_TRIGGER);
        // Both triggers are put at rest before the first drain(), so that the game does not meet a
        // controller with its triggers half pulled.
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, REST_TRIGGER);
        drain();
        ASSERT_EQ(gamepad_count(), 1) << "the game took the controller that came in";
    }
    void unplug()
    {
        // Lets a test unplug the controller itself without the TearDown() after it closing the
        // same handle twice.
        if (stick == nullptr)
            return;
        SDL_JoystickClose(stick);
        stick = nullptr;
        SDL_JoystickDetachVirtual(device);
        // The removal reaches the game as an event, so it has to be collected before the test can
        // ask what is still held.
        drain();
    }
    void button(SDL_GameControllerButton b, bool down)
    {
        // This only stores the new state. SDL turns it into an event at its next update, which the
        // drain() below brings about; without it keys() would still show the old state.
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0), 0) << SDL_GetError();
        drain();
    }
    void axis(SDL_GameControllerAxis a, int16_t value)
    {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, a, value), 0) << SDL_GetError();
        drain();
    }
    // The words stand in a fixed order with "any" last, so tests can compare the whole string.
    // Empty means that nothing is held.
    static std::string keys() { return held_game_keys(); }
};

TEST_F(SdlGamepad, ButtonsSticksAndTriggersAreTheGamesKeys)
{
    struct Case {
        const char* name;
        // Chooses which of the next two fields counts; the other is left empty in the table.
        // `value` is for axes only.
        bool is_button;
        SDL_GameControllerButton b;
        SDL_GameControllerAxis a;
        int16_t value;
        const char* held;
        // Where the axis goes when let go: 0 for the sticks, REST_TRIGGER for the triggers, which
        // the table has to name itself.
        int16_t rest = 0;
    } cases[] = {
        {"d-pad up", true, SDL_CONTROLLER_BUTTON_DPAD_UP, {}, 0, "up any"},
        {"d-pad down", true, SDL_CONTROLLER_BUTTON_DPAD_DOWN, {}, 0, "down any"},
        {"d-pad left", true, SDL_CONTROLLER_BUTTON_DPAD_LEFT, {}, 0, "left any"},
        {"d-pad right", true, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {}, 0, "right any"},
        {"south button", true, SDL_CONTROLLER_BUTTON_A, {}, 0, "ctrl any"},
        {"east button", true, SDL_CONTROLLER_BUTTON_B, {}, 0, "any"},
        {"left shoulder", true, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}, 0, "any"},
        {"stick left", false, {}, SDL_CONTROLLER_AXIS_LEFTX, -32768, "left any"},
        {"stick right", false, {}, SDL_CONTROLLER_AXIS_LEFTX, 30000, "right any"},
        {"stick up", false, {}, SDL_CONTROLLER_AXIS_LEFTY, -30000, "up any"},
        {"stick down", false, {}, SDL_CONTROLLER_AXIS_LEFTY, 32767, "down any"},
        {"stick barely moved", false, {}, SDL_CONTROLLER_AXIS_LEFTX, 9000, ""},
        {"right trigger", false, {}, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "ctrl any",
         REST_TRIGGER},
        {"right trigger half way", false, {}, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8000, "ctrl any",
         REST_TRIGGER},
        {"right trigger a little", false, {}, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -16000, "",
         REST_TRIGGER},
        {"left trigger", false, {}, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "any", REST_TRIGGER},
        {"right stick", false, {}, SDL_CONTROLLER_AXIS_RIGHTX, 32767, ""},
    };
    // The trigger values are raw, and SDL maps them onto 0 to 32767. Raw 8000 becomes about 20384
    // and fires, raw -16000 about 8384 and does not.
    for (const Case& c : cases) {
        if (c.is_button)
            button(c.b, true);
        else
            axis(c.a, c.value);
        EXPECT_EQ(keys(), c.held) << c.name;
        EXPECT_TRUE(drain().empty()) << c.name << ": no key messages";
        // Each case lets go before the next one, whose string would otherwise hold this key as
        // well.
        if (c.is_button)
            button(c.b, false);
        else
            axis(c.a, c.rest);
        EXPECT_EQ(keys(), "") << c.name << " let go";
    }
}

// Start is the menu's button, and while the menu is open every button is the menu's. The events
// are only collected here: a look at the queue would hold the game while the menu is open.
TEST_F(SdlGamepad, StartOpensTheMenuInWhichTheButtonsMoveChooseAndGoBack)
{
    // Press and release are collected one by one. SDL looks only at the state it finds when it
    // updates, so setting both before one collection would show no press at all.
    auto press = [&](SDL_GameControllerButton b) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, b, 1), 0) << SDL_GetError();
        sdl_collect_events();
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, b, 0), 0) << SDL_GetError();
        sdl_collect_events();
    };
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(menu_state().open);
    EXPECT_EQ(keys(), "") << "Start is no key of the game's";
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(menu_state().item, MAIN_CONTROLS);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(menu_state().page, MenuPage::controls);
    // The first B goes back from the Controls page to the main one, the second closes the menu.
    press(SDL_CONTROLLER_BUTTON_B);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(menu_state().open);
    EXPECT_EQ(keys(), "") << "the menu's buttons never reached the game";
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(menu_state().open);
    // Held down this time, since a press with its release would leave nothing for keys() to show.
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1), 0);
    sdl_collect_events();
    EXPECT_EQ(keys(), "any") << "out of the menu, B is any key as before";
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 0), 0);
    sdl_collect_events();
}

// What the menu gave its saver of the pad's buttons, each time.
std::vector<std::string> pad_saves;
// Adds one entry for each call, with the changed roles only, in the order of their numbers. Y
// moving from fire to the menu gives "fire=A, RT;menu=Start, X, Y;", and a role saved without
// names gives "fire=;".
void record_pad_save(const KeyBindings& keys, const bool (&changed)[PAD_ROLE_COUNT])
{
    std::string save;
    for (int r = 0; r < PAD_ROLE_COUNT; ++r)
        if (changed[r])
            save += std::string(PAD_ROLE_WORDS[r]) + "=" + keys.pad_names[r] + ";";
    pad_saves.push_back(save);
}

// The Controls page binds the pad's fire and menu buttons with the pad alone: the next button
// pressed joins the list (and leaves the other's), one on it leaves it, the menu's last stays.
TEST_F(SdlGamepad, TheControlsPageBindsThePadsButtonsWithThePadAlone)
{
    auto press = [&](SDL_GameControllerButton b) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, b, 1), 0) << SDL_GetError();
        sdl_collect_events();
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, b, 0), 0) << SDL_GetError();
        sdl_collect_events();
    };
    pad_saves.clear();
    // Starts from the default bindings and passes record_pad_save as the only callback.
    menu_set_keys(KeyBindings{}, nullptr, record_pad_save);
    // The Controls page, and down to an item of the pad's.
    auto to_item = [&](int item) {
        // Goes down only, so getting from the menu's item back to fire's relies on the list
        // starting again at the top. The count ends the walk if the item cannot be reached.
        for (int i = 0; i < CONTROLS_ITEMS && menu_state().item != item; ++i)
            press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        ASSERT_EQ(menu_state().item, item) << menu_overlay_text();
    };
    press(SDL_CONTROLLER_BUTTON_START);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(menu_state().page, MenuPage::controls);
    to_item(CONTROLS_PAD_FIRE);
    EXPECT_EQ(menu_item_text(CONTROLS_PAD_FIRE), "Pad fire: A, RT") << "the defaults shown";
    EXPECT_EQ(menu_item_text(CONTROLS_PAD_MENU), "Pad menu: Start");

    struct Step {
        const char* name;
        int item;
        SDL_GameControllerButton button;
        // Each step starts from the lists the one before it left, so the rows depend on their
        // order: Y can leave the menu's list only because an earlier row put it there.
        const char* fire;            // the lists after it
        const char* menu;
        const char* saved;           // what was saved ("" nothing)
    } steps[] = {
        {"Y joins fire", CONTROLS_PAD_FIRE, SDL_CONTROLLER_BUTTON_Y, "A, RT, Y", "Start",
         "fire=A, RT, Y;"},
        {"X joins the menu", CONTROLS_PAD_MENU, SDL_CONTROLLER_BUTTON_X, "A, RT, Y", "Start, X",
         "menu=Start, X;"},
        {"Y leaves fire for the menu", CONTROLS_PAD_MENU, SDL_CONTROLLER_BUTTON_Y, "A, RT",
         "Start, X, Y", "fire=A, RT;menu=Start, X, Y;"},
        {"A on fire's list leaves it", CONTROLS_PAD_FIRE, SDL_CONTROLLER_BUTTON_A, "RT",
         "Start, X, Y", "fire=RT;"},
        {"Start leaves the menu", CONTROLS_PAD_MENU, SDL_CONTROLLER_BUTTON_START, "RT", "X, Y",
         "menu=X, Y;"},
        {"Y leaves the menu", CONTROLS_PAD_MENU, SDL_CONTROLLER_BUTTON_Y, "RT", "X", "menu=X;"},
        {"the menu's last stays", CONTROLS_PAD_MENU, SDL_CONTROLLER_BUTTON_X, "RT", "X", ""},
        {"nor goes to fire", CONTROLS_PAD_FIRE, SDL_CONTROLLER_BUTTON_X, "RT", "X", ""},
        {"the right shoulder fires", CONTROLS_PAD_FIRE, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
         "RT, RB", "X", "fire=RT, RB;"},
    };
    for (const Step& s : steps) {
        pad_saves.clear();
        to_item(s.item);
        // This A chooses the item, and only the next press is taken as the button to bind. That is
        // how A can itself be taken off fire's list, and why it still chooses afterwards.
        press(SDL_CONTROLLER_BUTTON_A);
        EXPECT_TRUE(menu_waits_for_pad_button()) << s.name;
        EXPECT_NE(menu_overlay_text().find("Press a pad button"), std::string::npos) << s.name;
        // The d-pad is no button to choose: it waits on.
        press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        EXPECT_TRUE(menu_waits_for_pad_button()) << s.name;
        press(s.button);
        EXPECT_FALSE(menu_waits_for_pad_button()) << s.name;
        EXPECT_EQ(menu_state().item, s.item) << s.name;
        EXPECT_EQ(menu_item_text(CONTROLS_PAD_FIRE), std::string("Pad fire: ") + s.fire) << s.name;
        EXPECT_EQ(menu_item_text(CONTROLS_PAD_MENU), std::string("Pad menu: ") + s.menu) << s.name;
        // One save for each change, even when a button moves and both lists change at once. A
        // button that was refused causes none.
        EXPECT_EQ(pad_saves.size(), *s.saved != '\0' ? 1u : 0u) << s.name;
        // The check above does not stop the test, so an empty list must not be indexed.
        if (!pad_saves.empty()) {
            EXPECT_EQ(pad_saves[0], s.saved) << s.name;
        }
    }
    // Out of the menu with B, B: the new buttons do what they were chosen for.
    press(SDL_CONTROLLER_BUTTON_B);
    press(SDL_CONTROLLER_BUTTON_B);
    ASSERT_FALSE(menu_state().open);
    // button() may be used again here: its drain() looks at the queue, which would hold the game
    // while the menu is open.
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    EXPECT_EQ(keys(), "ctrl any") << "RB fires";
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(keys(), "any") << "A fires no more";
    button(SDL_CONTROLLER_BUTTON_A, false);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(menu_state().open) << "Start opens the menu no more";
    press(SDL_CONTROLLER_BUTTON_X);
    ASSERT_TRUE(menu_state().open) << "X opens the menu";
    // Defaults: every list as it was, and all saved.
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_A);
    to_item(CONTROLS_DEFAULTS);
    // Cleared after the walk to the item, so that the one entry expected comes from Defaults
    // itself.
    pad_saves.clear();
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(menu_item_text(CONTROLS_PAD_FIRE), "Pad fire: A, RT");
    EXPECT_EQ(menu_item_text(CONTROLS_PAD_MENU), "Pad menu: Start");
    ASSERT_EQ(pad_saves.size(), 1u);
    EXPECT_EQ(pad_saves[0], "fire=;menu=;") << "both lines go, so that the defaults stand";
    // Start closes it again, a key of the keyboard gives up waiting for a button.
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(menu_state().open);
}

TEST_F(SdlGamepad, DpadAndStickAreTwoKeysAndTheStickDoesNotChatter)
{
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    // The pad and the stick hold "up" each for itself, so letting go of one must not release the
    // other.
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    EXPECT_EQ(keys(), "up any") << "the stick still holds up";
    // Pressing and letting go have different limits, so a stick trembling near one of them does
    // not flicker. The press comes above 14000 and the release between 14000 and 11000, so -14000
    // keeps whatever state it finds: held on the way back, let go on the way out.
    axis(SDL_CONTROLLER_AXIS_LEFTY, -14000);
    EXPECT_EQ(keys(), "up any") << "between the two lines: still pressed";
    axis(SDL_CONTROLLER_AXIS_LEFTY, -11000);
    EXPECT_EQ(keys(), "") << "below the release line";
    axis(SDL_CONTROLLER_AXIS_LEFTY, -14000);
    EXPECT_EQ(keys(), "") << "between the two lines: still let go";
    axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    // One jump with no value near the middle in between, so the same event has to release right
    // and press left.
    axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    EXPECT_EQ(keys(), "left any") << "straight across: right let go, left pressed";
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
}

TEST_F(SdlGamepad, ControllersComeAndGoWhileTheGameRuns)
{
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);     // the raw axis: -32768 is at rest
    ASSERT_EQ(keys(), "right ctrl any");
    // Pulled out with a button and a trigger still held. No release comes from the test, so the
    // game has to let go by itself.
    unplug();
    EXPECT_EQ(gamepad_count(), 0);
    EXPECT_EQ(keys(), "") << "an unplugged controller holds nothing";

    // Attaches a new virtual device with a new handle; the old ones were given up in unplug().
    ASSERT_NO_FATAL_FAILURE(plug());
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(keys(), "ctrl any") << "plugged in again, it plays again";
    button(SDL_CONTROLLER_BUTTON_A, false);

    // A keyboard key and a gamepad button held together: each comes up on its own.
    push_key(SDL_SCANCODE_UP, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    EXPECT_EQ(keys(), "up any") << "the arrow key is still down";
    // push_key() does not collect by itself, so the drain() after it is needed. The press above
    // was collected by the drain() inside button().
    push_key(SDL_SCANCODE_UP, false);
    drain();
    EXPECT_EQ(keys(), "");
}

TEST_F(SdlGamepad, LosingTheFocusLetsGoOfTheGamepadToo)
{
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    ASSERT_EQ(keys(), "left any");
    // The event is pushed by hand, as no real focus change happens on the dummy driver.
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    drain();
    EXPECT_EQ(keys(), "");
    // The button was down all through the loss of focus, so it has to come up first: setting it
    // down again without that would change nothing and give no event.
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(keys(), "left any") << "pressed again, it counts again";
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
}

} // namespace
