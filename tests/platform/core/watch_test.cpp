// watch_test.cpp -- a recording watched: which key, button and pointer gives which command to the
// viewer, and the bar's words and place
//
// The viewer itself is the program's (its seeks are checked against the golden games' traces in
// tests/system/golden); here the core is handed two routines that keep what they are told, and a
// viewer that stands at a tick of a recording of 1,000 ticks.
#include "tests/common/platform_support.h"

#include "platform/core/menu.h"
#include "platform/core/watch.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Told {
    ViewerCommand command;
    double value;
    bool operator==(const Told& o) const { return command == o.command && value == o.value; }
};

std::vector<Told> told;
double statuses[8] = {};

void keep_command(int32_t command, double value)
{
    told.push_back({static_cast<ViewerCommand>(command), value});
}

double give_status(int32_t status)
{
    return status >= 0 && status < 8 ? statuses[status] : 0;
}

const WatchRoutines ROUTINES{keep_command, give_status};

class Watch : public FreshPlatform {
protected:
    void SetUp() override
    {
        FreshPlatform::SetUp();
        told.clear();
        for (double& s : statuses)
            s = 0;
        statuses[int(ViewerStatus::tick)] = 600;
        statuses[int(ViewerStatus::ticks)] = 1000;
        statuses[int(ViewerStatus::score)] = 150;
        statuses[int(ViewerStatus::speed_quarters)] = 8;
        statuses[int(ViewerStatus::paused)] = 1;
        statuses[int(ViewerStatus::playing)] = 1;
        core_watch(&ROUTINES);
    }
};

void tap(const char* name)
{
    EXPECT_TRUE(core_menu_key(name, true, false)) << name;
    core_menu_key(name, false, false);
}

TEST_F(Watch, EachKeyAndButtonTellsTheViewerItsCommand)
{
    struct Case {
        const char* key;
        Told expected;
    };
    const Case keys[] = {
        {"Space", {ViewerCommand::pause, -1}},      {".", {ViewerCommand::step, 1}},
        {"Keypad .", {ViewerCommand::step, 1}},     {",", {ViewerCommand::step, -1}},
        {"Left", {ViewerCommand::seek_by, -5}},     {"Right", {ViewerCommand::seek_by, 5}},
        {"PageUp", {ViewerCommand::seek_by, -30}},  {"PageDown", {ViewerCommand::seek_by, 30}},
        {"Home", {ViewerCommand::seek_to, 0}},      {"End", {ViewerCommand::seek_to, 1000}},
        {"-", {ViewerCommand::speed_by, -1}},       {"Keypad -", {ViewerCommand::speed_by, -1}},
        {"=", {ViewerCommand::speed_by, 1}},        {"Keypad +", {ViewerCommand::speed_by, 1}},
    };
    for (const Case& c : keys) {
        told.clear();
        tap(c.key);
        ASSERT_EQ(told.size(), 1u) << c.key;
        EXPECT_EQ(told[0], c.expected) << c.key;
    }
    // Any other key is taken too (the game hears only the recording) and tells nothing.
    told.clear();
    tap("J");
    tap("Left Ctrl");
    EXPECT_TRUE(told.empty());
    // A held key repeats its seek; a held Space pauses once.
    told.clear();
    EXPECT_TRUE(core_menu_key("Right", true, true));
    EXPECT_TRUE(core_menu_key("Space", true, true));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], (Told{ViewerCommand::seek_by, 5}));

    const std::pair<MenuKey, Told> buttons[] = {
        {MenuKey::choose, {ViewerCommand::pause, -1}},  {MenuKey::left, {ViewerCommand::seek_by, -5}},
        {MenuKey::right, {ViewerCommand::seek_by, 5}},  {MenuKey::up, {ViewerCommand::speed_by, 1}},
        {MenuKey::down, {ViewerCommand::speed_by, -1}}, {MenuKey::back, {ViewerCommand::step, 1}},
    };
    for (const auto& [role, expected] : buttons) {
        told.clear();
        EXPECT_TRUE(core_menu_button(role, true));
        core_menu_button(role, false);
        ASSERT_EQ(told.size(), 1u) << int(role);
        EXPECT_EQ(told[0], expected) << int(role);
    }
}

