// wayland_test.cpp -- which buffer the wayland way draws the next picture into, and which go
#include "platform/sdl/sdl_backend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A slot in words: '.' empty, 'f' free, 'b' busy (with the compositor), 'r' retired and busy;
// then the size of every buffer, all of one size here.
struct Slots {
    BufferSlot slots[WAYLAND_SLOTS];
};

Slots slots_of(const char* marks, int32_t width, int32_t height)
{
    Slots s;
    for (int i = 0; i < WAYLAND_SLOTS && marks[i] != '\0'; ++i) {
        const char m = marks[i];
        if (m != '.')
            s.slots[i] = BufferSlot{true, m != 'f', m == 'r', width, height};
    }
    return s;
}

// The plan in words: per slot 'R' retired, 'D' dropped, '-' left; then the slot drawn into
// ("none", "3", "make 0").
std::string words(const SlotPlan& plan)
{
    std::string w;
    for (int i = 0; i < WAYLAND_SLOTS; ++i)
        w += plan.retire[i] ? 'R' : plan.drop[i] ? 'D' : '-';
    w += plan.slot < 0 ? " none" : (plan.make ? " make " : " ") + std::to_string(plan.slot);
    return w;
}

TEST(WaylandSlots, ABufferOfAnotherWidthOrHeightGoesAndOneOfTheNewSizeIsMade)
{
    // The buffers were made for 640 x 400; the picture now asks for the size of each case.
    struct Case {
        const char* name;
        const char* marks;
        int32_t width, height;
        const char* plan;
    } cases[] = {
        {"the same size: the first free one", "bf....", 640, 400, "------ 1"},
        {"the width alone changed", "bf....", 800, 400, "RD---- make 1"},
        {"the height alone changed", "bf....", 640, 500, "RD---- make 1"},
        {"both changed", "bf....", 800, 500, "RD---- make 1"},
        {"the height alone, every buffer free", "fff...", 640, 401, "DDD--- make 0"},
        {"the width alone, every buffer shown", "bbb...", 641, 400, "RRR--- make 3"},
        {"the height alone, no slot left", "bbbrrr", 640, 399, "RRR--- none"},
    };
    for (const Case& c : cases) {
        Slots s = slots_of(c.marks, 640, 400);
        EXPECT_EQ(words(plan_wayland_slots(s.slots, c.width, c.height, true)), c.plan) << c.name;
    }
}

TEST(WaylandSlots, ANewBufferOnlyWhileFewerThanThreeAreLiveAndASlotIsEmpty)
{
    struct Case {
        const char* name;
        const char* marks;
        bool may_make;
        const char* plan;
    } cases[] = {
        {"the first picture", "......", true, "------ make 0"},
        {"one shown", "b.....", true, "------ make 1"},
        {"two shown, a gap first", ".bb...", true, "------ make 0"},
        {"three shown: wait for one", "bbb...", true, "------ none"},
        {"the free one after the shown ones", "bbf...", true, "------ 2"},
        {"retired ones are neither live nor empty", "rrbrrr", true, "------ none"},
        {"retired ones leave room for live ones", "rrb.rr", true, "------ make 3"},
        {"after asking the compositor: no new one", "b.....", false, "------ none"},
        {"after asking the compositor: a free one", "bf....", false, "------ 1"},
    };
    for (const Case& c : cases) {
        Slots s = slots_of(c.marks, 640, 400);
        EXPECT_EQ(words(plan_wayland_slots(s.slots, 640, 400, c.may_make)), c.plan) << c.name;
    }
}

} // namespace
