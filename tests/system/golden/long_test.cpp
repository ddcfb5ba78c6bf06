// long_test.cpp -- a recording of absurd length: a seek to its end stops at a close, and the
// states it keeps stay within their budget
//
// The recording is a header and "# end 2147483647": a game of some 400 days, in 76 bytes. Its
// end is sought from the start, as End (or --at) asks; the close comes while the seek goes on.
// What is counted is slices and ticks, never time: a seek that does not stop is caught by a
// ceiling of slices that only a hang reaches.
#include "tests/common/temp_dir.h"

#include "frontend/trace_format.h"
#include "frontend/viewer.h"
#include "frontend/viewer_control.h"
#include "platform/backend.h"
#include "platform/core/watch.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

namespace {

constexpr int64_t LAST_TICK = 2147483647;
// Far more slices than any answer takes: only a seek that ignores the close gets here.
constexpr int64_t SLICES_CEILING = 2000;

std::string long_recording(const TempDir& dir)
{
    const std::string path = dir.file("long.rec");
    std::ofstream(path) << "# skyrake recording\n# seed 1 frame_rate 70 pose_divisor 2\n# end "
                        << LAST_TICK << "\n";
    return path;
}

double status(ViewerStatus s)
{
    return viewer_control_status(static_cast<int32_t>(s));
}

std::string line_now()
{
    return format_trace_tick(capture_trace_tick(viewer_tick(), view_crc(viewer_picture())));
}

struct Closing {
    std::function<void()> close;
    int64_t seeking_looks = 0;              // looks at the events while the seek went on
    int64_t slices_at_close = -1, tick_at_close = -1;
    int64_t ticks_seen_first = -1;          // the bar's tick at the first look
    bool bar_said_seeking = false;
};

Closing* closing = nullptr;

// Where the back end collects its events: between the seek's slices, the close, at the third.
void on_events(void*)
{
    Closing& c = *closing;
    const int64_t after = c.slices_at_close >= 0 ? c.slices_at_close : 0;
    if (viewer_slices() - after > SLICES_CEILING) {
        std::fprintf(stderr, "the seek went on %lld slices %s\n",
                     static_cast<long long>(SLICES_CEILING),
                     c.slices_at_close >= 0 ? "after the close" : "without saying it was seeking");
        std::_Exit(3);
    }
    if (status(ViewerStatus::seeking) == 0)
        return;
    ++c.seeking_looks;
    if (c.seeking_looks == 1)
        c.ticks_seen_first = static_cast<int64_t>(status(ViewerStatus::tick));
    if (watch_bar_shown() && watch_bar_text().find("seeking") != std::string::npos)
        c.bar_said_seeking = true;
    if (c.seeking_looks == 3) {
        c.slices_at_close = viewer_slices();
        c.tick_at_close = viewer_tick();
        c.close();
    }
}

struct CloseCase {
    const char* name;
    std::function<void()> close;
};

void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << c.name;
}

class LongRecording : public testing::TestWithParam<CloseCase> {};

TEST_P(LongRecording, ItsEndSoughtFromTheStartStopsAtOnceWhenTheGameIsClosed)
{
    TempDir dir;
    const std::string path = long_recording(dir);
    ASSERT_TRUE(viewer_control_start(path.c_str()));
    viewer_control_watch_here();
    ASSERT_EQ(viewer_recording().ticks, LAST_TICK);
    viewer_control_command(int32_t(ViewerCommand::seek_to), double(LAST_TICK));
    Closing c;
    c.close = GetParam().close;
    closing = &c;
    headless_on_events(on_events, nullptr);
    std::filesystem::current_path(SKYRAKE_DATA_DIR);
    const int16_t code = WinMain(1, 0, "", SW_SHOWNORMAL);
    headless_on_events(nullptr, nullptr);
    closing = nullptr;
    EXPECT_EQ(code, 0);
    ASSERT_GE(c.slices_at_close, 0) << "the seek never looked at the events";
    // The slice under way when the close came is the last.
    EXPECT_LE(viewer_slices() - c.slices_at_close, 1);
    EXPECT_LE(viewer_tick() - c.tick_at_close, VIEWER_SLICE_TICKS);
    EXPECT_LT(viewer_tick(), LAST_TICK);
    // Meanwhile the bar said where the seek was, and that it was seeking.
    EXPECT_GE(c.ticks_seen_first, VIEWER_SLICE_TICKS);
    EXPECT_TRUE(c.bar_said_seeking);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, LongRecording,
    testing::Values(CloseCase{"TheWindowsCloseButton", [] { core_post(WM_CLOSE, 0, 0); }},
                    CloseCase{"TheQuitCommand",
                              [] { viewer_control_command(int32_t(ViewerCommand::quit), 0); }}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// A budget of 2 MB past the first 4096 ticks: a seek far along keeps within it, and a seek back
// from a thinned state is still straight play's tick.
struct Budget {
    std::string line_first, line_again;
    size_t kept_bytes = 0, kept_states = 0, kept_before = 0;
    bool seeks_done = false;
};

void seek_far(void* context)
{
    Budget& b = *static_cast<Budget*>(context);
    if (b.seeks_done)
        return;
    b.seeks_done = true;
    EXPECT_TRUE(viewer_seek(250'001));
    b.line_first = line_now();
    b.kept_before = viewer_keyframe_count();
    EXPECT_TRUE(viewer_seek(600'000));
    b.kept_bytes = viewer_keyframe_bytes();
    b.kept_states = viewer_keyframe_count();
    EXPECT_TRUE(viewer_seek(250'001));
    b.line_again = line_now();
    viewer_close();
}

TEST(LongRecordingStates, KeepWithinTheirBudgetAndStillSeekExactly)
{
    constexpr size_t BUDGET = size_t(2) << 20;
    constexpr int64_t DENSE = 4096;
    TempDir dir;
    const std::string path = long_recording(dir);
    ASSERT_TRUE(viewer_open(path.c_str()));
    viewer_set_keyframe_budget(BUDGET, DENSE);
    Budget b;
    viewer_set_driver(seek_far, &b);
    std::filesystem::current_path(SKYRAKE_DATA_DIR);
    EXPECT_EQ(WinMain(1, 0, "", SW_SHOWNORMAL), 0);
    ASSERT_TRUE(b.seeks_done);
    EXPECT_LE(b.kept_bytes, BUDGET);
    // Unthinned, 600,000 ticks keep 1,172 states; the dense ticks keep all of theirs, and the
    // thinned ones reach on to the far end.
    EXPECT_GT(b.kept_states, size_t(DENSE / VIEWER_KEYFRAME_TICKS) + 1);
    EXPECT_LT(b.kept_states, size_t(600'000 / VIEWER_KEYFRAME_TICKS));
    EXPECT_FALSE(b.line_first.empty());
    EXPECT_EQ(b.line_again, b.line_first);
}

} // namespace
