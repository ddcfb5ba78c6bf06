// sdl_timing.cpp -- the pace of presents and the sums of the 18.2 Hz clock
//
// Presents are held to fixed deadlines 1/60 s apart on the steady clock, whatever the display's
// refresh: a present that comes early sleeps to its deadline, one a little late is let through
// at once so that the schedule catches up, and one more than a couple of frames late starts the
// schedule again from now rather than racing through the backlog. The tick wait reads the wall
// clock, as the 18.2 Hz count does, and sleeps to the moment of each change of the count.
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

int64_t sdl_steady_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t pacer_next_deadline(FramePacer* pacer, int64_t now_ns)
{
    constexpr int64_t period_ns = NANOSECONDS_PER_SECOND / PRESENTS_PER_SECOND;
    if (!pacer->running) {
        pacer->running = true;
        pacer->base_ns = now_ns;
        pacer->frames = 0;
    }
    ++pacer->frames;
    if (pacer->frames == PRESENTS_PER_SECOND) {
        // A whole second: move the base on so that the sums never grow.
        pacer->base_ns += NANOSECONDS_PER_SECOND;
        pacer->frames = 0;
    }
    // frames / 60 of a second in exact integers: 60 presents span exactly one second.
    int64_t deadline =
        pacer->base_ns + pacer->frames * NANOSECONDS_PER_SECOND / PRESENTS_PER_SECOND;
    if (now_ns - deadline > LATE_FRAMES_LIMIT * period_ns) {
        pacer->base_ns = now_ns;
        pacer->frames = 0;
        return now_ns;
    }
    return deadline;
}

uint32_t clock_count_at(int64_t ms_since_midnight)
{
    if (ms_since_midnight < 0)
        ms_since_midnight = 0;
    return static_cast<uint32_t>(ms_since_midnight * 182 / 10000);
}

int64_t clock_first_ms_of(uint32_t count)
{
    // The smallest ms with ms * 182 / 10000 >= count.
    return (static_cast<int64_t>(count) * 10000 + 181) / 182;
}

uint32_t clock_changes_between(uint32_t before, uint32_t after)
{
    if (after == before)
        return 0;
    return after > before ? after - before : 1;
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