// Backwards lasts while Backspace or the left trigger is held, either of them; the menu opening
// or the focus going lets go of both (their ups may never come).
TEST_F(Watch, BackwardsLastsWhileHeldAndEndsWithTheMenuOrTheFocus)
{
    const Told on{ViewerCommand::backwards, 1}, off{ViewerCommand::backwards, 0};
    core_menu_key("Backspace", true, false);
    core_menu_button(MenuKey::rewind, true);
    core_menu_key("Backspace", false, false);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[2], on) << "the trigger still holds it";
    core_menu_button(MenuKey::rewind, false);
    EXPECT_EQ(told.back(), off);

    core_menu_key("Backspace", true, false);
    EXPECT_EQ(told.back(), on);
    EXPECT_TRUE(core_menu_key("Escape", true, false));
    EXPECT_TRUE(menu_state().open);
    EXPECT_EQ(told.back(), off) << "the menu opened while Backspace was held";
    core_menu_key("Escape", true, false);
    EXPECT_FALSE(menu_state().open);

    core_menu_button(MenuKey::rewind, true);
    EXPECT_EQ(told.back(), on);
    core_post(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(told.back(), off) << "the focus went while the trigger was held";
}

TEST_F(Watch, TheBarSaysWhereTheGameIsAndItsTrackIsTheRecording)
{
    // Hidden until a key, a button or the pointer, and up while a key or button is held.
    EXPECT_FALSE(watch_bar_shown());
    EXPECT_TRUE(core_menu_pointer(10, 10, false, false));
    EXPECT_TRUE(watch_bar_shown());
    watch_reset();
    core_watch(&ROUTINES);
    EXPECT_FALSE(watch_bar_shown());
    core_menu_key("J", true, false);
    EXPECT_TRUE(watch_bar_shown());

    EXPECT_EQ(watch_bar_text(), "tick 600/1000  0:10.0/0:16.6  score 150  2x  paused");
    statuses[int(ViewerStatus::speed_quarters)] = 1;
    statuses[int(ViewerStatus::backwards)] = 1;
    EXPECT_EQ(watch_bar_text(), "tick 600/1000  0:10.0/0:16.6  score 150  1/4x  backwards");
    statuses[int(ViewerStatus::backwards)] = 0;
    statuses[int(ViewerStatus::tick)] = 216000;
    statuses[int(ViewerStatus::ticks)] = 216000;
    statuses[int(ViewerStatus::at_end)] = 1;
    EXPECT_EQ(watch_bar_text(), "tick 216000/216000  60:00.0/60:00.0  score 150  1/4x  the end");
    EXPECT_TRUE(watch_bar_shown()) << "the end keeps the bar";

    // Drawn on a 640 x 400 window: a strip along the bottom, the track across it.
    statuses[int(ViewerStatus::ticks)] = 1000;
    std::vector<uint32_t> pixels(640 * 400, 0);
    core_draw_overlay(pixels.data(), 640, 640, 400);
    EXPECT_EQ(pixels[size_t(399) * 640 + 320], 0x141C30u) << "the bar's bottom row";
    EXPECT_EQ(pixels[size_t(100) * 640 + 320], 0u) << "the view above it is left alone";
    EXPECT_EQ(watch_tick_at(320, 100), -1);
    EXPECT_EQ(watch_tick_at(0, 399), 0);
    EXPECT_EQ(watch_tick_at(639, 399), 1000);
    const int64_t middle = watch_tick_at(320, 399);
    EXPECT_GE(middle, 495);
    EXPECT_LE(middle, 505);

    // A click there seeks; a drag follows the pointer, above the bar too, until it lets go.
    told.clear();
    EXPECT_TRUE(core_menu_pointer(320, 399, true, true));
    EXPECT_TRUE(core_menu_pointer(639, 5, false, true));
    EXPECT_TRUE(core_menu_pointer(639, 5, false, false));
    EXPECT_TRUE(core_menu_pointer(0, 5, false, false));
    EXPECT_TRUE(core_menu_pointer(0, 5, true, true)) << "a click off the bar";
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], (Told{ViewerCommand::seek_to, double(middle)}));
    EXPECT_EQ(told[1], (Told{ViewerCommand::seek_to, 1000}));
}

