// timing.h -- the pace of presents and the sums of the 18.2 Hz clock, for every back end
//
// Presents are held to fixed deadlines 1/60 s apart on a steady clock, whatever the display's
// refresh: a present that comes early sleeps to its deadline, one a little late is let through
// at once so that the schedule catches up, and one more than a couple of frames late starts the
// schedule again from now rather than racing through the backlog. The game's clock is the count
// of the day at 18.2 Hz, read from the local time of day.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Pacing

constexpr int32_t PRESENTS_PER_SECOND = 60;
constexpr int64_t NANOSECONDS_PER_SECOND = 1000000000;
// How late a present may be before the schedule starts again from now instead of catching up.
constexpr int32_t LATE_FRAMES_LIMIT = 2;

// The schedule of presents: frame n of the current run is due at base + n / 60 s.
struct FramePacer {
    bool running = false;
    int64_t base_ns = 0;
    int32_t frames = 0;       // presents since base, 0 to 59 (base moves on a second at 60)
};

// Called once a present is done, with the steady clock's reading in nanoseconds; gives the
// moment to sleep until before the next one (now_ns or earlier when it is due at once).
int64_t pacer_next_deadline(FramePacer* pacer, int64_t now_ns);

// ---------------------------------------------------------------------------------------------
// Clock

constexpr int64_t MILLISECONDS_PER_DAY = 86400000;

// The 18.2 Hz count at this many milliseconds after local midnight.
uint32_t clock_count_at(int64_t ms_since_midnight);
// The first millisecond after midnight at which the count has reached this value.
int64_t clock_first_ms_of(uint32_t count);
// How many changes of the count a reader sees going from one reading to the next: the
// difference, or 1 when the count went back (midnight, or the wall clock set back).
uint32_t clock_changes_between(uint32_t before, uint32_t after);
