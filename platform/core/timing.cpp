// timing.cpp -- the pace of presents and the sums of the 18.2 Hz clock
#include "platform/core/timing.h"

#include <cstdint>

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