TEST_F(Watch, TheMenuOffersPlayAgainInTheControlsPlace)
{
    tap("Escape");
    ASSERT_TRUE(menu_state().open);
    EXPECT_EQ(menu_item_text(MAIN_PLAY_AGAIN), "Play again");
    told.clear();
    tap("Down");
    tap("Return");
    EXPECT_FALSE(menu_state().open);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], (Told{ViewerCommand::seek_to, 0}));
    EXPECT_EQ(told[1], (Told{ViewerCommand::pause, 0}));

    // A game played has its Controls there, and its keys are the game's.
    core_watch(nullptr);
    tap("Escape");
    EXPECT_EQ(menu_item_text(MAIN_CONTROLS), "Controls");
    core_menu_key("Escape", true, false);
    EXPECT_FALSE(core_menu_key("Space", true, false));
}

// A first start's card, watching: the viewer's keys in a strip along the bottom, the picture
// above it as it was; any of its keys ends it and does its deed at once.
TEST_F(Watch, TheFirstCardListsTheViewersKeysAlongTheBottomAndAKeyActsAtOnce)
{
    menu_show_first_card();
    menu_card_of_viewer();
    const std::string text = menu_overlay_text();
    for (const char* key : {"Space", "PageUp", "Home End", "Backspace held", "Esc"})
        EXPECT_NE(text.find(key), std::string::npos) << key << " is not on the card:\n" << text;
    EXPECT_EQ(text.find("Steer"), std::string::npos) << "the game's keys are on it:\n" << text;

    constexpr int32_t W = 640, H = 400;
    constexpr uint32_t FILL = 0x906030, PANEL = 0x141C30;
    std::vector<uint32_t> canvas(size_t(W) * H, FILL);
    core_draw_overlay(canvas.data(), W, W, H);
    int32_t first_drawn = H;
    for (int32_t y = 0; y < H && first_drawn == H; ++y)
        for (int32_t x = 0; x < W; ++x)
            if (canvas[size_t(y) * W + x] != FILL) {
                first_drawn = y;
                break;
            }
    EXPECT_GE(first_drawn, H - H / 4) << "the card reaches above the bottom quarter";
    EXPECT_LT(first_drawn, H) << "nothing of the card is drawn";
    EXPECT_EQ(canvas[size_t(H - 1) * W], PANEL) << "the strip does not reach the bottom";
    EXPECT_NE(std::count(canvas.begin(), canvas.end(), 0xFFFFFFu), 0) << "the card's text";

    told.clear();
    tap("End");
    EXPECT_FALSE(menu_first_card_shown());
    ASSERT_EQ(told.size(), 1u) << "End ended the card only";
    EXPECT_EQ(told[0], (Told{ViewerCommand::seek_to, 1000}));
}

TEST_F(Watch, TheBarNamesEverySpeedAndHidesTwoSecondsAfterTheLastKey)
{
    const std::pair<double, const char*> words[] = {{1, "1/4x"}, {2, "1/2x"}, {4, "1x"}, {8, "2x"},
                                                    {16, "4x"},  {32, "8x"},  {64, "16x"}};
    for (const auto& [quarters, word] : words) {
        statuses[int(ViewerStatus::speed_quarters)] = quarters;
        const std::string text = watch_bar_text();
        EXPECT_NE(text.find(std::string("  ") + word + "  paused"), std::string::npos) << quarters << ": " << text;
    }

    // Shown from a key's release until WATCH_BAR_TICKS of the back end's clock have gone by.
    headless_set_clock(1000, 60);
    tap("J");
    ASSERT_EQ(backend_clock(), 1000u);
    kit_tick_wait(int16_t(WATCH_BAR_TICKS - 1));
    ASSERT_EQ(backend_clock(), 1000u + WATCH_BAR_TICKS - 1);
    EXPECT_TRUE(watch_bar_shown()) << "hidden a tick early";
    kit_tick_wait(1);
    EXPECT_FALSE(watch_bar_shown()) << "still shown " << WATCH_BAR_TICKS << " ticks on";
}

