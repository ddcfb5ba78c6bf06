// seek_test.cpp -- the viewer's seeks against the golden games' committed traces
//
// A golden game's trace holds, for every tick, the game's state and the CRC-32 of the picture
// the tick presented, as straight play gives them. The viewer seeks the recording to many ticks
// in a random order, and then back from the end to the start one tick at a time: after each seek
// the picture shown and the state are the trace's line of that tick, byte for byte.
#include "tests/system/golden/golden_trace.h"

#include "tests/common/temp_dir.h"


#include "frontend/course_check.h"
#include "frontend/recording.h"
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

// The autopilot's golden game (1,250 ticks) with the checkpoints of ticks 512 and 1024 made from
// its committed trace, and a data line: what the viewer tells of it, played straight and when
// it jumps to the end (the checkpoints then passed unseen).
struct Told {
    const char* name;
    bool edit_checkpoint;              // tick 1024's course one off
    bool other_data;                   // a data line of other data
    bool jump;                         // the driver seeks to the end at once
    const char* says;                  // a part of viewer_note(); "" for nothing said
};

const Told told_cases[] = {
    {"AsPlayed", false, false, false, ""},
    {"AsPlayedJumpedToTheEnd", false, false, true, ""},
    {"ACheckpointEdited", true, false, false,
     "this recording leaves its game at tick 1024: made by another version?"},
    {"ACheckpointEditedJumpedToTheEnd", true, false, true,
     "this recording leaves its game at tick 1024: made by another version?"},
    {"OtherData", false, true, false, "was recorded on other data"},
};

void to_the_end(void* context)
{
    bool& done = *static_cast<bool*>(context);
    if (!done && viewer_seek(viewer_recording().ticks))
        done = true;
    viewer_close();
}

class ViewerCourse : public testing::TestWithParam<Told> {};

TEST_P(ViewerCourse, TheViewerSaysWhereARecordingLeavesItsGame)
{
    const Told& c = GetParam();
    const std::filesystem::path games = SKYRAKE_GOLDEN_DIR;
    std::string data, text, rec, error;
    ASSERT_TRUE(read_whole_file((games / "autopilot.trace.gz").string(), GOLDEN_MAX_FILE, data,
                                error))
        << error;
    ASSERT_TRUE(gunzip_text(data, GOLDEN_MAX_TRACE, text, error)) << error;
    ASSERT_TRUE(read_whole_file((games / "autopilot.rec").string(), GOLDEN_MAX_FILE, rec, error))
        << error;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line + "\n");
    ASSERT_GT(lines.size(), 1025u);

    std::string made = rec.substr(0, rec.find("# end "));
    const size_t header_end = made.find('\n', made.find("# seed")) + 1;
    made.insert(header_end, c.other_data ? recording_data_line(std::string(64, 'a'))
                                         : recording_data_text(SKYRAKE_DATA_DIR));
    for (int64_t t : {512, 1024}) {
        const std::string& line = lines[size_t(t)];
        const int32_t score = std::stoi(line.substr(line.find("\"score\":") + 8));
        CourseCheckpoint check = course_checkpoint(t, score, line);
        if (c.edit_checkpoint && t == 1024)
            check.course ^= 1;
        made += recording_check_line(check);
    }
    made += rec.substr(rec.find("# end "));
    TempDir dir;
    dir.write("course.rec", made);
    const std::string path = dir.file("course.rec");
    ASSERT_TRUE(viewer_open(path.c_str()));
    bool done = false;
    if (c.jump)
        viewer_set_driver(to_the_end, &done);
    std::filesystem::current_path(SKYRAKE_DATA_DIR);
    const int16_t status = WinMain(1, 0, "", SW_SHOWNORMAL);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(done, c.jump);
    EXPECT_EQ(viewer_tick(), viewer_recording().ticks);
    EXPECT_EQ(viewer_fingerprint(), sha256_hex_of(text)) << "the game played is the golden one";
    if (std::string(c.says).empty())
        EXPECT_EQ(viewer_note(), "");
    else
        EXPECT_NE(viewer_note().find(c.says), std::string::npos) << viewer_note();
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewerCourse, testing::ValuesIn(told_cases),
                         [](const testing::TestParamInfo<Told>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
