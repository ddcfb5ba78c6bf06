// timing_test.cpp -- the pacing deadlines and the arithmetic of the 18.2 Hz clock
#include "platform/core/timing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

// ---------------------------------------------------------------------------------------------
// Pacing

constexpr int64_t SECOND = NANOSECONDS_PER_SECOND;

TEST(Pacing, OnTimePresentsAreSixtyToTheSecondExactly)
{
    FramePacer pacer;
    int64_t start = 5 * SECOND;
    int64_t deadline = pacer_next_deadline(&pacer, start);
    EXPECT_EQ(deadline, start + SECOND / 60);
    // Each present done at once when woken: the deadlines never drift from n / 60 s.
    for (int n = 2; n <= 600; ++n) {
        deadline = pacer_next_deadline(&pacer, deadline);
        EXPECT_EQ(deadline, start + static_cast<int64_t>(n) * SECOND / 60) << "present " << n;
    }
    EXPECT_EQ(deadline, start + 10 * SECOND);
}

TEST(Pacing, ALittleLateCatchesUpAndVeryLateStartsAgain)
{
    int64_t start = 1000;
    int64_t period = SECOND / 60;
    {
        FramePacer pacer;
        pacer_next_deadline(&pacer, start);                        // due at start + 1 period
        // Done 1.5 periods after that: the next is still due at start + 2 periods, which has
        // passed, so the caller goes on at once and the schedule holds.
        int64_t late = start + period + period * 3 / 2;
        EXPECT_EQ(pacer_next_deadline(&pacer, late), start + 2 * SECOND / 60);
        EXPECT_EQ(pacer_next_deadline(&pacer, late), start + 3 * SECOND / 60);
    }
    {
        FramePacer pacer;
        pacer_next_deadline(&pacer, start);
        // Five periods late: no racing through the missed frames; the schedule starts again.
        int64_t late = start + 6 * period;
        EXPECT_EQ(pacer_next_deadline(&pacer, late), late);
        EXPECT_EQ(pacer_next_deadline(&pacer, late), late + SECOND / 60);
    }
    // The line between the two: a present just two periods late still catches up.
    for (auto [over, again] : {std::pair{int64_t{0}, false}, std::pair{int64_t{1}, true}}) {
        FramePacer pacer;
        pacer_next_deadline(&pacer, start);
        int64_t late = start + 2 * SECOND / 60 + LATE_FRAMES_LIMIT * period + over;
        EXPECT_EQ(pacer_next_deadline(&pacer, late), again ? late : start + 2 * SECOND / 60)
            << over << " ns past the limit";
    }
}

// ---------------------------------------------------------------------------------------------
// Clock sums

TEST(Clock, CountsEighteenPointTwoTicksASecondFromMidnight)
{
    struct Case {
        const char* name;
        int64_t ms;
        uint32_t count;
    } cases[] = {
        {"midnight", 0, 0},
        {"just before the first tick", 54, 0},
        {"the first tick", 55, 1},
        {"one second", 1000, 18},
        {"ten seconds", 10000, 182},
        {"last millisecond of the day", MILLISECONDS_PER_DAY - 1, 1572479},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clock_count_at(c.ms), c.count) << c.name;
}

TEST(Clock, FirstMillisecondOfACountIsWhereItChanges)
{
    for (uint32_t count = 1; count < 2000; ++count) {
        int64_t first = clock_first_ms_of(count);
        EXPECT_EQ(clock_count_at(first), count) << count;
        EXPECT_EQ(clock_count_at(first - 1), count - 1) << count;
    }
}

TEST(Clock, ChangesSeenBetweenReadings)
{
    EXPECT_EQ(clock_changes_between(100, 100), 0u);
    EXPECT_EQ(clock_changes_between(100, 101), 1u);
    EXPECT_EQ(clock_changes_between(100, 103), 3u);
    EXPECT_EQ(clock_changes_between(1572479, 0), 1u) << "midnight";
}

} // namespace
