// narrow_test.cpp -- to_int16: the low 16 bits as a two's-complement value
#include "game/support/narrow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(Narrow, KeepsTheLow16BitsAsTheOriginalsRegistersDid)
{
    struct Case {
        int64_t value;
        int16_t expected;
    } cases[] = {
        {0, 0},
        {-1, -1},
        {32767, 32767},
        {32768, -32768},                   // one past the top wraps to the bottom
        {-32768, -32768},
        {-32769, 32767},                   // one below the bottom wraps to the top
        {65535, -1},
        {65536, 0},
        {70000, 70000 - 65536},
        {-70000, -70000 + 65536},
        {std::numeric_limits<int32_t>::max(), -1},
        {std::numeric_limits<int32_t>::min(), 0},
        {std::numeric_limits<int64_t>::min() + 5, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(to_int16(c.value), c.expected) << c.value;
    static_assert(to_int16(32767 + 1) == -32768, "usable in constant expressions");
}

} // namespace
