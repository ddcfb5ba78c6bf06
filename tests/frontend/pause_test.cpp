// pause_test.cpp -- a game paused by the menu plays as it would have without the pauses
//
// The golden game "autopilot" is played live from its keys, as skyrake-run --record plays a
// keys script, with its recorder and its tracer, and paused three times: once in the intro and
// twice in play. In each pause the player presses game keys and moves through the menu. The
// recording it writes must be the golden recording, byte for byte, and its trace the golden
// trace: what the repository holds for the game without pauses.
#include "frontend/course_check.h"
#include "frontend/recording.h"
#include "frontend/runner.h"
#include "frontend/session.h"
#include "frontend/ticks.h"
#include "frontend/trace_writer.h"
#include "platform/core/hooks.h"
#include "platform/core/menu.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/common/game_in_data.h"
#include "tests/common/temp_dir.h"
#include "tests/system/golden/golden_trace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#ifndef SKYRAKE_DATA_DIR
#error "SKYRAKE_DATA_DIR names the folder of the generated game data"
#endif
#ifndef SKYRAKE_GOLDEN_DIR
#error "SKYRAKE_GOLDEN_DIR names the folder of the golden games"
#endif

namespace {

// Presents 1 to 214 are set-up and the intro; 214 + T is tick T.
constexpr uint32_t INTRO_PRESENTS = 214;

struct Pauses {
    std::vector<uint32_t> at;         // the presents after which the menu opens
    std::vector<int> frames;          // how many frames each pause was held
    std::vector<uint32_t> clocks;     // the game's clock as each pause began
    bool clock_moved = false;
    uint32_t clock = 0;
};

// A key as a back end hands it on: the menu first, the key table when the menu does not take it.
void press(const char* name, int16_t scan_code, int32_t id, bool down)
{
    if (!core_menu_key(name, down, false))
        core_key_event(scan_code, id, down);
}

void open_at(const PresentFrame&, uint32_t number, void* context)
{
    auto* p = static_cast<Pauses*>(context);
    for (uint32_t at : p->at)
        if (number == at) {
            press("Escape", 1, 9001, true);
            press("Escape", 1, 9001, false);
            p->frames.push_back(0);
            p->clock = kit_clock();
            p->clocks.push_back(p->clock);
        }
}

// Each frame of a pause: fire and J held, a walk through Controls and back; out at 12.
void paused_frame(void* context)
{
    auto* p = static_cast<Pauses*>(context);
    int& frame = p->frames.back();
    ++frame;
    if (kit_clock() != p->clock)
        p->clock_moved = true;
    press("Left Ctrl", SCAN_CTRL, 9002, true);
    press("J", 36, 9004, true);
    static const char* const walk[] = {"Down", "Return", "Down", "Escape", "Up", "Up"};
    if (frame <= 6)
        press(walk[frame - 1], 0, 9005, true);
    if (frame == 12)
        press("Escape", 1, 9001, true);
}

class PausedGame : public GameInData {
protected:
    TempDir dir{"skyrake-pause"};
};

TEST_F(PausedGame, ThreePausesOneInTheIntroChangeNeitherTheRecordingNorTheTrace)
{
    const std::string golden = std::string(SKYRAKE_GOLDEN_DIR) + "/autopilot";
    std::string error, golden_rec, golden_trace_gz, golden_trace;
    ASSERT_TRUE(read_whole_file(golden + ".rec", 1 << 20, golden_rec, error)) << error;
    ASSERT_TRUE(read_whole_file(golden + ".trace.gz", GOLDEN_MAX_FILE, golden_trace_gz, error))
        << error;
    ASSERT_TRUE(gunzip_text(golden_trace_gz, GOLDEN_MAX_TRACE, golden_trace, error)) << error;
    Recording recording;
    ASSERT_TRUE(parse_recording(golden_rec, recording, error)) << error;

    static RunPlan plan;
    plan = RunPlan{};
    plan.ticks = recording.ticks;
    plan.keys = recording.keys;
    Pauses pauses;
    pauses.at = {120, INTRO_PRESENTS + 300, INTRO_PRESENTS + 900};
    ASSERT_TRUE(core_add_present_hook(open_at, &pauses));
    headless_on_paused(paused_frame, &pauses);

    const std::string rec_path = dir.file("paused.rec");
    const std::string trace_path = dir.file("paused.jsonl");
    std::filesystem::current_path(SKYRAKE_DATA_DIR);
    runner_install(plan);
    headless_set_clock(static_cast<uint32_t>(recording.seed), recording.fps);
    ASSERT_TRUE(session_record(rec_path.c_str()));
    ASSERT_TRUE(tracer_start(trace_path.c_str()));
    const int16_t status = WinMain(1, 0, "", SW_SHOWNORMAL);
    ASSERT_TRUE(session_finish());
    core_remove_present_hook(open_at, &pauses);
    EXPECT_EQ(status, 0);

    ASSERT_EQ(pauses.frames.size(), 3u) << "the game made every present the test waited for";
    for (int frames : pauses.frames)
        EXPECT_EQ(frames, 12) << "each pause held the game until the menu closed";
    EXPECT_FALSE(pauses.clock_moved) << "the game's clock moved while it was held";
    EXPECT_FALSE(menu_state().open);

    std::string got_rec, got_trace;
    ASSERT_TRUE(read_whole_file(rec_path, 1 << 20, got_rec, error)) << error;
    EXPECT_EQ(without_course_lines(got_rec), golden_rec)
        << "the paused game's recording is not the golden one";
    EXPECT_NE(got_rec.find("\n# check 1024 "), std::string::npos) << got_rec;
    ASSERT_TRUE(read_whole_file(trace_path, GOLDEN_MAX_TRACE, got_trace, error)) << error;
    const TraceDifference difference = first_trace_difference(golden_trace, got_trace);
    EXPECT_EQ(difference.line, 0) << describe_difference("autopilot, paused", difference);
}

} // namespace
