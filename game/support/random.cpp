// random.cpp -- the game's pseudo-random generator
#include "game/support/random.h"

#include "platform/platform.h"
#include "game/support/narrow.h"

int16_t rng_state = 0;

int16_t random_range(int16_t lo, int16_t hi)
{
    uint16_t s = static_cast<uint16_t>(rng_state);
    uint16_t t = s ^ static_cast<uint16_t>(s >> 7);
    t = t ^ static_cast<uint16_t>((t & 0xFF) << 8);
    t &= 0x7FFF;
    rng_state = to_int16(t);
    // The width is at most 65536 and t at most 32767, so 32 bits hold every step.
    int32_t width = static_cast<int32_t>(hi) - lo + 1;
    return to_int16(lo + static_cast<int32_t>(t) % width);
}

void seed_random()
{
    rng_state = to_int16(kit_clock() & 0x7FFF);
}
