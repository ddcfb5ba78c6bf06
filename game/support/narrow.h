// narrow.h -- a wider value cut to the game's 16 bits
//
// The game was written for 16-bit registers: its positions, speeds and counters are 16-bit and
// its sums wrap at 16 bits. Sums are done in int (or wider), so they never overflow, and then
// cut to 16 bits here: the low 16 bits as a two's-complement value, 32767 + 1 giving -32768,
// as the original's arithmetic did.
#pragma once

#include <cstdint>

// --- public routines --------------------------------------------------------------------------
constexpr int16_t to_int16(int64_t value)
{
    return static_cast<int16_t>(value);
}
