// timing_test.cpp -- the real-time tick wait on the wall clock
#include "platform/backend.h"
#include "platform/core/core.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// The real-time tick wait, on a wall clock of the test's own

constexpr int64_t MS = 1000000;

// The moment the count reaches count, in nanoseconds since midnight.
int64_t change_ns(uint32_t count)
{
    return clock_first_ms_of(count) * MS;
}

// It stands still but for the sleeps; each sleep may end late_ns after it was due, and at the
// end of sleep number set_at_sleep (from 1) the clock is set to set_to, as a user or midnight
// would set it.
struct FakeWall {
    int64_t now = 0;
    int64_t late_ns = 0;
    int set_at_sleep = 0;
    int64_t set_to = 0;
    std::vector<int64_t> sleeps;
};

int64_t fake_now(void* context)
{
    return static_cast<FakeWall*>(context)->now;
}

void fake_sleep(int64_t ns, void* context)
{
    auto* w = static_cast<FakeWall*>(context);
    w->sleeps.push_back(ns);
    w->now += ns + w->late_ns;
    if (static_cast<int>(w->sleeps.size()) == w->set_at_sleep)
        w->now = w->set_to;
}

void expect_sleeps_in_bounds(const FakeWall& w)
{
    for (size_t i = 0; i < w.sleeps.size(); ++i) {
        EXPECT_GE(w.sleeps[i], TICK_WAIT_MIN_SLEEP_NS) << "sleep " << i + 1;
        EXPECT_LE(w.sleeps[i], TICK_WAIT_MAX_SLEEP_NS) << "sleep " << i + 1;
    }
}

// Each sleep ends at the deadline: the first millisecond of the next count, or 0.1 ms on when
// that is nearer; never later, and never short of it.
TEST(SdlTickWait, EachSleepEndsAtTheNextChangeOfTheCount)
{
    const int64_t start = 3600 * 1000 * MS;                  // one in the morning
    for (int64_t now = start; now < start + 3000 * MS; now += MS / 4) {
        const uint32_t count = clock_count_at(now / MS);
        const int64_t sleep = tick_wait_sleep_ns(count, now);
        ASSERT_EQ(now + sleep, std::max(change_ns(count + 1), now + TICK_WAIT_MIN_SLEEP_NS))
            << "at " << now << " ns";
        ASSERT_LE(sleep, TICK_WAIT_MAX_SLEEP_NS) << "at " << now << " ns";
    }
}

TEST(SdlTickWait, AWaitEndsAtTheNthChangeWithOneSleepForEach)
{
    const int64_t tick_start = change_ns(500000);
    struct Case {
        const char* name;
        int64_t start;
        int16_t n;
        int64_t late_ns;
        int64_t end;
        size_t sleeps;
    } cases[] = {
        {"from the middle of a tick", tick_start + 20 * MS, 1, 0, change_ns(500001), 1},
        {"just after a change", tick_start + 1, 3, 0, change_ns(500003), 3},
        {"the opening picture's 30", tick_start + 40 * MS, 30, 0, change_ns(500030), 30},
        {"0.05 ms before a change", change_ns(500001) - 50000, 1, 0,
         change_ns(500001) - 50000 + TICK_WAIT_MIN_SLEEP_NS, 1},
        {"sleeps that end 2 ms late", tick_start + 10 * MS, 4, 2 * MS, change_ns(500004) + 2 * MS,
         4},
        {"no wait", tick_start + 10 * MS, 0, 0, tick_start + 10 * MS, 0},
        {"a negative wait", tick_start + 10 * MS, -3, 0, tick_start + 10 * MS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWall w;
        w.now = c.start;
        w.late_ns = c.late_ns;
        wait_clock_changes(c.n, WallClock{fake_now, fake_sleep, &w});
        EXPECT_EQ(w.now, c.end);
        EXPECT_EQ(w.sleeps.size(), c.sleeps);
        expect_sleeps_in_bounds(w);
    }
}

// A count that goes back (midnight, or the wall clock set back) is one change; one that leaps
// forward is as many as it leaps, which ends the wait.
TEST(SdlTickWait, AWallClockSetMeanwhileEndsNoLaterThanItsChanges)
{
    const uint32_t last_of_day = clock_count_at(MILLISECONDS_PER_DAY - 1);
    const int64_t tick_start = change_ns(500000);
    struct Case {
        const char* name;
        int64_t start;
        int16_t n;
        int64_t set_to;              // at the end of the first sleep
        int64_t end;
        size_t sleeps;
    } cases[] = {
        {"midnight", change_ns(last_of_day) + 10 * MS, 2, 0, change_ns(1), 2},
        {"set back an hour", tick_start + 10 * MS, 3, tick_start - 3600 * 1000 * MS,
         change_ns(clock_count_at((tick_start - 3600 * 1000 * MS) / MS) + 2), 3},
        {"set forward an hour", tick_start + 10 * MS, 5, tick_start + 3600 * 1000 * MS,
         tick_start + 3600 * 1000 * MS, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWall w;
        w.now = c.start;
        w.set_at_sleep = 1;
        w.set_to = c.set_to;
        wait_clock_changes(c.n, WallClock{fake_now, fake_sleep, &w});
        EXPECT_EQ(w.now, c.end);
        EXPECT_EQ(w.sleeps.size(), c.sleeps);
        expect_sleeps_in_bounds(w);
    }
}

} // namespace
