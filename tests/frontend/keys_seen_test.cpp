// keys_seen_test.cpp -- what a recording takes from the key table, and a table fed by a script
#include "frontend/key_script.h"
#include "frontend/ticks.h"
#include "platform/backend.h"
#include "platform/core/hooks.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The key table is one for the whole process, so it is reset on both sides of a test: a key left
// down by one test would be seen by the next.
class KeyTable : public testing::Test {
protected:
    void SetUp() override
    {
        core_reset();
        headless_reset();
    }
    void TearDown() override
    {
        core_reset();
        headless_reset();
    }
};

constexpr int16_t SCAN_ALT = 56, SCAN_SPACE = 57, SCAN_F11 = 87, SCAN_F12 = 88;
constexpr int16_t SCAN_UP_ARROW = 72, SCAN_CTRL_KEY = 29;

// A key outside the five gives KEY_ANY when it is down alone, but is dropped beside one of the
// five: up with F12 gives KEY_UP without the KEY_ANY bit. The ids tell apart two keys with one
// scan code, such as both Ctrl keys.
TEST_F(KeyTable, KeysOutsideTheFiveAreTheAnyKeyAndOnlyAlone)
{
    struct Press {
        int16_t scan_code;
        int32_t key_id;
    };
    struct Case {
        const char* what;
        Press presses[3];
        int count;
        int16_t mouse_button;     // 0 for none
        uint8_t keys;
    } cases[] = {
        {"nothing down", {}, 0, 0, 0},
        {"space", {{SCAN_SPACE, 1}}, 1, 0, KEY_ANY},
        {"F11, the fullscreen key", {{SCAN_F11, 1}}, 1, 0, KEY_ANY},
        {"F12, the screenshot key", {{SCAN_F12, 1}}, 1, 0, KEY_ANY},
        {"Alt", {{SCAN_ALT, 1}}, 1, 0, KEY_ANY},
        {"a key without a scan code", {{0, 9}}, 1, 0, KEY_ANY},
        {"the right mouse button", {}, 0, 2, KEY_ANY},
        {"up with F12: the game sees up", {{SCAN_UP_ARROW, 1}, {SCAN_F12, 2}}, 2, 0, KEY_UP},
        {"both Ctrl keys", {{SCAN_CTRL_KEY, 1}, {SCAN_CTRL_KEY, 2}}, 2, 0, KEY_FIRE},
    };
    for (const Case& c : cases) {
        core_reset();
        for (int i = 0; i < c.count; ++i)
            core_key_event(c.presses[i].scan_code, c.presses[i].key_id, true);
        if (c.mouse_button != 0)
            core_mouse_button(c.mouse_button, true);
        EXPECT_EQ(keys_seen_now(), c.keys) << c.what;
    }
}

TEST_F(KeyTable, EveryScriptedKeyIsSeenByItsScanCode)
{
    for (const KeyName& key : key_names) {
        core_reset();
        core_key_event(key.scan_code, 5, true);
        // This ties the two directions together: the scan code that stands for a name in a script
        // must read back as that name's bit.
        EXPECT_EQ(keys_seen_now(), key.bit) << key.name;
    }
}

TEST_F(KeyTable, WhileAScriptPlaysTheKeyboardDoesNotReachTheGame)
{
    // kit_key_test(0) answers for any key at all, so a 0 from it shows that nothing is held. The
    // up arrow goes down first to give the switch to the script something to release.
    core_key_event(SCAN_UP_ARROW, 1, true);
    core_script_keys(true);
    EXPECT_EQ(kit_key_test(0), 0) << "turning the script on releases what was held";

    core_key_event(SCAN_SPACE, 2, true);
    core_mouse_button(3, true);
    EXPECT_EQ(kit_key_test(0), 0);

    core_script_key(SCAN_CTRL_KEY, 7, true);
    core_release_all_keys();                      // the window lost the focus
    EXPECT_EQ(kit_key_test(SCAN_CTRL_KEY), 1);
    core_script_key(SCAN_CTRL_KEY, 7, false);
    EXPECT_EQ(kit_key_test(0), 0);

    // Pressed again so that switching the script off has a key to release. The press after that
    // must do nothing, and then the keyboard counts again.
    core_script_key(SCAN_CTRL_KEY, 7, true);
    core_script_keys(false);
    EXPECT_EQ(kit_key_test(0), 0) << "turning it off releases the script's keys";
    core_script_key(SCAN_CTRL_KEY, 7, true);
    EXPECT_EQ(kit_key_test(0), 0) << "the script has no say once it is off";
    core_key_event(SCAN_SPACE, 2, true);
    EXPECT_EQ(kit_key_test(0), 1);
}

// ---------------------------------------------------------------------------------------------
// Ticks as a watcher counts them

TEST(TickCounter, TheFirstLookStartsTheLoopAndALookAfterAPresentEndsATick)
{
    // The first look only takes the starting count, 214 here, and ends no tick. From then on a
    // changed count ends a tick, and the same count seen again ends none.
    TickCounter c;
    EXPECT_EQ(tick_counter_look(c, 214), TickEvent::loop_started);
    EXPECT_EQ(tick_counter_look(c, 214), TickEvent::nothing);     // a message was waiting
    EXPECT_EQ(tick_counter_look(c, 215), TickEvent::tick_ended);
    EXPECT_EQ(c.ticks, 1);
    EXPECT_EQ(tick_counter_look(c, 215), TickEvent::nothing);
    EXPECT_EQ(tick_counter_look(c, 216), TickEvent::tick_ended);
    EXPECT_EQ(c.ticks, 2);
}

} // namespace
