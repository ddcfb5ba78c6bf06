// ends_test.cpp -- a watched recording played into either end, at every speed, against a golden
// game's committed trace
//
// The viewer driven as a player drives it (viewer_control_watch_here), from a few ticks short of
// an end at one of the speeds, forwards into the last tick or backwards into tick 0. It stops
// exactly there, with straight play's picture and state, and holds: one picture a look, for as
// long as the player waits. On the way the bar's picture tick is the one being shown (one ahead
// while the game plays it), and the fingerprint stays unknown until the last tick is reached,
// then is the trace's.
#include "tests/system/golden/golden_trace.h"

#include "frontend/sha256.h"
#include "frontend/trace_format.h"
#include "frontend/viewer.h"
#include "frontend/viewer_control.h"
#include "platform/core/watch.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int64_t LOOKS_CEILING = 1'000'000;   // only a hang gets this far without a state
constexpr uint32_t HELD_PICTURES = 30;         // pictures the end is watched holding

double status(ViewerStatus s)
{
    return viewer_control_status(static_cast<int32_t>(s));
}

int64_t tick_now()
{
    return static_cast<int64_t>(status(ViewerStatus::tick));
}

std::string line_now(int64_t tick)
{
    std::string line = tick == 0 ? format_trace_header(capture_trace_header())
                                 : format_trace_tick(capture_trace_tick(tick, view_crc(viewer_picture())));
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

struct Into {
    int speed;             // index into VIEWER_SPEED_QUARTERS
    bool backwards;        // into tick 0, else into the last tick
};

void PrintTo(const Into& c, std::ostream* out)
{
    *out << VIEWER_SPEED_QUARTERS[c.speed] << " quarters" << (c.backwards ? " backwards" : " forwards");
}

struct EndRun {
    Into into;
    int64_t from = 0, end = 0, last = 0;
    int state = 0;                     // 0: to ask, 1: to reach `from`, 2: on the way, 3: held, 4: done
    int64_t looks = 0;
    uint32_t held_from = 0;            // the presents when the end was reached
    int64_t held_looks = 0;
    int64_t playing_on_looks = 0;      // looks on the way that said the game plays its next tick
    std::string line_at_end, fingerprint_at_end;
    std::vector<std::string> failures;
};

EndRun* end_run = nullptr;

void finish(EndRun& r)
{
    r.state = 4;
    core_post(WM_CLOSE, 0, 0);
}

void on_end_events(void*)
{
    EndRun& r = *end_run;
    if (r.state == 4 || status(ViewerStatus::playing) == 0)
        return;
    if (++r.looks > LOOKS_CEILING) {
        r.failures.push_back("never got past state " + std::to_string(r.state) + " (at tick " +
                             std::to_string(tick_now()) + ", " +
                             std::to_string(headless_present_count() - r.held_from) + " pictures held)");
        finish(r);
        return;
    }
    const int64_t t = tick_now();
    if (r.state >= 2 && t < r.last && std::string(viewer_control_fingerprint()) != "") {
        r.failures.push_back("a fingerprint at tick " + std::to_string(t) + ", before the last tick");
        finish(r);
        return;
    }
    switch (r.state) {
    case 0:
        viewer_control_command(int32_t(ViewerCommand::seek_to), double(r.from));
        viewer_control_command(int32_t(ViewerCommand::pause), 1);
        viewer_control_command(int32_t(ViewerCommand::speed_by), -100);
        viewer_control_command(int32_t(ViewerCommand::speed_by), r.into.speed);
        r.state = 1;
        break;
    case 1:
        if (t == r.from) {
            if (r.into.backwards)
                viewer_control_command(int32_t(ViewerCommand::backwards), 1);
            else
                viewer_control_command(int32_t(ViewerCommand::pause), 0);
            r.state = 2;
        }
        break;
    case 2:
        // The picture shown is the game's own next tick's while it plays one, else the tick's.
        if (t != r.end) {
            const int64_t shown = int64_t(status(ViewerStatus::picture_tick));
            const bool plays_on = !r.into.backwards && VIEWER_SPEED_QUARTERS[r.into.speed] >= 4;
            if (plays_on ? shown != t + 1 : r.into.backwards ? shown != t : shown != t && shown != t + 1)
                r.failures.push_back("at tick " + std::to_string(t) + " the picture is said to be tick " +
                                     std::to_string(shown));
            r.playing_on_looks += shown == t + 1 ? 1 : 0;
        }
        if (r.into.backwards ? t < r.end : t > r.end) {
            r.failures.push_back("went past the end, to tick " + std::to_string(t));
            finish(r);
        } else if (t == r.end) {
            r.held_from = headless_present_count();
            r.line_at_end = line_now(t);
            r.fingerprint_at_end = viewer_control_fingerprint();
            r.state = 3;
        }
        break;
    case 3:
        ++r.held_looks;
        if (t != r.end) {
            r.failures.push_back("moved on from the end, to tick " + std::to_string(t));
            finish(r);
        } else if (status(ViewerStatus::picture_tick) != double(t)) {
            r.failures.push_back("held at tick " + std::to_string(t) + ", the picture is said to be tick " +
                                 std::to_string(int64_t(status(ViewerStatus::picture_tick))));
            finish(r);
        } else if (headless_present_count() - r.held_from >= HELD_PICTURES) {
            finish(r);
        }
        break;
    }
}

class Ends : public testing::TestWithParam<Into> {};

TEST_P(Ends, PlayIntoTheirLastTickExactlyAndHoldThere)
{
    const Into into = GetParam();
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
    EndRun r;
    r.into = into;
    r.last = viewer_recording().ticks;
    ASSERT_EQ(r.last, 1250);
    ASSERT_EQ(lines.size(), size_t(r.last) + 1);
    // Seven ticks short of the end: no whole number of steps of 2, 4, 8 or 16 ticks.
    r.from = into.backwards ? 7 : r.last - 7;
    r.end = into.backwards ? 0 : r.last;
    end_run = &r;
    headless_on_events(on_end_events, nullptr);
    std::filesystem::current_path(SKYRAKE_DATA_DIR);
    const int16_t code = WinMain(1, 0, "", SW_SHOWNORMAL);
    headless_on_events(nullptr, nullptr);
    end_run = nullptr;
    EXPECT_EQ(code, 0);
    for (const std::string& f : r.failures)
        ADD_FAILURE() << f;
    ASSERT_EQ(r.state, 4);
    EXPECT_EQ(r.line_at_end, lines[size_t(r.end)]) << "the end's picture or state is not straight play's";
    EXPECT_GE(headless_present_count() - r.held_from, HELD_PICTURES);
    EXPECT_LE(headless_present_count() - r.held_from, uint32_t(r.held_looks)) << "more pictures than looks";
    EXPECT_EQ(status(ViewerStatus::at_end), into.backwards ? 0 : 1);
    // Below 1 x each tick is held a few pictures, then played by the game: once a tick.
    if (!into.backwards && VIEWER_SPEED_QUARTERS[into.speed] < 4) {
        EXPECT_EQ(r.playing_on_looks, r.end - r.from);
    }
    if (into.backwards)
        EXPECT_EQ(r.fingerprint_at_end, "") << "the last tick was never reached";
    else
        EXPECT_EQ(r.fingerprint_at_end, sha256_hex_of(text));
}

std::vector<Into> every_end()
{
    std::vector<Into> all;
    for (int speed = 0; speed < VIEWER_SPEEDS; ++speed)
        for (bool backwards : {false, true})
            all.push_back(Into{speed, backwards});
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryOne, Ends, testing::ValuesIn(every_end()),
                         [](const testing::TestParamInfo<Into>& info) {
                             return std::to_string(VIEWER_SPEED_QUARTERS[info.param.speed]) + "quarters" +
                                    (info.param.backwards ? "IntoTickZero" : "IntoTheLastTick");
                         });

} // namespace
