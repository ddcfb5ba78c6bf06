// draws_test.cpp -- the generator's draws, against values written down from its rule
//
// Every number below was worked out from the rule of one step alone (draws.py beside this file,
// which knows nothing of the game's code), never read back from the generator under test: a
// change of the step, of the reduction to a range or of the seeding fails here by name.
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "game/support/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

// A seed, the states of its first eight draws, and the states after 10000, 32766 and 32767
// draws (the last is the seed again: the non-zero states form one cycle).
struct StateCase {
    int16_t seed;
    std::array<int16_t, 8> first;
    int16_t after_10000, after_32766, after_32767;
};

const StateCase state_cases[] = {
    {1, {257, 515, 1287, 2061, 5405, 8759, 20851, 209}, 17605, 259, 1},
    {2, {514, 1030, 2574, 4122, 10810, 17518, 8934, 419}, 2442, 518, 2},
    {127, {32639, 32385, 636, 31352, 30348, 5985, 22607, 10239}, 7619, 32640, 127},
    {128, {385, 898, 1669, 3720, 7061, 14754, 26833, 26624}, 9796, 129, 128},
    {4321, {20672, 12641, 12803, 21863, 6349, 25852, 20789, 18071}, 1017, 28931, 4321},
    {12345, {26969, 25227, 11342, 14870, 22626, 2770, 19911, 4444}, 28596, 2347, 12345},
    {21845, {11007, 170, 11179, 22524, 1107, 24411, 15077, 10896}, 16020, 85, 21845},
    {32767, {32512, 510, 31997, 30724, 3316, 25069, 20270, 32688}, 17340, 254, 32767},
};

// A seed, a range, and the first six draws from that range in a row.
struct DrawCase {
    int16_t seed, lo, hi;
    std::array<int16_t, 6> draws;
};

const DrawCase draw_cases[] = {
    // Every range the game draws from, then single values, the whole 16-bit span, negatives.
    {1, 0, 1000, {257, 515, 286, 59, 400, 751}},
    {1, 970, 995, {993, 991, 983, 977, 993, 993}},
    {1, -3, 3, {2, 1, 3, 0, -2, -1}},
    {1, 0, 9, {7, 5, 7, 1, 5, 9}},
    {1, -9, 0, {-2, -4, -2, -8, -4, 0}},
    {1, -9, 9, {1, -7, 5, 0, 0, -9}},
    {1, 0, 16, {2, 5, 12, 4, 16, 4}},
    {1, 25, 80, {58, 36, 80, 70, 54, 48}},
    {1, 7, 7, {7, 7, 7, 7, 7, 7}},
    {1, -32768, 32767, {-32511, -32253, -31481, -30707, -27363, -24009}},
    {1, -32768, -32768, {-32768, -32768, -32768, -32768, -32768, -32768}},
    {1, 32767, 32767, {32767, 32767, 32767, 32767, 32767, 32767}},
    {1, -1000, -1, {-743, -485, -713, -939, -595, -241}},
    {4321, 0, 1000, {652, 629, 791, 842, 343, 827}},
    {4321, 970, 995, {972, 975, 981, 993, 975, 978}},
    {4321, -3, 3, {-2, 3, -3, -1, -3, -2}},
    {4321, 0, 9, {2, 1, 3, 3, 9, 2}},
    {4321, -9, 0, {-7, -8, -6, -6, 0, -7}},
    {4321, -9, 9, {-9, -3, 7, 4, -6, 3}},
    {4321, 0, 16, {0, 10, 2, 1, 8, 12}},
    {4321, 25, 80, {33, 66, 60, 48, 46, 61}},
    {32767, 0, 1000, {480, 510, 966, 694, 313, 44}},
    {32767, -9, 9, {-6, 7, -8, -8, 1, -1}},
    {32767, -32768, 32767, {-256, -32258, -771, -2044, -29452, -7699}},
    // A state of 0 stays 0: every draw is its range's lower bound.
    {0, 0, 1000, {0, 0, 0, 0, 0, 0}},
    {0, -9, 9, {-9, -9, -9, -9, -9, -9}},
    {0, 25, 80, {25, 25, 25, 25, 25, 25}},
    {0, -32768, 32767, {-32768, -32768, -32768, -32768, -32768, -32768}},
};

// The n-th draw from a seed, far along the cycle (each of the draws before it from lo..hi too;
// the range does not change the states).
struct FarCase {
    int16_t seed;
    int32_t n;
    int16_t lo, hi, draw;
};