// The track drawn and the ticks under the pointer, at every pixel of canvases of several sizes
// and recordings of several lengths: its first pixel is tick 0, its last the last tick, and
// each one between the nearest tick (halves up); the knob's middle is on the tick shown.
TEST_F(Watch, EveryPixelOfTheTrackIsTheNearestTickAndTheKnobSitsOnItsOwn)
{
    constexpr uint32_t TRACK = 0x384868, TRACK_DONE = 0x5C8CE0, KNOB = 0xFFD060;
    struct Case {
        int32_t width, height;
        int64_t ticks;
    } cases[] = {{640, 400, 1000}, {640, 400, 7}, {333, 200, 1250}, {1920, 1080, 216000}, {321, 201, 1}};
    core_menu_key("J", true, false);             // held: the bar stays
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                                 std::to_string(c.ticks) + " ticks";
        statuses[int(ViewerStatus::ticks)] = double(c.ticks);
        // At tick 0 the knob's middle is the track's first pixel; the row under the knob's
        // top shows where the track begins and ends.
        auto draw_at = [&](int64_t tick) {
            statuses[int(ViewerStatus::tick)] = double(tick);
            std::vector<uint32_t> canvas(size_t(c.width) * c.height, 0);
            core_draw_overlay(canvas.data(), c.width, c.width, c.height);
            return canvas;
        };
        const std::vector<uint32_t> at_start = draw_at(0);
        int32_t row = -1;
        for (int32_t y = c.height - 1; y >= 0 && row < 0; --y)
            if (at_start[size_t(y) * c.width + size_t(c.width) / 2] == TRACK)
                row = y;
        ASSERT_GE(row, 0) << name << ": no track drawn";
        const uint32_t* line = &at_start[size_t(row) * c.width];
        int32_t knob_left = -1, knob_right = -1, track_end = -1;
        for (int32_t x = 0; x < c.width; ++x) {
            if (line[x] == KNOB && knob_left < 0)
                knob_left = x;
            if (line[x] == KNOB)
                knob_right = x;
            if (line[x] == TRACK)
                track_end = x;
        }
        ASSERT_GE(knob_left, 0) << name << ": no knob";
        const int32_t track_x = (knob_left + knob_right) / 2, half = (knob_right - knob_left) / 2;
        const int64_t span = track_end - track_x;          // the last tick's pixel, from the first
        ASSERT_GT(span, 0) << name;

        for (int32_t x = 0; x < c.width; ++x) {
            const int64_t along = std::clamp<int64_t>(x - track_x, 0, span);
            const int64_t expected = (2 * along * c.ticks + span) / (2 * span);
            ASSERT_EQ(watch_tick_at(x, c.height - 1), expected) << name << ", x " << x;
        }

        for (int64_t tick : {c.ticks / 3, c.ticks - 1, c.ticks}) {
            const std::vector<uint32_t> canvas = draw_at(tick);
            const uint32_t* drawn = &canvas[size_t(row) * c.width];
            const int32_t middle = track_x + int32_t(tick * span / c.ticks);
            for (int32_t x = track_x; x <= track_end; ++x) {
                const uint32_t want = std::abs(x - middle) <= half ? KNOB : x <= middle ? TRACK_DONE : TRACK;
                ASSERT_EQ(drawn[x], want) << name << ", tick " << tick << ", x " << x;
            }
        }
    }
    core_menu_key("J", false, false);
}

} // namespace
