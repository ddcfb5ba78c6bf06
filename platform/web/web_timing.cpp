// web_timing.cpp -- the schedule of presents and the sums of the 18.2 Hz clock
//
// The same schedule as the desktop's, on the page's clock: milliseconds as a double
// (performance.now), which a browser gives finer than a millisecond. 60 presents span exactly
// one second, so the deadlines never drift.
#include "platform/web/web_backend.h"

#include <cstdint>

double web_pacer_next_deadline(WebPacer* pacer, double now_ms)
{
    constexpr double period_ms = 1000.0 / WEB_PRESENTS_PER_SECOND;
    if (!pacer->running) {
        pacer->running = true;
        pacer->base_ms = now_ms;
        pacer->frames = 0;
    }
    ++pacer->frames;
    if (pacer->frames == WEB_PRESENTS_PER_SECOND) {
        // A whole second: move the base on so that the sums stay small.
        pacer->base_ms += 1000.0;
        pacer->frames = 0;
    }
    double deadline = pacer->base_ms + pacer->frames * 1000.0 / WEB_PRESENTS_PER_SECOND;
    if (now_ms - deadline > WEB_LATE_FRAMES_LIMIT * period_ms) {
        pacer->base_ms = now_ms;
        pacer->frames = 0;
        return now_ms;
    }
    return deadline;
}

uint32_t web_clock_count_at(int64_t ms_since_midnight)
{
    if (ms_since_midnight < 0)
        ms_since_midnight = 0;
    return static_cast<uint32_t>(ms_since_midnight * 182 / 10000);
}

int64_t web_clock_first_ms_of(uint32_t count)
{
    // The smallest ms with ms * 182 / 10000 >= count.
    return (static_cast<int64_t>(count) * 10000 + 181) / 182;
}

uint32_t web_clock_changes_between(uint32_t before, uint32_t after)
{
    if (after == before)
        return 0;
    return after > before ? after - before : 1;
}
