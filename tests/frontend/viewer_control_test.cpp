// viewer_control_test.cpp -- the viewer's commands as a host hands them over: numbers, any numbers
#include "frontend/viewer_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

double status(ViewerStatus s)
{
    return viewer_control_status(static_cast<int32_t>(s));
}

void command(ViewerCommand c, double value)
{
    viewer_control_command(static_cast<int32_t>(c), value);
}

TEST(ViewerControl, SpeedsGoFromAQuarterToSixteenTimesAndStopAtBothEnds)
{
    // Speeds are counted in quarters: 1 is a quarter of normal speed, 4 is normal, 64 is sixteen
    // times. Each step up doubles.
    const double expected[] = {1, 2, 4, 8, 16, 32, 64};
    // More steps down than there are speeds, so the climb starts at the lowest one whatever was
    // set before.
    command(ViewerCommand::speed_by, -100);
    for (double quarters : expected) {
        EXPECT_EQ(status(ViewerStatus::speed_quarters), quarters);
        command(ViewerCommand::speed_by, 1);
    }
    EXPECT_EQ(status(ViewerStatus::speed_quarters), 64);
    // Far outside any integer type: converting it unchecked would be undefined behaviour, so it
    // has to be limited first.
    command(ViewerCommand::speed_by, 1e300);
    EXPECT_EQ(status(ViewerStatus::speed_quarters), 64);
    // Two steps down from 64 give 32, then 16. Steps asked for beyond the top must not be stored
    // up, or this would still read 64.
    command(ViewerCommand::speed_by, -2);
    EXPECT_EQ(status(ViewerStatus::speed_quarters), 16);
}

TEST(ViewerControl, PauseIsSetClearedOrTurnedOverAndAStepPauses)
{
    // Set outright first, because -1 turns the current state over and its result depends on what
    // came before.
    command(ViewerCommand::pause, 1);
    EXPECT_EQ(status(ViewerStatus::paused), 1);
    command(ViewerCommand::pause, -1);
    EXPECT_EQ(status(ViewerStatus::paused), 0);
    command(ViewerCommand::pause, -1);
    EXPECT_EQ(status(ViewerStatus::paused), 1);
    command(ViewerCommand::pause, 0);
    EXPECT_EQ(status(ViewerStatus::paused), 0);
    // Pause was just cleared, so the 1 read next can only come from the step.
    command(ViewerCommand::step, 1);
    EXPECT_EQ(status(ViewerStatus::paused), 1);
    command(ViewerCommand::backwards, 1);
    EXPECT_EQ(status(ViewerStatus::backwards), 1);
    command(ViewerCommand::backwards, 0);
    EXPECT_EQ(status(ViewerStatus::backwards), 0);
}

// A page's script may pass anything: none of it is undefined behaviour or a state out of range.
TEST(ViewerControl, OddNumbersAndUnknownCommandsChangeNothingOutOfRange)
{
    // NaN is false in every ordered comparison, so a limit built from < and > alone can let it
    // through.
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1e300, -1e300, 0.5};
    command(ViewerCommand::speed_by, -100);
    // From the lowest speed two steps up give 4, normal speed, with room to move both ways.
    command(ViewerCommand::speed_by, 2);
    for (double v : odd) {
        for (int c = 0; c <= 6; ++c)
            viewer_control_command(c, v);
        viewer_control_command(99, v);
        viewer_control_command(-1, v);
        const double quarters = status(ViewerStatus::speed_quarters);
        // Any speed on the scale will do, since the odd values may move it; NaN would equal none
        // of the seven.
        EXPECT_TRUE(quarters == 1 || quarters == 2 || quarters == 4 || quarters == 8 || quarters == 16 ||
                    quarters == 32 || quarters == 64) << quarters;
    }
    EXPECT_EQ(viewer_control_status(99), 0);
    EXPECT_STREQ(viewer_control_fingerprint(), "");
}

} // namespace