const FarCase far_cases[] = {
    {1, 10000, 0, 1000, 588},
    {4321, 10000, -9, 9, 1},
    {12345, 20000, 0, 16, 16},
    {1, 32767, 0, 1000, 1},         // the state is the seed again
    {1, 32768, 0, 1000, 257},       // and the cycle starts over
    {32767, 16384, 25, 80, 72},
};

// The clock's count when the generator is seeded, and the state it seeds: its low 15 bits.
struct SeedCase {
    uint32_t clock;
    int16_t state;
};

const SeedCase seed_cases[] = {
    {0u, 0},          {1u, 1},          {4321u, 4321},     {32767u, 32767},
    {32768u, 0},      {32769u, 1},      {40000u, 7232},    {65535u, 32767},
    {65536u, 0},      {1573039u, 175},  {4294967295u, 32767},
};

std::string named(int32_t seed, int32_t lo, int32_t hi)
{
    return "seed " + std::to_string(seed) + ", range " + std::to_string(lo) + ".." +
           std::to_string(hi);
}

TEST(RandomDraws, TheStatesFromEachSeedFollowTheRuleAndComeBackAfter32767Draws)
{
    for (const StateCase& c : state_cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        rng_state = c.seed;
        for (size_t i = 0; i < c.first.size(); ++i) {
            random_range(0, 1000);
            ASSERT_EQ(rng_state, c.first[i]) << "after draw " << i + 1;
        }
        for (int32_t n = 9; n <= 32767; ++n) {
            random_range(-9, 9);
            if (n == 10000) {
                EXPECT_EQ(rng_state, c.after_10000) << "after draw 10000";
            }
            if (n == 32766) {
                EXPECT_EQ(rng_state, c.after_32766) << "after draw 32766";
            }
            if (n < 32767) {
                ASSERT_NE(rng_state, c.seed) << "back at the seed after only " << n << " draws";
            }
        }
        EXPECT_EQ(rng_state, c.after_32767) << "after draw 32767";
    }
}

TEST(RandomDraws, EachRangeGivesTheDrawsWrittenDown)
{
    for (const DrawCase& c : draw_cases) {
        SCOPED_TRACE(named(c.seed, c.lo, c.hi));
        rng_state = c.seed;
        for (size_t i = 0; i < c.draws.size(); ++i)
            EXPECT_EQ(random_range(c.lo, c.hi), c.draws[i]) << "draw " << i + 1;
    }
}

TEST(RandomDraws, FarAlongTheCycleTheDrawIsTheOneWrittenDown)
{
    for (const FarCase& c : far_cases) {
        SCOPED_TRACE(named(c.seed, c.lo, c.hi) + ", draw " + std::to_string(c.n));
        rng_state = c.seed;
        int16_t last = 0;
        for (int32_t n = 1; n <= c.n; ++n)
            last = random_range(c.lo, c.hi);
        EXPECT_EQ(last, c.draw);
    }
}

TEST(RandomDraws, ASingleValueRangeStillAdvancesTheState)
{
    rng_state = 1;
    EXPECT_EQ(random_range(42, 42), 42);
    EXPECT_EQ(rng_state, 257);
    EXPECT_EQ(random_range(-5, -5), -5);
    EXPECT_EQ(rng_state, 515);
}

TEST(RandomSeed, TheSeedIsTheClocksLow15Bits)
{
    for (const SeedCase& c : seed_cases) {
        SCOPED_TRACE("clock " + std::to_string(c.clock));
        headless_reset();
        headless_set_clock(c.clock, 60);
        ASSERT_EQ(kit_clock(), c.clock);
        rng_state = -1;
        seed_random();
        EXPECT_EQ(rng_state, c.state);
    }
    headless_reset();
}

TEST(RandomSeed, ASeedOfZeroDrawsOnlyLowerBoundsForEver)
{
    headless_reset();
    headless_set_clock(65536u, 60);
    seed_random();
    ASSERT_EQ(rng_state, 0);
    for (int32_t n = 1; n <= 32767; ++n) {
        ASSERT_EQ(random_range(0, 1000), 0) << "draw " << n;
        ASSERT_EQ(random_range(970, 995), 970) << "draw " << n;
    }
    EXPECT_EQ(rng_state, 0);
    headless_reset();
}

} // namespace
