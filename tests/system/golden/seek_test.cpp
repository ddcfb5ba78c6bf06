// seek_test.cpp -- the viewer's seeks against the golden games' committed traces
//
// A golden game's trace holds, for every tick, the game's state and the CRC-32 of the picture
// the tick presented, as straight play gives them. The viewer seeks the recording to many ticks
// in a random order, and then back from the end to the start one tick at a time: after each seek
// the picture shown and the state are the trace's line of that tick, byte for byte.
#include "tests/system/golden/golden_trace.h"

#include "frontend/sha256.h"
#include "frontend/trace_format.h"
#include "frontend/viewer.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Check {
    std::vector<std::string> lines;        // the trace: the header, then line T for tick T
    std::vector<int64_t> targets;          // the seeks asked, in order
    int64_t checked = 0;
    std::vector<std::string> failures;
    bool done = false;
    std::string fingerprint_at_start, fingerprint;   // before the first seek, before the close
};

std::string line_now(int64_t tick)
{
    if (tick == 0)
        return format_trace_header(capture_trace_header());
    return format_trace_tick(capture_trace_tick(tick, view_crc(viewer_picture())));
}

void check_here(Check& c, const std::string& how)
{
    const int64_t t = viewer_tick();
    std::string got = line_now(t);
    if (!got.empty() && got.back() == '\n')
        got.pop_back();
    ++c.checked;
    if (got != c.lines[size_t(t)] && c.failures.size() < 5)
        c.failures.push_back(how + ": tick " + std::to_string(t) + "\n  got      " + got +
                             "\n  expected " + c.lines[size_t(t)]);
}

void drive(void* context)
{
    Check& c = *static_cast<Check*>(context);
    if (c.done)
        return;
    c.done = true;
    c.fingerprint_at_start = viewer_fingerprint();
    const int64_t last = viewer_recording().ticks;
    for (int64_t target : c.targets) {
        if (!viewer_seek(target)) {
            c.failures.push_back("the seek to tick " + std::to_string(target) + " failed");
            break;
        }
        check_here(c, "a seek to " + std::to_string(target));
    }
    // From the end back to the start, one tick at a time: the forward pictures in reverse.
    if (viewer_seek(last))
        for (int64_t t = last - 1; t >= 0 && c.failures.empty(); --t) {
            if (!viewer_seek(t)) {
                c.failures.push_back("the step back to tick " + std::to_string(t) + " failed");
                break;
            }
            check_here(c, "a step back");
        }
    c.fingerprint = viewer_fingerprint();
    viewer_close();
}

class Seek : public testing::TestWithParam<const char*> {};

TEST_P(Seek, EveryPictureAndStateAfterASeekIsStraightPlays)
{
    const std::string game = GetParam();
    const std::filesystem::path games = SKYRAKE_GOLDEN_DIR;
    std::string data, text, error;
    ASSERT_TRUE(read_whole_file((games / (game + ".trace.gz")).string(), GOLDEN_MAX_FILE, data, error))
        << error;
    ASSERT_TRUE(gunzip_text(data, GOLDEN_MAX_TRACE, text, error)) << error;
    Check c;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        c.lines.push_back(line);

    ASSERT_TRUE(viewer_open((games / (game + ".rec")).string().c_str()));
    const int64_t last = viewer_recording().ticks;
    ASSERT_EQ(c.lines.size(), size_t(last) + 1) << "the trace's lines are not its ticks'";
    // Forward past kept states, back across them, to the ends, twice to one tick, and 1,000
    // ticks drawn at random (the same ones every run).
    c.targets = {1, 2, VIEWER_KEYFRAME_TICKS, VIEWER_KEYFRAME_TICKS - 1, VIEWER_KEYFRAME_TICKS + 1,
                 last, 0, last - 1, 7, 7, 0};
    std::mt19937 draw(20270101);
    std::uniform_int_distribution<int64_t> any(0, last);
    for (int i = 0; i < 1000; ++i)
        c.targets.push_back(any(draw));
    for (int64_t& t : c.targets)
        t = std::clamp<int64_t>(t, 0, last);

    viewer_set_driver(drive, &c);
    std::filesystem::current_path(SKYRAKE_DATA_DIR);
    const int16_t status = WinMain(1, 0, "", SW_SHOWNORMAL);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(c.done) << "the game's loop never started";
    for (const std::string& f : c.failures)
        ADD_FAILURE() << f;
    EXPECT_EQ(c.checked, int64_t(c.targets.size()) + last) << "not every seek was checked";
    EXPECT_GE(viewer_keyframe_count(), size_t(last / VIEWER_KEYFRAME_TICKS) + 1);
    // The ticks were reached out of order, by seeks: the fingerprint is still the trace's.
    EXPECT_EQ(c.fingerprint_at_start, "");
    EXPECT_EQ(c.fingerprint, sha256_hex_of(text));
}

// Played straight, with no driver: at the end the fingerprint is the committed trace's.
TEST_P(Seek, StraightPlaySumsTheFingerprintOfTheTrace)
{
    const std::string game = GetParam();
    const std::filesystem::path games = SKYRAKE_GOLDEN_DIR;
    std::string data, text, error;
    ASSERT_TRUE(read_whole_file((games / (game + ".trace.gz")).string(), GOLDEN_MAX_FILE, data, error))
        << error;
    ASSERT_TRUE(gunzip_text(data, GOLDEN_MAX_TRACE, text, error)) << error;
    ASSERT_TRUE(viewer_open((games / (game + ".rec")).string().c_str()));
    std::filesystem::current_path(SKYRAKE_DATA_DIR);
    EXPECT_EQ(WinMain(1, 0, "", SW_SHOWNORMAL), 0);
    EXPECT_EQ(viewer_tick(), viewer_recording().ticks);
    EXPECT_EQ(viewer_fingerprint(), sha256_hex_of(text));
}

INSTANTIATE_TEST_SUITE_P(Golden, Seek, testing::Values("autopilot", "crowd", "pilot", "zero_seed"));

} // namespace
