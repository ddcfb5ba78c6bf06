// watch_test.cpp -- a recording watched at a window: the player's keys, pad and pointer, as a back
// end hands them over, against a golden game's committed trace
//
// The program's own path: the viewer driven by the core's watch (viewer_control_watch_here),
// opened at tick 400 and paused (as --at 400 does). A script of what a player does runs where
// a back end collects its events; each of its steps waits for the state it needs (a tick, a
// pause), with a ceiling of looks that only a hang reaches. Wherever it lands paused, the
// picture and the state are the trace's line of that tick, byte for byte.
#include "tests/system/golden/golden_trace.h"

#include "frontend/trace_format.h"
#include "frontend/viewer.h"
#include "frontend/viewer_control.h"
#include "platform/core/letters.h"
#include "platform/core/menu.h"
#include "platform/core/timing.h"
#include "platform/core/watch.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int64_t LOOKS_CEILING = 1'000'000;   // only a hang gets this far without a state

double status(ViewerStatus s)
{
    return viewer_control_status(static_cast<int32_t>(s));
}

int64_t tick_now()
{
    return static_cast<int64_t>(status(ViewerStatus::tick));
}

bool paused()
{
    return status(ViewerStatus::paused) != 0;
}

void key(const char* name, bool down)
{
    EXPECT_TRUE(core_menu_key(name, down, false)) << name << ": not taken while watching";
}

// Down and up; the up of a key that opened the menu, or went down in it, is not the menu's.
void tap(const char* name)
{
    key(name, true);
    core_menu_key(name, false, false);
}

struct Step {
    std::string what;
    std::function<bool()> reached;          // the state this step waits for
    std::function<void()> then;             // what the player does once it is reached
    bool check_picture = true;              // the state is paused: its picture is checked
};

struct Script {
    std::vector<std::string> lines;          // the trace: the header, then line T for tick T
    std::vector<Step> steps;
    size_t at = 0;
    int64_t looks = 0;
    bool closing = false;
    std::vector<std::string> failures;
    std::vector<uint32_t> canvas = std::vector<uint32_t>(640 * 400, 0);
    int64_t mark = 0;                        // a tick a later step compares with
    bool menu_seen = false;
};

Script* running = nullptr;

