// intro_test.cpp -- the intro flight's script and what it measures on the virtual clock
#include "game/actors/actor.h"
#include "game/actors/intro.h"
#include "game/level/camera.h"
#include "platform/headless/headless.h"
#include "game/sprites/sprites.h"
#include "tests/common/actors_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class IntroFlight : public ::testing::Test {
protected:
    void SetUp() override
    {
        actors_world_start();
        frame_rate = 0;   // as the program starts
        pose_divisor = 1;
    }
    void TearDown() override { actors_world_end(); }
};

// The virtual clock reads floor(18.2 * presents / fps) ticks after the presents since it was
// set. The start is read after the opening present and the end after 211 more, so the flight
// takes floor(18.2 * 212 / fps) - floor(18.2 / fps) ticks; seconds = ticks * 10 / 182.
struct PaceCase {
    const char* what;
    int16_t fps;
    uint32_t start;
    uint16_t frame_rate;
    int16_t pose_divisor;
};

const PaceCase pace_cases[] = {
    {"30 a second: 128 ticks, 7 s", 30, 0, 30, 1},
    {"60 a second: 64 ticks, 3 s", 60, 0, 70, 2},
    {"90 a second: 42 ticks, 2 s", 90, 0, 105, 3},
    {"150 a second: 25 ticks, 1 s", 150, 0, 211, 6},
    {"300 a second: 12 ticks, under a second leaves the rate at 0", 300, 0, 0, 1},
    {"60 a second across the clock's wrap", 60, 0xFFFFFFF0u, 70, 2},
    {"150 a second across the clock's wrap", 150, 0xFFFFFFFFu, 211, 6},
};

TEST_F(IntroFlight, MeasuresTheRateOfPresents)
{
    for (const PaceCase& c : pace_cases) {
        SCOPED_TRACE(c.what);
        actors_world_end();
        actors_world_start();
        frame_rate = 0;
        headless_set_clock(c.start, c.fps);
        const uint32_t presents = headless_present_count();
        intro_flight();
        EXPECT_EQ(headless_present_count(), presents + 212);   // the opening and 211 frames
        EXPECT_EQ(frame_rate, c.frame_rate);
        EXPECT_EQ(pose_divisor, c.pose_divisor);
    }
}

TEST_F(IntroFlight, LeavesTheShipAndViewWherePlayTakesOver)
{
    const int16_t view_x = static_cast<int16_t>(cam_col * 16 + fine_x);
    intro_flight();
    EXPECT_EQ(player->x, 26 + 32 + 904);
    EXPECT_EQ(player->y, 222);
    EXPECT_EQ(player->frame, 2);
    EXPECT_EQ(player->sprite, ship_pose[2]);
    EXPECT_EQ(cam_col * 16 + fine_x, view_x + 808);
    EXPECT_EQ(player->x - (cam_col * 16 + fine_x), 154);
    EXPECT_EQ(page_scrolled, 0);
    EXPECT_EQ(actor_head, nullptr);
}

// The ship's pose at each present.
struct PoseWatch {
    std::vector<int16_t> poses;
};

void watch_pose(const HeadlessFrame&, void* context)
{
    auto* watch = static_cast<PoseWatch*>(context);
    watch->poses.push_back(player->frame);
}

TEST_F(IntroFlight, DescentStepsThePoseEveryEighthFrame)
{
    PoseWatch watch;
    headless_on_present(watch_pose, &watch);
    intro_flight();
    headless_on_present(nullptr, nullptr);
    ASSERT_EQ(watch.poses.size(), 212u);
    // poses[0] is the opening draw; poses[n] is counted frame n.
    struct Case {
        size_t frame;
        int16_t pose;
    } cases[] = {{0, 2}, {1, 2}, {7, 2}, {8, 3}, {15, 3}, {16, 4}, {40, 7}, {48, 0}, {56, 1},
                 {63, 1}, {64, 2}, {65, 2}, {211, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(watch.poses[c.frame], c.pose) << "frame " << c.frame;
}

} // namespace
