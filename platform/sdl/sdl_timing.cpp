// sdl_timing.cpp -- the steady clock the presents are paced on, and the tick wait
//
// The schedule of presents and the clock's sums are every back end's (platform/core/timing.h).
// The tick wait reads the wall clock, as the 18.2 Hz count does, and sleeps to the moment of
// each change of the count.
#include "platform/sdl/sdl_backend.h"

#include "platform/core/timing.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

int64_t sdl_steady_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t tick_wait_sleep_ns(uint32_t count, int64_t now_ns)
{
    const int64_t deadline_ns = clock_first_ms_of(count + 1) * 1000000;
    return std::clamp<int64_t>(deadline_ns - now_ns, TICK_WAIT_MIN_SLEEP_NS,
                               TICK_WAIT_MAX_SLEEP_NS);
}

void wait_clock_changes(int16_t n, const WallClock& clock)
{
    if (n <= 0)
        return;
    uint32_t remaining = static_cast<uint32_t>(n);
    uint32_t last = clock_count_at(clock.now_ns(clock.context) / 1000000);
    while (remaining > 0) {
        const int64_t now_ns = clock.now_ns(clock.context);
        const uint32_t count = clock_count_at(now_ns / 1000000);
        const uint32_t changes = clock_changes_between(last, count);
        if (changes > 0) {
            remaining -= std::min(changes, remaining);
            last = count;
            continue;
        }
        // A wall clock set during the sleep is caught by the bounds and the next reading.
        clock.sleep_ns(tick_wait_sleep_ns(count, now_ns), clock.context);
    }
}