std::string line_now(int64_t tick)
{
    if (tick == 0)
        return format_trace_header(capture_trace_header());
    std::string line = format_trace_tick(capture_trace_tick(tick, view_crc(viewer_picture())));
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

void give_up(Script& s, const std::string& why)
{
    s.failures.push_back(why);
    s.closing = true;
    core_post(WM_CLOSE, 0, 0);
}

// Where the back end collects its events: the next step, once its state is there.
void on_events(void*)
{
    Script& s = *running;
    if (s.closing || status(ViewerStatus::playing) == 0)
        return;
    if (s.at >= s.steps.size())
        return;
    Step& step = s.steps[s.at];
    if (!step.reached()) {
        if (++s.looks > LOOKS_CEILING)
            give_up(s, "never reached: " + step.what + " (at tick " + std::to_string(tick_now()) + ")");
        return;
    }
    s.looks = 0;
    const int64_t t = tick_now();
    if (step.check_picture && t > 0 && line_now(t) != s.lines[size_t(t)])
        s.failures.push_back(step.what + ": tick " + std::to_string(t) + " is not straight play's\n  got      " +
                             line_now(t) + "\n  expected " + s.lines[size_t(t)]);
    ++s.at;
    step.then();
}

// The menu is open (Esc): Play again is in Controls' place; Down and Enter choose it.
void on_paused(void*)
{
    Script& s = *running;
    if (!s.menu_seen) {
        s.menu_seen = true;
        EXPECT_EQ(menu_item_text(MAIN_PLAY_AGAIN), "Play again");
        EXPECT_EQ(menu_item_text(MAIN_QUIT), "Quit");
        tap("Down");
        tap("Return");
        return;
    }
    core_menu_button(MenuKey::start, true);    // nothing else should ever open it
}

// The bar as a 640 x 400 window draws it: the pointer's clicks land on that.
void draw_bar(Script& s)
{
    core_draw_overlay(s.canvas.data(), 640, 640, 400);
}

TEST(Watch, KeysPadAndBarSeekToStraightPlaysPicturesAndPlayAgainStartsOver)
{
    const std::filesystem::path games = SKYRAKE_GOLDEN_DIR;
    std::string data, text, error;
    ASSERT_TRUE(read_whole_file((games / "autopilot.trace.gz").string(), GOLDEN_MAX_FILE, data, error)) << error;
    ASSERT_TRUE(gunzip_text(data, GOLDEN_MAX_TRACE, text, error)) << error;
    Script s;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        s.lines.push_back(line);
    running = &s;

    ASSERT_TRUE(viewer_control_start((games / "autopilot.rec").string().c_str()));
    viewer_control_watch_here();
    const int64_t last = viewer_recording().ticks;
    ASSERT_EQ(last, 1250);
    ASSERT_EQ(s.lines.size(), size_t(last) + 1);
    viewer_control_command(int32_t(ViewerCommand::seek_to), 400);
    viewer_control_command(int32_t(ViewerCommand::pause), 1);

    auto at = [](int64_t t) { return [t] { return tick_now() == t && paused(); }; };
    int64_t clicked = -1, dragged = -1;
    s.steps = {
        {"--at 400", at(400), [] { tap("Right"); }},
        {"Right: 5 s on", at(700), [] { tap("."); }},
        {"'.': a tick on", at(701), [] { tap(","); }},
        {"',': a tick back", at(700), [] { tap("Home"); }},
        {"Home", at(0), [] { tap("End"); }},
        {"End", at(last), [] { tap("Left"); }},
        {"Left: 5 s back", at(last - 300), [] { tap("PageUp"); }},
        {"PageUp: 30 s back, to the start", at(0), [] { tap("PageDown"); }},
        {"PageDown: 30 s on, to the end", at(last),
         [&] {
             draw_bar(s);
             clicked = watch_tick_at(320, 390);
             EXPECT_GT(clicked, last / 3);
             EXPECT_LT(clicked, 2 * last / 3);
             EXPECT_EQ(watch_tick_at(320, 100), -1) << "the view above the bar is not the bar";
             EXPECT_TRUE(core_menu_pointer(320, 390, true, true));
             EXPECT_TRUE(core_menu_pointer(320, 390, false, false));
         }},
        {"a click in the middle of the bar", [&] { return tick_now() == clicked && paused(); },
         [&] {
             draw_bar(s);
             dragged = watch_tick_at(420, 390);
             EXPECT_GT(dragged, clicked);
             // Down near the start, then along and up off the bar: a drag follows the pointer
             // across, wherever it is up or down.
             core_menu_pointer(20, 390, true, true);
             core_menu_pointer(200, 300, false, true);
             core_menu_pointer(420, 10, false, true);
             core_menu_pointer(420, 10, false, false);
             core_menu_pointer(600, 10, false, false);   // let go: moves no longer seek
         }},
        {"a drag along the bar", [&] { return tick_now() == dragged && paused(); },
         [&] {
             tap("=");
             tap("Keypad +");
             EXPECT_EQ(status(ViewerStatus::speed_quarters), 16);
             s.mark = tick_now();
             tap("Space");
         }},
        {"Space at 4x", [&] { return !paused() && tick_now() >= s.mark + 40; }, [] { tap("Space"); }, false},
        {"Space again: paused", [] { return paused(); },
         [&] {
             EXPECT_EQ((tick_now() - s.mark) % 4, 0) << "4x plays 4 ticks a picture";
             tap("-");
             tap("Keypad -");
             EXPECT_EQ(status(ViewerStatus::speed_quarters), 4);
             s.mark = tick_now();
             key("Backspace", true);
         }},
        {"Backspace held: backwards", [&] { return tick_now() <= s.mark - 20; },
         [] { key("Backspace", false); }, false},
        {"Backspace let go", [] { return status(ViewerStatus::backwards) == 0 && paused(); },
         [&] {
             s.mark = tick_now();
             EXPECT_TRUE(core_menu_button(MenuKey::rewind, true));
         }},
        {"the left trigger held: backwards", [&] { return tick_now() <= s.mark - 8; },
         [] {
             EXPECT_TRUE(core_menu_button(MenuKey::rewind, false));
             EXPECT_TRUE(core_menu_button(MenuKey::choose, true));
             core_menu_button(MenuKey::choose, false);
         },
         false},
        {"A: plays on", [] { return !paused() && status(ViewerStatus::backwards) == 0; },
         [] {
             EXPECT_TRUE(core_menu_button(MenuKey::choose, true));
             core_menu_button(MenuKey::choose, false);
         },
         false},
        {"A again: paused", [] { return paused(); },
         [&] {
             EXPECT_TRUE(watch_bar_shown());
             tap("Escape");
         }},
        {"Esc, Play again: from the start, playing",
         [&] { return s.menu_seen && !paused() && tick_now() > 0 && tick_now() < 100; },
         [&] {
             s.closing = true;
             core_post(WM_CLOSE, 0, 0);
         },
         false},
    };
    headless_on_events(on_events, nullptr);
    headless_on_paused(on_paused, nullptr);
    std::filesystem::current_path(SKYRAKE_DATA_DIR);
    const int16_t code = WinMain(1, 0, "", SW_SHOWNORMAL);
    headless_on_events(nullptr, nullptr);
    headless_on_paused(nullptr, nullptr);
    running = nullptr;
    EXPECT_EQ(code, 0);
    for (const std::string& f : s.failures)
        ADD_FAILURE() << f;
    EXPECT_EQ(s.at, s.steps.size()) << "the script stopped at step " << s.at;
    EXPECT_TRUE(s.menu_seen);
}

// --- the speeds, per second of the clock ------------------------------------------------------
// The back ends pace their pictures on a steady clock (platform/core/timing.h): here that clock
// is a machine that draws in no time and sleeps to each deadline the pacer gives. A speed is the
// ticks the viewer plays in a second of it, forwards and backwards, whatever a step costs.
struct Pace {
    int speed;              // index into VIEWER_SPEED_QUARTERS
    bool backwards;
    bool paused = false;    // backwards held while paused
};

struct PaceRun {
    Pace pace;
    int64_t from = 0;                  // the tick the measure starts at
    int state = 0;                     // 0: to ask, 1: to reach `from`, 2: measuring, 3: done
    FramePacer pacer;
    int64_t now_ns = 0;
    uint32_t presents_seen = 0;
    int64_t start_ns = 0;
    int64_t start_tick = 0;
    int64_t ticks_in_a_second = -1;
    int64_t looks = 0;
    std::string failure;
};

void PrintTo(const Pace& p, std::ostream* out)
{
    *out << VIEWER_SPEED_QUARTERS[p.speed] << " quarters" << (p.backwards ? " backwards" : " forwards")
         << (p.paused ? " from a pause" : "");
}

PaceRun* pace_run = nullptr;

constexpr int64_t MEASURE_NS = NANOSECONDS_PER_SECOND;

void on_pace_events(void*)
{
    PaceRun& r = *pace_run;
    // Every picture shown since the last look moves the clock to its deadline.
    for (; r.presents_seen < headless_present_count(); ++r.presents_seen)
        r.now_ns = pacer_next_deadline(&r.pacer, r.now_ns);
    if (r.state == 3 || status(ViewerStatus::playing) == 0)
        return;
    if (++r.looks > LOOKS_CEILING) {
        r.failure = "never reached state " + std::to_string(r.state) + " (at tick " + std::to_string(tick_now()) + ")";
        r.state = 3;
        core_post(WM_CLOSE, 0, 0);
        return;
    }
    switch (r.state) {
    case 0:
        viewer_control_command(int32_t(ViewerCommand::seek_to), double(r.from));
        viewer_control_command(int32_t(ViewerCommand::speed_by), -100);
        viewer_control_command(int32_t(ViewerCommand::speed_by), r.pace.speed);
        viewer_control_command(int32_t(ViewerCommand::pause), r.pace.paused ? 1 : 0);
        viewer_control_command(int32_t(ViewerCommand::backwards), r.pace.backwards ? 1 : 0);
        r.state = 1;
        break;
    case 1:
        if (tick_now() == r.from) {
            r.start_ns = r.now_ns;
            r.start_tick = r.from;
            r.state = 2;
        }
        break;
    case 2:
        if (r.now_ns - r.start_ns >= MEASURE_NS) {
            r.ticks_in_a_second = std::llabs(tick_now() - r.start_tick);
            r.state = 3;
            core_post(WM_CLOSE, 0, 0);
        }
        break;
    }
}

class Speeds : public testing::TestWithParam<Pace> {};

TEST_P(Speeds, PlayTheirTicksASecondOfTheClock)
{
    const Pace pace = GetParam();
    const int32_t quarters = VIEWER_SPEED_QUARTERS[pace.speed];
    const std::filesystem::path games = SKYRAKE_GOLDEN_DIR;
    ASSERT_TRUE(viewer_control_start((games / "autopilot.rec").string().c_str()));
    viewer_control_watch_here();
    ASSERT_EQ(viewer_recording().ticks, 1250);
    PaceRun r;
    r.pace = pace;
    // 16 x covers 960 ticks in the second measured: room for it either way.
    r.from = pace.backwards ? 1240 : 100;
    pace_run = &r;
    headless_on_events(on_pace_events, nullptr);
    std::filesystem::current_path(SKYRAKE_DATA_DIR);
    const int16_t code = WinMain(1, 0, "", SW_SHOWNORMAL);
    headless_on_events(nullptr, nullptr);
    pace_run = nullptr;
    EXPECT_EQ(code, 0);
    ASSERT_EQ(r.failure, "");
    ASSERT_EQ(r.state, 3);
    // A quarter of 1 x is 15 ticks a second; the measure's ends may fall within a step.
    const int64_t expected = int64_t(quarters) * VIEWER_TICKS_A_SECOND / 4;
    const int64_t step = std::max<int64_t>(1, quarters / 4);
    EXPECT_NEAR(double(r.ticks_in_a_second), double(expected), double(step))
        << quarters << " quarters" << (pace.backwards ? ", backwards" : "");
}

std::vector<Pace> every_pace()
{
    std::vector<Pace> all;
    for (int speed = 0; speed < VIEWER_SPEEDS; ++speed)
        for (const Pace& p : {Pace{speed, false}, Pace{speed, true}, Pace{speed, true, true}})
            all.push_back(p);
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryOne, Speeds, testing::ValuesIn(every_pace()),
                         [](const testing::TestParamInfo<Pace>& info) {
                             return std::to_string(VIEWER_SPEED_QUARTERS[info.param.speed]) + "quarters" +
                                    (info.param.backwards ? "Backwards" : "Forwards") +
                                    (info.param.paused ? "FromAPause" : "");
                         });

// --- the first picture --------------------------------------------------------------------------
// A watcher's first picture is the recording's: tick T, paused, with --at T; tick 1 playing
// without it. The set-up and the intro show nothing, and End answers from the first picture on.
struct FirstPicture {
    int64_t at = -1;                   // the --at asked, -1: none
    int64_t first_tick = -1;           // the tick status at the first picture shown
    bool first_paused = false;
    uint32_t first_crc = 0, first_kept_crc = 0;
    std::string first_line;            // the trace line of the tick shown
    uint32_t first_shown = 0;          // the presents shown by then: 1, nothing before it
    uint32_t end_asked_at = 0;         // the presents shown when End went down
    uint32_t end_reached_at = 0;       // ...and when the game was at the last tick
    int64_t looks = 0;
    bool closing = false;
};

FirstPicture* first_run = nullptr;

void on_first_events(void*)
{
    FirstPicture& f = *first_run;
    const uint32_t shown = headless_present_count();
    if (f.closing || shown == 0)
        return;
    if (++f.looks > LOOKS_CEILING) {
        f.closing = true;
        core_post(WM_CLOSE, 0, 0);
        return;
    }
    if (f.end_asked_at == 0) {
        f.first_shown = shown;
        f.first_tick = tick_now();
        f.first_paused = paused();
        f.first_crc = view_crc(headless_last_frame().indices);
        f.first_kept_crc = view_crc(viewer_picture());
        f.first_line = line_now(f.first_tick);
        if (!f.first_line.empty() && f.first_line.back() == '\n')
            f.first_line.pop_back();
        f.end_asked_at = shown;
        tap("End");
        return;
    }
    if (tick_now() == viewer_recording().ticks) {
        f.end_reached_at = shown;
        f.closing = true;
        core_post(WM_CLOSE, 0, 0);
    }
}

class First : public testing::TestWithParam<int64_t> {};

TEST_P(First, PictureIsTheRecordingsAndEndAnswersAtOnce)
{
    const std::filesystem::path games = SKYRAKE_GOLDEN_DIR;
    std::string data, text, error;
    ASSERT_TRUE(read_whole_file((games / "autopilot.trace.gz").string(), GOLDEN_MAX_FILE, data, error)) << error;
    ASSERT_TRUE(gunzip_text(data, GOLDEN_MAX_TRACE, text, error)) << error;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);

    ASSERT_TRUE(viewer_control_start((games / "autopilot.rec").string().c_str()));
    viewer_control_watch_here();
    FirstPicture f;
    f.at = GetParam();
    if (f.at >= 0) {                   // as --at does
        viewer_control_command(int32_t(ViewerCommand::seek_to), double(f.at));
        viewer_control_command(int32_t(ViewerCommand::pause), 1);
    }
    first_run = &f;
    headless_on_events(on_first_events, nullptr);
    std::filesystem::current_path(SKYRAKE_DATA_DIR);
    const int16_t code = WinMain(1, 0, "", SW_SHOWNORMAL);
    headless_on_events(nullptr, nullptr);
    first_run = nullptr;
    EXPECT_EQ(code, 0);
    const int64_t expected = f.at >= 0 ? f.at : 1;
    EXPECT_EQ(f.first_shown, 1u) << "pictures were shown before the recording's first";
    EXPECT_EQ(f.first_tick + (f.at >= 0 ? 0 : 1), expected) << "the bar's tick at the first picture";
    EXPECT_EQ(f.first_paused, f.at >= 0);
    ASSERT_LT(size_t(expected), lines.size());
    EXPECT_EQ(f.first_crc, f.first_kept_crc) << "the first picture shown is not the viewer's";
    if (f.at >= 0)
        EXPECT_EQ(f.first_line, lines[size_t(expected)]);
    else
        EXPECT_NE(lines[1].find("\"view\":" + std::to_string(f.first_crc)), std::string::npos)
            << "the first picture is not tick 1's: " << lines[1];
    ASSERT_GT(f.end_reached_at, 0u) << "End never reached the last tick";
    EXPECT_LE(f.end_reached_at - f.end_asked_at, 2u) << "End waited for pictures";
}

INSTANTIATE_TEST_SUITE_P(At, First, testing::Values(-1, 0, 1, 400, VIEWER_KEYFRAME_TICKS, 1249, 1250));

} // namespace
