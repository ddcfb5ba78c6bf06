// pads_test.cpp -- gamepads as the game's keys: which part steers or fires, by degrees for the
// stick and the triggers, each source a key of its own
#include "tests/common/game_keys.h"
#include "tests/common/platform_support.h"

#include "platform/core/pads.h"
#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <utility>

namespace {

// Held pad sources outlive a single test, since the pad calls are free functions with no object
// behind them. The fixture therefore lets go of every pad both before and after each test, so a
// press left down cannot show up in the next one's key list.
class Pads : public FreshPlatform {
protected:
    void SetUp() override
    {
        FreshPlatform::SetUp();
        pads_release();
    }
    void TearDown() override
    {
        pads_release();
        FreshPlatform::TearDown();
    }
    // The held keys come back as one string in a fixed order, up down left right ctrl any.
    // Comparing it whole means an extra held key fails a test as surely as a missing one.
    static std::string keys() { return held_game_keys(); }
};

// A host's own number for a trigger, after the stick's sources.
constexpr int TRIGGER = PAD_FIRST_HOST_SOURCE;

TEST_F(Pads, EachPartIsTheGameKeyItStandsFor)
{
    struct Case {
        const char* name;
        PadPart part;
        const char* held;
    } cases[] = {
        {"south", PadPart::south, "ctrl any"},
        {"d-pad up", PadPart::dpad_up, "up any"},
        {"d-pad down", PadPart::dpad_down, "down any"},
        {"d-pad left", PadPart::dpad_left, "left any"},
        {"d-pad right", PadPart::dpad_right, "right any"},
        {"right trigger", PadPart::right_trigger, "ctrl any"},
        {"left trigger", PadPart::left_trigger, "any"},
        {"any other button", PadPart::other, "any"},
    };
    // All rows use slot 0 and source 3, so each press must be fully let go before the next row.
    // "any" is held along with every part, and for the left trigger and other buttons it is all
    // there is.
    for (const Case& c : cases) {
        pad_button(0, 3, c.part, true);
        EXPECT_EQ(keys(), c.held) << c.name;
        pad_button(0, 3, c.part, false);
        EXPECT_EQ(keys(), "") << c.name << " let go";
    }
}

TEST(PadLayout, AHostsButtonsAreThePartsItsLayoutNames)
{
    // Buttons numbered as a host might, one part a number; -1 names no button.
    const PadLayout layout = {3, 10, 11, 12, 13, -1, 7};
    // The layout's -1 stands in the left trigger's place. Button -1 must still come out as other,
    // so an absent entry never matches an absent button.
    struct Case {
        int button;
        PadPart part;
    } cases[] = {
        {3, PadPart::south},       {10, PadPart::dpad_up},    {11, PadPart::dpad_down},
        {12, PadPart::dpad_left},  {13, PadPart::dpad_right}, {7, PadPart::right_trigger},
        {0, PadPart::other},       {6, PadPart::other},       {14, PadPart::other},
        {-1, PadPart::other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pad_part_of(layout, c.button), c.part) << "button " << c.button;
    EXPECT_EQ(pad_part_of(PadLayout{0, 1, 2, 3, 4, 5, 6}, 5), PadPart::left_trigger);
    // The menu's buttons, where a host names them.
    const PadLayout with_menu = {3, 10, 11, 12, 13, -1, 7, 1, 9};
    // The last two entries are east and start. The first layout leaves them out, and its button 0
    // is still other, so entries left out must not claim button 0.
    EXPECT_EQ(pad_part_of(with_menu, 1), PadPart::east);
    EXPECT_EQ(pad_part_of(with_menu, 9), PadPart::start);
    EXPECT_EQ(pad_part_of(with_menu, 0), PadPart::other);
}

// The rows are one continuous movement and their order matters: 0.4 is held after the press line
// was reached, but not after a drop below the release line. Up and left are the negative
// directions.
TEST_F(Pads, TheStickAndTriggersPressPastOneLineAndLetGoBelowAnother)
{
    struct Step {
        const char* what;
        double x, y, trigger;
        const char* held;
    } steps[] = {
        {"at rest", 0, 0, 0, ""},
        {"barely moved", 0.3, 0, 0.3, ""},
        {"just short of the line", 0, -(PAD_PRESS - 1e-9), PAD_PRESS - 1e-9, ""},
        {"on the line", 0, -PAD_PRESS, PAD_PRESS, "up ctrl any"},
        {"back between the lines: still held", 0, -0.4, 0.4, "up ctrl any"},
        {"on the lower line: still held", 0, -PAD_RELEASE, PAD_RELEASE, "up ctrl any"},
        {"below it: let go", 0, -(PAD_RELEASE - 1e-9), PAD_RELEASE - 1e-9, ""},
        {"between the lines again: still let go", 0, -0.4, 0.4, ""},
        {"all the way down and right", 1, 1, 1, "down right ctrl any"},
        {"straight across to the left", -1, 1, 1, "down left ctrl any"},
        {"the other way up", -1, -1, 0, "up left any"},
    };
    // Going from x = 1 to x = -1 in one call must let go of right as well as press left, with no
    // stop at the centre between them.
    for (const Step& s : steps) {
        pad_stick_x(0, s.x);
        pad_stick_y(0, s.y);
        pad_analog(0, TRIGGER, PadPart::right_trigger, s.trigger);
        EXPECT_EQ(keys(), s.held) << s.what;
    }
}

TEST_F(Pads, EverySourceIsAKeyOfItsOwn)
{
    // A d-pad and a stick held the same way are two keys held, and two pads are two pads.
    pad_button(0, 12, PadPart::dpad_up, true);
    pad_stick_y(0, -1);
    pad_button(0, 12, PadPart::dpad_up, false);
    EXPECT_EQ(keys(), "up any") << "the stick still holds up";
    pad_stick_y(0, 0);
    // Both pads use source number 1, so only the slot tells the two presses apart.
    pad_button(0, 1, PadPart::south, true);
    pad_button(1, 1, PadPart::south, true);
    pad_button(0, 1, PadPart::south, false);
    EXPECT_EQ(keys(), "ctrl any") << "the other pad's button is still down";
    // Pad 1's button is already down here. If presses were counted, the single release below would
    // leave ctrl held.
    pad_button(1, 1, PadPart::south, true);
    pad_button(1, 1, PadPart::south, false);
    EXPECT_EQ(keys(), "") << "a second down of a held button is no second key";
}

TEST_F(Pads, APadThatGoesLetsGoOfEverythingItHeldAndOnlyThat)
{
    pad_button(0, 12, PadPart::dpad_up, true);
    pad_stick_x(0, 1);
    pad_analog(0, TRIGGER, PadPart::right_trigger, 1);
    pad_button(1, 13, PadPart::dpad_down, true);
    // Slot 0 holds up, right and ctrl, slot 1 holds down, and the keyboard holds left, so each
    // release shows exactly whose keys went.
    core_key_event(SCAN_LEFT, 1, true);                  // and a keyboard key
    ASSERT_EQ(keys(), "up down left right ctrl any");
    pad_release(0);
    EXPECT_EQ(keys(), "down left any");
    pad_release(1);
    EXPECT_EQ(keys(), "left any");
    // Pressed again after it came back, it counts again.
    pad_button(0, 12, PadPart::dpad_up, true);
    EXPECT_EQ(keys(), "up left any");
}

TEST_F(Pads, SlotsAndSourcesOutsideTheRangeAreNoKeys)
{
    // Each call has one number just outside its range, slots being 0 to MAX_PADS - 1 and sources 0
    // to PAD_SOURCES - 1. The press at the end takes both upper limits, so the bounds are neither
    // too wide nor too narrow.
    pad_button(-1, 0, PadPart::south, true);
    pad_button(MAX_PADS, 0, PadPart::south, true);
    pad_button(0, -1, PadPart::south, true);
    pad_button(0, PAD_SOURCES, PadPart::south, true);
    pad_analog(MAX_PADS, TRIGGER, PadPart::right_trigger, 1);
    pad_stick_x(MAX_PADS, 1);
    pad_release(MAX_PADS);
    EXPECT_EQ(keys(), "");
    pad_button(MAX_PADS - 1, PAD_SOURCES - 1, PadPart::south, true);
    EXPECT_EQ(keys(), "ctrl any") << "the last slot's last source is a key";
}

} // namespace
