// hooks_test.cpp -- the core's pump and present hooks, which every back end runs alike
#include "platform/core/hooks.h"
#include "tests/common/platform_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The base set-up runs first, then an 8 x 6 surface is made current, since kit_present does
// nothing without one.
class Hooks : public FreshPlatform {
protected:
    void SetUp() override
    {
        FreshPlatform::SetUp();
        kit_surface_init();
        surface = kit_surface_alloc(8, 6);
        kit_surface_open(surface);
    }
    int16_t surface = -1;
};

// Each call adds one letter, so the string shows both how often and in what order the hooks ran.
struct Log {
    std::string calls;
};

void pump_a(void* context) { static_cast<Log*>(context)->calls += "a"; }
void pump_b(void* context) { static_cast<Log*>(context)->calls += "b"; }

TEST_F(Hooks, PumpHooksRunInTheOrderAddedOnceEachAtEveryPeek)
{
    Log log, other;
    ASSERT_TRUE(core_add_pump_hook(pump_a, &log));
    ASSERT_TRUE(core_add_pump_hook(pump_b, &log));
    ASSERT_TRUE(core_add_pump_hook(pump_a, &log));       // already there: not twice
    ASSERT_TRUE(core_add_pump_hook(pump_a, &other));     // another context is another hook
    MSG m;
    PeekMessage(&m, 0, 0, 0, PM_REMOVE);
    EXPECT_EQ(log.calls, "ab");
    // Removal matches function and context together: pump_a stays registered for `other`, which
    // therefore reaches "aa" while `log` gains only a "b".
    core_remove_pump_hook(pump_a, &log);
    PeekMessage(&m, 0, 0, 0, PM_REMOVE);
    EXPECT_EQ(log.calls, "abb");
    EXPECT_EQ(other.calls, "aa");
    EXPECT_FALSE(core_add_pump_hook(nullptr, &log));
}

TEST_F(Hooks, TheHeadlessHookSitsAmongTheCoresAndIsReplacedNotAdded)
{
    Log log;
    core_add_pump_hook(pump_a, &log);
    // Setting the same hook twice leaves one "b" a peek, and setting null takes it away, so the
    // second peek adds just "a".
    headless_on_pump(pump_b, &log);
    headless_on_pump(pump_b, &log);
    MSG m;
    PeekMessage(&m, 0, 0, 0, PM_REMOVE);
    EXPECT_EQ(log.calls, "ab");
    headless_on_pump(nullptr, nullptr);
    PeekMessage(&m, 0, 0, 0, PM_REMOVE);
    EXPECT_EQ(log.calls, "aba");
}

TEST_F(Hooks, PresentHooksSeeTheFrameItsNumberAndTheClockAlreadyMoved)
{
    // The 48 pixels hold 100 to 147, all different, so the first index of a frame tells where its
    // rectangle began.
    uint8_t* pixels = kit_surface_pixels(surface);
    for (int i = 0; i < 48; ++i)
        pixels[i] = static_cast<uint8_t>(100 + i);
    struct Seen {
        std::vector<uint32_t> numbers, headless_numbers;
        std::vector<uint8_t> corner;
        std::vector<uint32_t> clocks;
    } seen;
    core_use_virtual_clock(0, 1);                     // 182 ticks a present
    // A lambda without captures can serve as a plain function pointer, so the results travel
    // through the context pointer; `seen` must outlive the presents.
    core_add_present_hook(
        [](const PresentFrame& f, uint32_t number, void* context) {
            Seen& s = *static_cast<Seen*>(context);
            s.numbers.push_back(number);
            s.headless_numbers.push_back(headless_last_frame().number);
            s.corner.push_back(f.indices[0]);
            s.clocks.push_back(kit_clock());
        },
        &seen);
    // The rectangle starts at column 1, row 2, which is pixel 2 * 8 + 1 = 17 with value 117; the
    // next present starts at pixel 0 with value 100.
    kit_present(1, 3, 2, 4, 0, 9, 0, 9);
    kit_present(0, 7, 0, 5, 0, 9, 0, 9);
    kit_surface_close();
    kit_present(0, 7, 0, 5, 0, 9, 0, 9);              // no surface: no present
    EXPECT_EQ(seen.numbers, (std::vector<uint32_t>{1, 2}));
    // The headless back end has already stored its frame when the hook runs, so both numbers
    // agree.
    EXPECT_EQ(seen.headless_numbers, seen.numbers);
    EXPECT_EQ(seen.corner, (std::vector<uint8_t>{100 + 2 * 8 + 1, 100}));
    EXPECT_EQ(seen.clocks, (std::vector<uint32_t>{18, 36}));
    EXPECT_EQ(core_present_count(), 2u);
}

// Headless runs on it from the start; another back end only once asked to.
TEST_F(Hooks, TheVirtualClockStartsAgainWhenTakenIntoUse)
{
    EXPECT_TRUE(core_virtual_clock_in_use());
    // The reset takes the virtual clock out of use, so the next call has to bring it back.
    core_reset();
    EXPECT_FALSE(core_virtual_clock_in_use());
    core_use_virtual_clock(500, 60);
    EXPECT_TRUE(core_virtual_clock_in_use());
    EXPECT_EQ(kit_clock(), 500u);
    kit_tick_wait(30);
    EXPECT_EQ(kit_clock(), 530u);
    EXPECT_EQ(core_virtual_count(), 530u);
    // Taking the clock into use again sets it to the given start: it reads 7 and does not go on
    // from 530.
    core_use_virtual_clock(7, 60);
    EXPECT_EQ(kit_clock(), 7u);
}

} // namespace
