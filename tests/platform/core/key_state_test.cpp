// key_state_test.cpp -- the window's keyboard state: keys held by identity, asked by scan code,
// and the script that plays the keys of a recorded game
#include "tests/common/platform_support.h"

#include "platform/backend.h"
#include "platform/core/core.h"
#include "platform/core/hooks.h"
#include "platform/platform.h"

#include <cstdint>

namespace {

using KeyState = FreshPlatform;

TEST_F(KeyState, KeyTestCountsEveryPhysicalKeyOfACode)
{
    struct Step { const char* what; int16_t scan; int32_t id; bool down; int16_t ctrl, any; } steps[] = {
        {"left Ctrl down", 29, 101, true, 1, 1},
        {"right Ctrl down too", 29, 102, true, 1, 1},
        {"left Ctrl up, right still held", 29, 101, false, 1, 1},
        {"a repeat of the right one", 29, 102, true, 1, 1},
        {"right Ctrl up", 29, 102, false, 0, 0},
        {"a key without a scan code", 0, 200, true, 0, 1},
        {"it goes up", 0, 200, false, 0, 0},
        {"an up never seen going down", 72, 300, false, 0, 0},
    };
    for (const Step& s : steps) {
        core_key_event(s.scan, s.id, s.down);
        EXPECT_EQ(kit_key_test(29), s.ctrl) << s.what;
        EXPECT_EQ(kit_key_test(0), s.any) << s.what;
    }
    core_key_event(72, 1, true);
    EXPECT_EQ(kit_key_test(72), 1);
    EXPECT_EQ(kit_key_test(80), 0);
}

TEST_F(KeyState, AnyKeyCountsTheRightAndMiddleButtonsButNotTheLeft)
{
    struct Case { const char* what; int16_t button; int16_t any; } cases[] = {
        {"left", 1, 0}, {"right", 2, 1}, {"middle", 3, 1},
    };
    for (const Case& c : cases) {
        core_mouse_button(c.button, true);
        EXPECT_EQ(kit_key_test(0), c.any) << c.what;
        EXPECT_EQ(kit_key_test(29), 0) << c.what;
        core_mouse_button(c.button, false);
        EXPECT_EQ(kit_key_test(0), 0) << c.what;
    }
}

TEST_F(KeyState, LosingTheFocusReleasesEverything)
{
    core_key_event(75, 1, true);
    core_key_event(29, 2, true);
    core_mouse_button(2, true);
    core_release_all_keys();
    EXPECT_EQ(kit_key_test(75), 0);
    EXPECT_EQ(kit_key_test(29), 0);
    EXPECT_EQ(kit_key_test(0), 0);
    core_key_event(75, 1, false);                    // the late key up changes nothing
    core_key_event(75, 1, true);
    EXPECT_EQ(kit_key_test(75), 1);
}

TEST_F(KeyState, AKeyDownAgainWithAnotherCodeHoldsTheNewCodeOnly)
{
    // A bound key's code can change between its down and its repeat (the settings read again):
    // the table holds one key, under the code last reported.
    core_key_event(72, 7, true);
    core_key_event(29, 7, true);
    EXPECT_EQ(kit_key_test(72), 0);
    EXPECT_EQ(kit_key_test(29), 1);
    core_key_event(29, 7, false);
    EXPECT_EQ(kit_key_test(0), 0) << "one key, and it went up";
}

TEST_F(KeyState, KeyIdZeroIsNoKey)
{
    core_key_event(72, 0, true);
    EXPECT_EQ(kit_key_test(72), 0);
    EXPECT_EQ(kit_key_test(0), 0);
}

TEST_F(KeyState, MoreKeysThanAKeyboardHoldsAreCountedUpToTheRoom)
{
    // Far more keys down than any keyboard reports: those past the room are passed over, and
    // every key held still goes up.
    for (int32_t id = 1; id <= 200; ++id)
        core_key_event(id == 200 ? SCAN_UP : SCAN_ANY, id, true);
    EXPECT_EQ(kit_key_test(SCAN_UP), 0) << "the 200th key found no room";
    for (int32_t id = 1; id <= 200; ++id)
        core_key_event(SCAN_ANY, id, false);
    EXPECT_EQ(kit_key_test(0), 0);
    core_key_event(SCAN_UP, 200, true);
    EXPECT_EQ(kit_key_test(SCAN_UP), 1) << "room again once the others went up";
}

TEST_F(KeyState, WhileAScriptPlaysTheKeysTheBackEndIsPassedOver)
{
    core_key_event(SCAN_LEFT, 1, true);
    core_mouse_button(2, true);
    core_script_keys(true);
    EXPECT_TRUE(core_keys_scripted());
    EXPECT_EQ(kit_key_test(0), 0) << "taking the script lets go of what the player held";

    struct Step { const char* what; bool scripted; int16_t scan; bool down; int16_t up, any; } steps[] = {
        {"the player's key goes unheard", false, SCAN_UP, true, 0, 0},
        {"the script's key is held", true, SCAN_UP, true, 1, 1},
        {"the player's up does not let it go", false, SCAN_UP, false, 1, 1},
        {"the script lets it go", true, SCAN_UP, false, 0, 0},
    };
    for (const Step& s : steps) {
        if (s.scripted)
            core_script_key(s.scan, 10, s.down);
        else
            core_key_event(s.scan, 10, s.down);
        EXPECT_EQ(kit_key_test(SCAN_UP), s.up) << s.what;
        EXPECT_EQ(kit_key_test(0), s.any) << s.what;
    }
    core_mouse_button(3, true);
    core_script_key(SCAN_CTRL, 11, true);
    core_release_all_keys();
    EXPECT_EQ(kit_key_test(SCAN_CTRL), 1) << "the player's focus does not release the script's keys";
    EXPECT_EQ(kit_key_test(0), 1);

    core_script_keys(false);
    EXPECT_FALSE(core_keys_scripted());
    EXPECT_EQ(kit_key_test(0), 0) << "the script's keys go with it";
    core_script_key(SCAN_CTRL, 11, true);
    EXPECT_EQ(kit_key_test(SCAN_CTRL), 0) << "no script, no scripted keys";
    core_key_event(SCAN_CTRL, 11, true);
    EXPECT_EQ(kit_key_test(SCAN_CTRL), 1) << "the player's keys count again";
}

// What a back end hears while a picture is shown (the window collects its events there, so
// that its own keys act at once) or while the game waits: it reaches the game's key tests at the
// next look at the queue, never in the middle of a tick.
struct Heard {
    const char* what;
    void (*before)();                  // outside any present: the state the step starts from
    void (*during)();                  // inside the present (or the game's wait)
    int16_t scan;                      // the code looked at
    int16_t after_present, after_look;
};

const Heard heard_cases[] = {
    {"a key down", [] {}, [] { core_key_event(SCAN_UP, 1, true); }, SCAN_UP, 0, 1},
    {"a key up", [] { core_key_event(SCAN_UP, 1, true); },
     [] { core_key_event(SCAN_UP, 1, false); }, SCAN_UP, 1, 0},
    {"a tap no tick sees", [] {},
     [] { core_key_event(SCAN_CTRL, 2, true); core_key_event(SCAN_CTRL, 2, false); }, SCAN_CTRL,
     0, 0},
    {"the focus lost", [] { core_key_event(SCAN_LEFT, 3, true); },
     [] { core_release_all_keys(); }, SCAN_LEFT, 1, 0},
    {"the right button", [] {}, [] { core_mouse_button(2, true); }, 0, 0, 1},
};

const Heard* heard_now = nullptr;

void heard_during(const HeadlessFrame&, void*)
{
    heard_now->during();
}

TEST_F(KeyState, KeysHeardDuringAPresentOrAWaitReachTheGameAtItsNextLook)
{
    static const PALETTEENTRY colours[256] = {};
    static const uint8_t pixel = 0;
    const PresentFrame frame{&pixel, 1, 1, 1, colours, 0, 0, 0, 0};
    headless_on_present(heard_during, nullptr);
    for (const Heard& c : heard_cases) {
        SCOPED_TRACE(c.what);
        core_release_all_keys();
        PeekMessage(nullptr, 0, 0, 0, PM_NOREMOVE);
        c.before();
        heard_now = &c;
        core_presented(frame);
        EXPECT_EQ(kit_key_test(c.scan), c.after_present) << "at the present's end";
        PeekMessage(nullptr, 0, 0, 0, PM_NOREMOVE);
        EXPECT_EQ(kit_key_test(c.scan), c.after_look) << "after the next look";

        // The same heard while the game waits, holds nested inside.
        core_release_all_keys();
        PeekMessage(nullptr, 0, 0, 0, PM_NOREMOVE);
        c.before();
        core_hold_key_reports(true);
        core_hold_key_reports(true);
        c.during();
        core_hold_key_reports(false);
        EXPECT_EQ(kit_key_test(c.scan), c.after_present) << "inside the outer hold";
        core_hold_key_reports(false);
        EXPECT_EQ(kit_key_test(c.scan), c.after_present) << "after the hold, before a look";
        PeekMessage(nullptr, 0, 0, 0, PM_NOREMOVE);
        EXPECT_EQ(kit_key_test(c.scan), c.after_look) << "after the look that ends the wait";
    }
    headless_on_present(nullptr, nullptr);
}

} // namespace
