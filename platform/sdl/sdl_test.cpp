// sdl_test.cpp -- the SDL back end on the dummy driver: keys, scaling, events, gamepads, options
//
// The window tests run on SDL's dummy video driver (CTest sets SDL_VIDEODRIVER=dummy): a real
// SDL window whose surface lives in memory, so that what a present draws can be read back and
// events can be fed in through SDL's own queue.
#include "platform/backend.h"
#include "platform/core/core.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_options.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Key table

TEST(SdlKeys, GameKeysHaveTheirPcScanCodes)
{
    // A scan code alone does not tell two keys apart: both Ctrl keys have 29, and the up arrow and
    // keypad 8 both have 72. The extended flag separates them, and for 72 the virtual key differs
    // too (VK_UP against 0x68). A scan code and virtual key of 0 stand for a key the PC keyboard
    // does not have.
    struct Case {
        const char* name;
        SDL_Scancode code;
        int16_t scan_code;
        WPARAM virtual_key;
        bool extended;
    } cases[] = {
        {"up arrow", SDL_SCANCODE_UP, 72, VK_UP, true},
        {"down arrow", SDL_SCANCODE_DOWN, 80, VK_DOWN, true},
        {"left arrow", SDL_SCANCODE_LEFT, 75, VK_LEFT, true},
        {"right arrow", SDL_SCANCODE_RIGHT, 77, VK_RIGHT, true},
        {"left ctrl", SDL_SCANCODE_LCTRL, 29, VK_CONTROL, false},
        {"right ctrl", SDL_SCANCODE_RCTRL, 29, VK_CONTROL, true},
        {"keypad 8 is the up arrow's code", SDL_SCANCODE_KP_8, 72, 0x68, false},
        {"escape", SDL_SCANCODE_ESCAPE, 1, 0x1B, false},
        {"digit 1", SDL_SCANCODE_1, 2, '1', false},
        {"digit 0", SDL_SCANCODE_0, 11, '0', false},
        {"letter Q", SDL_SCANCODE_Q, 16, 'Q', false},
        {"letter A", SDL_SCANCODE_A, 30, 'A', false},
        {"letter M", SDL_SCANCODE_M, 50, 'M', false},
        {"enter", SDL_SCANCODE_RETURN, 28, 0x0D, false},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, 28, 0x0D, true},
        {"space", SDL_SCANCODE_SPACE, 57, VK_SPACE, false},
        {"left shift", SDL_SCANCODE_LSHIFT, 42, 0x10, false},
        {"right shift", SDL_SCANCODE_RSHIFT, 54, 0x10, false},
        {"left alt", SDL_SCANCODE_LALT, 56, 0x12, false},
        {"F1", SDL_SCANCODE_F1, 59, 0x70, false},
        {"F10", SDL_SCANCODE_F10, 68, 0x79, false},
        {"F11", SDL_SCANCODE_F11, 87, 0x7A, false},
        {"F12", SDL_SCANCODE_F12, 88, 0x7B, false},
        {"a media key has no PC code", SDL_SCANCODE_AUDIOPLAY, 0, 0, false},
    };
    for (const Case& c : cases) {
        PcKey key = sdl_pc_key(c.code);
        EXPECT_EQ(key.scan_code, c.scan_code) << c.name;
        EXPECT_EQ(key.virtual_key, c.virtual_key) << c.name;
        EXPECT_EQ(key.extended, c.extended) << c.name;
    }
}

// Walks the whole range of SDL scancode values, including numbers that no key uses. Ids must be
// distinct and not 0 across that range, while PC places may collide once, at scan code 43.
TEST(SdlKeys, EveryPhysicalKeyIsTheOnlyOneWithItsPlaceAndId)
{
    // Two SDL keys may share a PC code only where the PC keyboard itself has one key for both
    // (the US backslash and the ISO hash key sit in the same place).
    std::set<std::pair<int16_t, bool>> places;
    // insert() reports in its second result whether the value was new, so a repeated id shows up
    // at the scancode that repeats it.
    std::set<int32_t> ids;
    int shared = 0;
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
        SDL_Scancode code = static_cast<SDL_Scancode>(i);
        int32_t id = sdl_key_id(code);
        EXPECT_NE(id, 0) << "scancode " << i;
        EXPECT_TRUE(ids.insert(id).second) << "scancode " << i;
        PcKey key = sdl_pc_key(code);
        // Keys without a PC code all carry scan code 0. They are left out here, after their id was
        // checked, or they would count as sharing one place.
        if (key.scan_code == 0)
            continue;
        // A key message holds the scan code below its flag bits, and on the PC keyboard a code
        // with bit 7 set stands for a release, so a pressed key's code has to fit in seven bits.
        EXPECT_LT(key.scan_code, 128) << "scancode " << i;
        EXPECT_NE(key.virtual_key, 0) << "scancode " << i;
        // The place is the pair of scan code and extended flag, so left Ctrl (29, false) and right
        // Ctrl (29, true) do not collide. What does collide must be code 43.
        if (!places.insert({key.scan_code, key.extended}).second) {
            ++shared;
            EXPECT_EQ(key.scan_code, 43) << "scancode " << i;
        }
    }
    // The count is pinned from both sides: 0 would mean that one of the two keys at 43 lost its
    // code, 2 that a further pair of keys has been given the same place.
    EXPECT_EQ(shared, 1);
}

// ---------------------------------------------------------------------------------------------
// Stretch

// Stretches src over a target of the given size at rect and returns the target, which starts
// filled with 0xEEEEEEEE so that untouched pixels show.
std::vector<uint32_t> stretch(const std::vector<uint32_t>& src, int32_t src_width,
                              int32_t src_height, int32_t target_width, int32_t target_height,
                              StretchRect rect)
{
    // The target has no padding, so its stride equals its width and pixel (x, y) is found at y *
    // target_width + x.
    std::vector<uint32_t> target(static_cast<size_t>(target_width) * target_height, 0xEEEEEEEE);
    // A width of 0 or less gives empty buffers. Cast straight to size_t, a negative width would
    // ask for a huge allocation instead.
    size_t width = static_cast<size_t>(rect.width > 0 ? rect.width : 0);
    std::vector<int32_t> columns(width);
    // One entry per column of the rectangle is enough for both buffers: stretch_pixels looks
    // columns up by their place in the rectangle, and the row it stretches holds just the visible
    // part of it.
    std::vector<uint32_t> scratch(width);
    // For an empty rectangle the loop in stretch_columns does not run, so its division by the
    // width is not reached. For a view of width 0 it fills the table with zeros, which
    // stretch_pixels then does not use because it returns first.
    stretch_columns(columns.data(), rect.width, src_width);
    stretch_pixels(src.data(), src_width, src_width, src_height, target.data(), target_width,
                   target_width, target_height, rect, columns.data(), scratch.data());
    return target;
}

TEST(SdlStretch, EachAxisIsScaledOnItsOwn)
{
    // The expected pixels follow from column x * src_width / width, rounded down. Widening 3 to 7
    // gives the source columns 0 0 0 1 1 2 2, hence 1 1 1 2 2 3 3. Growing 2 rows to 3 gives the
    // rows 0 0 1, so the first row is the doubled one. Shrinking 4 columns to 2 takes columns 0
    // and 2, the pixels 1 and 3.
    struct Case {
        const char* name;
        int32_t src_width, src_height;
        std::vector<uint32_t> src;
        int32_t width, height;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"same size is a copy", 2, 2, {1, 2, 3, 4}, 2, 2, {1, 2, 3, 4}},
        {"twice the size doubles every pixel", 2, 2, {1, 2, 3, 4}, 4, 4,
         {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}},
        {"uneven widening repeats the earlier columns", 3, 1, {1, 2, 3}, 7, 1,
         {1, 1, 1, 2, 2, 3, 3}},
        {"only one axis grows", 2, 2, {1, 2, 3, 4}, 2, 3, {1, 2, 1, 2, 3, 4}},
        {"shrinking drops columns and rows", 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 2, 1, {1, 3}},
        {"one pixel shows the top-left one", 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 1, {1}},
    };
    for (const Case& c : cases) {
        // The rectangle covers the whole target here, so no filler pixel may be left and the
        // complete vectors can be compared.
        EXPECT_EQ(stretch(c.src, c.src_width, c.src_height, c.width, c.height,
                          StretchRect{0, 0, c.width, c.height}),
                  c.expected)
            << c.name;
    }
}

TEST(SdlStretch, RectPastTheTargetsEdgesKeepsItsScaleAndWritesOnlyInside)
{
    // A 3 x 2 view stretched over a 7 x 5 rect; the same rect shifted so that it hangs over
    // each edge of a 5 x 3 target must show exactly the matching window of the whole stretch.
    std::vector<uint32_t> src = {1, 2, 3, 4, 5, 6};
    // Serves as the reference for the shifted cases: here the rectangle fits its target exactly
    // and nothing is clipped.
    std::vector<uint32_t> whole = stretch(src, 3, 2, 7, 5, StretchRect{0, 0, 7, 5});
    // With the rectangle at (-2, -1) its columns 2 to 6 and rows 1 to 3 land in the 5 x 3 target.
    // At (1, 1) its columns 0 to 3 and rows 0 to 1 do. At (5, 0) the visible columns end where
    // they begin, at 0, and at (0, -5) the rows do, at 5, so stretch_pixels returns without
    // writing.
    struct Case {
        const char* name;
        int32_t x, y;
    } cases[] = {
        {"over the left and top edges", -2, -1},
        {"over the right and bottom edges", 1, 1},
        {"over every edge", -1, -1},
        {"wholly outside to the right", 5, 0},
        {"wholly outside above", 0, -5},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> target = stretch(src, 3, 2, 5, 3, StretchRect{c.x, c.y, 7, 5});
        for (int32_t ty = 0; ty < 3; ++ty)
            for (int32_t tx = 0; tx < 5; ++tx) {
                // Turns the target's coordinates into the rectangle's. With the rectangle at (-2,
                // -1), target pixel (0, 0) is rectangle pixel (2, 1), which is element 1 * 7 + 2 =
                // 9 of the reference.
                int32_t rx = tx - c.x, ry = ty - c.y;
                bool in_rect = rx >= 0 && rx < 7 && ry >= 0 && ry < 5;
                // Outside the rectangle the filler must survive. This catches a clipped row that
                // is written too long as well as one written in the wrong place.
                uint32_t expected = in_rect ? whole[static_cast<size_t>(ry * 7 + rx)] : 0xEEEEEEEE;
                EXPECT_EQ(target[static_cast<size_t>(ty * 5 + tx)], expected)
                    << c.name << " at " << tx << "," << ty;
            }
    }
}

// Covers the early return of stretch_pixels, which has to come before its divisions by the
// rectangle's height and before any read of the source.
TEST(SdlStretch, EmptyRectOrViewWritesNothing)
{
    std::vector<uint32_t> src = {1, 2, 3, 4};
    std::vector<uint32_t> untouched(12, 0xEEEEEEEE);
    // Three ways of being empty: a rectangle with no width, one with no height, and a view with no
    // width. In the last the rectangle itself is good, so the view's size has to be checked on its
    // own.
    EXPECT_EQ(stretch(src, 2, 2, 4, 3, StretchRect{0, 0, 0, 3}), untouched);
    EXPECT_EQ(stretch(src, 2, 2, 4, 3, StretchRect{0, 0, 4, 0}), untouched);
    EXPECT_EQ(stretch(src, 0, 2, 4, 3, StretchRect{0, 0, 4, 3}), untouched);
}

// ---------------------------------------------------------------------------------------------
// Pacing

constexpr int64_t SECOND = NANOSECONDS_PER_SECOND;

// Presents that are on time must give deadlines counted from the first one, not from the deadline
// before. One period rounded down is 16,666,666 ns; adding it up 600 times would end 400 ns short
// of ten seconds.
TEST(SdlPacing, OnTimePresentsAreSixtyToTheSecondExactly)
{
    FramePacer pacer;
    int64_t start = 5 * SECOND;
    // The first call on a fresh pacer starts the schedule: the time given becomes its origin and
    // the deadline is one period later.
    int64_t deadline = pacer_next_deadline(&pacer, start);
    EXPECT_EQ(deadline, start + SECOND / 60);
    // Each present done at once when woken: the deadlines never drift from n / 60 s.
    for (int n = 2; n <= 600; ++n) {
        // Handing the last deadline back as the current time plays a caller that wakes exactly
        // when it is due.
        deadline = pacer_next_deadline(&pacer, deadline);
        EXPECT_EQ(deadline, start + static_cast<int64_t>(n) * SECOND / 60) << "present " << n;
    }
    EXPECT_EQ(deadline, start + 10 * SECOND);
}

// Two latenesses on either side of the pacer's limit. At one and a half periods behind the
// schedule is kept and the missed frames are caught up; at five periods behind it is dropped and
// begins again at the current time.
TEST(SdlPacing, ALittleLateCatchesUpAndVeryLateStartsAgain)
{
    int64_t start = 1000;
    // Used just to make up the lateness. The expected deadlines multiply before they divide, since
    // 2 * SECOND / 60 is 33,333,333 while two rounded periods make 33,333,332.
    int64_t period = SECOND / 60;
    {
        FramePacer pacer;
        pacer_next_deadline(&pacer, start);                        // due at start + 1 period
        // Done 1.5 periods after that: the next is still due at start + 2 periods, which has
        // passed, so the caller goes on at once and the schedule holds.
        int64_t late = start + period + period * 3 / 2;
        // The time passed in is start + 2.5 periods. The deadline returned lies half a period in
        // the past, so the caller does not wait. The second call, with the same time, returns the
        // third deadline, which is half a period ahead.
        EXPECT_EQ(pacer_next_deadline(&pacer, late), start + 2 * SECOND / 60);
        EXPECT_EQ(pacer_next_deadline(&pacer, late), start + 3 * SECOND / 60);
    }
    {
        FramePacer pacer;
        pacer_next_deadline(&pacer, start);
        // Five periods late: no racing through the missed frames; the schedule starts again.
        int64_t late = start + 6 * period;
        // The deadline that comes back is the current time itself: the late frame is shown without
        // a wait, and the one after it is due a full period later.
        EXPECT_EQ(pacer_next_deadline(&pacer, late), late);
        EXPECT_EQ(pacer_next_deadline(&pacer, late), late + SECOND / 60);
    }
}

// ---------------------------------------------------------------------------------------------
// Clock sums

TEST(SdlClock, CountsEighteenPointTwoTicksASecondFromMidnight)
{
    // The count is the milliseconds times 18.2 / 1000, rounded down: 54 ms give 0.98 and so 0, 55
    // ms give 1.001 and so 1. A whole day would be 86,400 * 18.2 = 1,572,480, which makes
    // 1,572,479 the last count before midnight.
    struct Case {
        const char* name;
        int64_t ms;
        uint32_t count;
    } cases[] = {
        {"midnight", 0, 0},
        {"just before the first tick", 54, 0},
        {"the first tick", 55, 1},
        {"one second", 1000, 18},
        {"ten seconds", 10000, 182},
        {"last millisecond of the day", MILLISECONDS_PER_DAY - 1, 1572479},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clock_count_at(c.ms), c.count) << c.name;
}

TEST(SdlClock, FirstMillisecondOfACountIsWhereItChanges)
{
    for (uint32_t count = 1; count < 2000; ++count) {
        int64_t first = clock_first_ms_of(count);
        EXPECT_EQ(clock_count_at(first), count) << count;
        EXPECT_EQ(clock_count_at(first - 1), count - 1) << count;
    }
}

TEST(SdlClock, ChangesSeenBetweenReadings)
{
    EXPECT_EQ(clock_changes_between(100, 100), 0u);
    EXPECT_EQ(clock_changes_between(100, 101), 1u);
    EXPECT_EQ(clock_changes_between(100, 103), 3u);
    // The count falls from its last value of the day to 0, which is one step forward. A plain
    // unsigned difference would give 4,293,394,817 here.
    EXPECT_EQ(clock_changes_between(1572479, 0), 1u) << "midnight";
}

// ---------------------------------------------------------------------------------------------
// The window on SDL's dummy driver: events in through SDL's queue, messages out of the game's

LRESULT test_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The smallest window procedure the tests can do with. It gives the kit functions the window's
    // device context as soon as the window is created, and it turns the window's end into WM_QUIT.
    // WM_CLOSE is left to DefWindowProc, which destroys the window and so leads back to WM_DESTROY
    // here.
    switch (message) {
    case WM_CREATE:
        kit_set_dc(GetDC(window));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wparam, lparam);
    }
}

// The expected bits of a key message are put together unsigned, because a key-up sets bit 31, and
// are turned into an LPARAM in this one place.
LPARAM key_lparam(uint32_t bits)
{
    return static_cast<LPARAM>(bits);
}

// Gives a test a shown window and an empty message queue. The push functions put events into SDL's
// queue; the game's key table and messages follow when drain() next reads, so a test pushes,
// drains and then looks. The window look is reset as well, since tests change the scaling and the
// fullscreen state.
class SdlWindow : public ::testing::Test {
protected:
    // Keeps its value after the window is destroyed. Whether the window still exists is asked of
    // sdl_window().
    HWND hwnd = 0;

    void SetUp() override
    {
        // The state of the core and of the back end outlives a test, so both are put back before
        // the window is made. Without this, a scaling left by an earlier test would move the
        // pixels this one looks at.
        core_reset();
        sdl_set_window_look(WindowLook{});
        WNDCLASS wc{};
        wc.lpfnWndProc = test_procedure;
        wc.lpszClassName = "SdlTest";
        ASSERT_NE(RegisterClass(&wc), 0);
        // The 400 x 250 are the outer size. The frame takes 8 of the width and 27 of the height,
        // which leaves the 392 x 223 client area that the present tests calculate with.
        hwnd = CreateWindow("SdlTest", "Skyrake!", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, 400, 250, 0, 0, 1, nullptr);
        // A fatal failure in SetUp makes googletest skip the test's body but still run TearDown,
        // so TearDown has to cope with a window that was not made.
        ASSERT_NE(hwnd, 0) << SDL_GetError();
        ASSERT_NE(sdl_window(), nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        // Throws away what creating and showing the window sent, so that the messages a test sees
        // come from its own events.
        drain();
    }

    void TearDown() override
    {
        // A test may have closed the window itself, as ClosingTheWindowEndsWithQuit does; it must
        // not be destroyed a second time.
        if (sdl_window() != nullptr)
            DestroyWindow(hwnd);
        core_reset();
        backend_shutdown();
    }

    // Every message waiting, up to and including WM_QUIT; paints are validated on the way.
    std::vector<MSG> drain()
    {
        std::vector<MSG> got;
        MSG m{};
        // A paint is dispatched, not collected: as in Windows, WM_PAINT keeps coming until the
        // window has been validated, and a paint that was merely taken out would keep this loop
        // going.
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE) != 0) {
            if (m.message == WM_PAINT) {
                DispatchMessage(&m);
                continue;
            }
            got.push_back(m);
            // Stops at the quit message and leaves whatever follows it in the queue, as a game's
            // message loop would.
            if (m.message == WM_QUIT)
                break;
        }
        return got;
    }

    // data1 and data2 are the new width and height for the size events; the other events pushed by
    // these tests leave them at 0. The event has to carry the id of the window it is meant for.
    void push_window_event(SDL_WindowEventID event, int32_t data1 = 0, int32_t data2 = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(sdl_window());
        e.window.event = static_cast<Uint8>(event);
        e.window.data1 = data1;
        e.window.data2 = data2;
        // SDL_PushEvent returns 1 for an event that was queued, 0 for one that a filter dropped
        // and a negative number on an error. The assertion ends just this helper, not the test
        // that called it.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // repeat marks the key-down events that SDL sends while a key is held. mod is the state of the
    // modifier keys at the time of the event.
    void push_key(SDL_Scancode code, bool down, bool repeat = false, Uint16 mod = KMOD_NONE)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(sdl_window());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = code;
        // Pushing an event does not change SDL's own keyboard state. A test for a key combination
        // must therefore pass the modifier with the event, even when it has pushed the Alt key's
        // press before.
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // Like the keys, a pushed button does not change SDL's own mouse state. The position stays at
    // 0, 0.
    void push_button(Uint8 button, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(sdl_window());
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // The window's pixel at (x, y) as 0x00RRGGBB.
    uint32_t shown(int x, int y)
    {
        SDL_Surface* s = SDL_GetWindowSurface(sdl_window());
        EXPECT_NE(s, nullptr);
        // A pixel outside the surface gives a value with its top byte set. No colour built below
        // has that, so a comparison fails instead of reading past the surface. Negative
        // coordinates are not caught; callers check for them first.
        if (s == nullptr || x >= s->w || y >= s->h)
            return 0xFFFFFFFF;
        Uint32 pixel = 0;
        // The pitch is in bytes and may be larger than four times the width, so rows are stepped
        // by it. Four bytes are copied per pixel, which expects a 32-bit window surface.
        std::memcpy(&pixel, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
        Uint8 r = 0, g = 0, b = 0;
        // The order of the colour channels depends on the surface's format. SDL_GetRGB takes it
        // apart, so the tests can compare plain 0xRRGGBB values.
        SDL_GetRGB(pixel, s->format, &r, &g, &b);
        return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
    }
};

// The client size is the outer size less the frame: 400 - 8 = 392 and 250 - 27 = 223.
TEST_F(SdlWindow, ShowingReportsTheClientSizeOfA400By250Window)
{
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl_window(), &w, &h);
    EXPECT_EQ(w, 392);
    EXPECT_EQ(h, 223);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl_window()), "Skyrake!");
    EXPECT_NE(SDL_GetWindowFlags(sdl_window()) & SDL_WINDOW_RESIZABLE, 0u);
}

TEST_F(SdlWindow, AKeyGoesDownRepeatsAndComesUp)
{
    push_key(SDL_SCANCODE_UP, true);
    std::vector<MSG> got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[0].wParam, VK_UP);
    // The low 16 bits are the repeat count, 1; the scan code 72 stands at bit 16 and the extended
    // flag at bit 24. Together that makes 0x01480001.
    EXPECT_EQ(got[0].lParam, key_lparam(1u | 72u << 16 | 1u << 24));
    EXPECT_EQ(kit_key_test(72), 1);
    EXPECT_EQ(kit_key_test(80), 0);
    // Code 0 is not a key but the question whether anything at all is held.
    EXPECT_EQ(kit_key_test(0), 1);

    push_key(SDL_SCANCODE_UP, true, true);
    got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    // Bit 30 says that the key was down already, which is how the game can tell a repeat from a
    // press: 0x41480001.
    EXPECT_EQ(got[0].lParam, key_lparam(1u | 72u << 16 | 1u << 24 | 1u << 30)) << "repeat";
    EXPECT_EQ(kit_key_test(72), 1);

    push_key(SDL_SCANCODE_UP, false);
    got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_KEYUP);
    EXPECT_EQ(got[0].wParam, VK_UP);
    // A release sets bit 30, since the key was down before, and bit 31, since it is going up:
    // 0xC1480001.
    EXPECT_EQ(got[0].lParam, key_lparam(1u | 72u << 16 | 1u << 24 | 1u << 30 | 1u << 31));
    EXPECT_EQ(kit_key_test(72), 0);
    EXPECT_EQ(kit_key_test(0), 0);
}

// Two physical keys share scan code 29. The code must stay down until both are up; a table that
// cleared it with the first release would drop the game's Ctrl while the right key is still held.
TEST_F(SdlWindow, EitherCtrlHoldsTwentyNine)
{
    push_key(SDL_SCANCODE_LCTRL, true);
    push_key(SDL_SCANCODE_RCTRL, true);
    push_key(SDL_SCANCODE_LCTRL, false);
    drain();
    EXPECT_EQ(kit_key_test(29), 1) << "right Ctrl still held";
    push_key(SDL_SCANCODE_RCTRL, false);
    drain();
    EXPECT_EQ(kit_key_test(29), 0);
}

TEST_F(SdlWindow, KeysAndButtonsWithoutAPcCodeStillCountAsAnyKey)
{
    // These inputs have no scan code to send in a message, yet they count for code 0, the any-key
    // question. The left mouse button is the exception and leaves the table as it was.
    struct Case {
        const char* name;
        bool is_key;
        SDL_Scancode code;
        Uint8 button;
        int16_t any_key;
    } cases[] = {
        {"a media key", true, SDL_SCANCODE_AUDIOPLAY, 0, 1},
        {"the right button", false, SDL_SCANCODE_UNKNOWN, SDL_BUTTON_RIGHT, 1},
        {"the middle button", false, SDL_SCANCODE_UNKNOWN, SDL_BUTTON_MIDDLE, 1},
        {"the left button is not a key", false, SDL_SCANCODE_UNKNOWN, SDL_BUTTON_LEFT, 0},
    };
    for (const Case& c : cases) {
        if (c.is_key)
            push_key(c.code, true);
        else
            push_button(c.button, true);
        EXPECT_TRUE(drain().empty()) << c.name << ": no message";
        EXPECT_EQ(kit_key_test(0), c.any_key) << c.name;
        // Codes 72 and 29 are read as samples of real keys, to see that an input without a code
        // was not entered under one of them.
        EXPECT_EQ(kit_key_test(72) + kit_key_test(29), 0) << c.name;
        if (c.is_key)
            push_key(c.code, false);
        else
            push_button(c.button, false);
        drain();
        // The row must leave nothing held, both for its own sake and because the next row starts
        // from the same table.
        EXPECT_EQ(kit_key_test(0), 0) << c.name << " released";
    }
}

// Once the focus is gone, the release of a held key goes to another window. The table is therefore
// emptied when the focus is lost, and a key counts again after a fresh press, not after a repeat.
TEST_F(SdlWindow, LosingTheFocusReleasesEveryKeyForGood)
{
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    std::vector<MSG> got = drain();
    ASSERT_EQ(got.size(), 1u) << "one focus message for SDL's two";
    EXPECT_EQ(got[0].message, WM_SETFOCUS);

    push_key(SDL_SCANCODE_RIGHT, true);
    push_button(SDL_BUTTON_RIGHT, true);
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    got = drain();
    ASSERT_FALSE(got.empty());
    // Just the last message is pinned: the arrow's key-down was pushed before the loss of focus
    // and is in the list as well.
    EXPECT_EQ(got.back().message, WM_KILLFOCUS);
    EXPECT_EQ(kit_key_test(77), 0);
    // The right button has no scan code, so code 0 is the one place where it would show if it had
    // been kept.
    EXPECT_EQ(kit_key_test(0), 0);

    // Back in the window with the key still held, it repeats: that does not press it again.
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    push_key(SDL_SCANCODE_RIGHT, true, true);
    got = drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_SETFOCUS);
    // The repeat is still passed on as a message; it is the key table that ignores it.
    EXPECT_EQ(got[1].message, WM_KEYDOWN);
    EXPECT_EQ(kit_key_test(77), 0);
}

// The rows are steps of one story, and each starts from the state the one before it left. The
// second sends no message because the first already reported 640 x 400, and the last is
// SIZE_MAXIMIZED because the window was maximised just before.
TEST_F(SdlWindow, SizeChangesBecomeOneWmSizeEach)
{
    struct Step {
        const char* name;
        SDL_WindowEventID event;
        int32_t width, height;
        bool expect_message;
        WPARAM kind;
        int32_t client_w, client_h;
    } steps[] = {
        {"resized", SDL_WINDOWEVENT_SIZE_CHANGED, 640, 400, true, SIZE_RESTORED, 640, 400},
        {"the same size again", SDL_WINDOWEVENT_RESIZED, 640, 400, false, 0, 0, 0},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, 0, 0, true, SIZE_MINIMIZED, 0, 0},
        // SDL's own idea of the size, which on the dummy driver never changed.
        {"restored", SDL_WINDOWEVENT_RESTORED, 0, 0, true, SIZE_RESTORED, 392, 223},
        {"maximised", SDL_WINDOWEVENT_MAXIMIZED, 0, 0, true, SIZE_MAXIMIZED, 392, 223},
        {"resized while maximised", SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600, true, SIZE_MAXIMIZED,
         800, 600},
    };
    for (const Step& s : steps) {
        push_window_event(s.event, s.width, s.height);
        std::vector<MSG> got = drain();
        if (!s.expect_message) {
            EXPECT_TRUE(got.empty()) << s.name;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << s.name;
        EXPECT_EQ(got[0].message, WM_SIZE) << s.name;
        EXPECT_EQ(got[0].wParam, s.kind) << s.name;
        // The client width is in the low half of lParam and the height in the high half: 640 x 400
        // is 0x01900280.
        EXPECT_EQ(LOWORD(got[0].lParam), s.client_w) << s.name;
        EXPECT_EQ(HIWORD(got[0].lParam), s.client_h) << s.name;
    }
}

TEST_F(SdlWindow, ClosingTheWindowEndsWithQuit)
{
    // SDL reports a close as a window event and then as a quit: the game hears it once.
    push_window_event(SDL_WINDOWEVENT_CLOSE);
    // The quit event names no window. It follows the close in the queue before anything is read,
    // so a single drain meets both.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    std::vector<MSG> got = drain();
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].message, WM_CLOSE);
    // Runs the whole chain in one call: test_procedure passes WM_CLOSE to DefWindowProc, that
    // destroys the window, and the WM_DESTROY which follows posts the quit message with status 0.
    DispatchMessage(&got[0]);
    EXPECT_EQ(sdl_window(), nullptr) << "the default procedure destroyed the window";
    got = drain();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].message, WM_QUIT);
    EXPECT_EQ(got[0].wParam, 0);
}

TEST_F(SdlWindow, PresentStretchesTheViewOverTheClientRectangle)
{
    HPALETTE palette = kit_default_palette();
    // This points at the palette's own entries, not at a copy. Further down the test changes a
    // colour through it and expects the next present that draws to show it.
    PALETTEENTRY* entries = kit_palette_entries(palette);
    ASSERT_NE(entries, nullptr);
    // Eight colours that differ in each channel, so a wrong index cannot pass for the right one.
    // Index 12, for instance, is red 25, green 160, blue 2, or 0x19A002.
    for (int i = 0; i < 8; ++i)
        entries[10 + i] = PALETTEENTRY{static_cast<uint8_t>(10 * i + 5),
                                       static_cast<uint8_t>(200 - 20 * i), static_cast<uint8_t>(i),
                                       PC_RESERVED};
    // Reads the entries at the time of the call, so it gives the palette's present colours and not
    // those set at the start.
    auto colour = [&](int index) {
        return (static_cast<uint32_t>(entries[index].red) << 16) |
               (static_cast<uint32_t>(entries[index].green) << 8) | entries[index].blue;
    };
    kit_realize_palette(palette);
    kit_surface_init();
    // Sets up a surface of 4 x 2 palette indices and makes it the open one. Its pixels lie row
    // after row without a gap, which is why the loop below can fill both rows with one index.
    int16_t handle = kit_surface_alloc(4, 2);
    ASSERT_GE(handle, 0);
    kit_surface_open(handle);
    kit_surface_colours();
    uint8_t* pixels = kit_surface_pixels(handle);
    for (int i = 0; i < 8; ++i)
        pixels[i] = static_cast<uint8_t>(10 + i);       // row 0: 10-13, row 1: 14-17

    // Doubled into an 8 x 4 corner; the rest of the window is black.
    kit_present(0, 3, 0, 1, 0, 7, 0, 3);
    // The arguments of kit_present are inclusive edges: source columns 0-3 and rows 0-1, then
    // target columns 0-7 and rows 0-3. Each index is shown as a 2 x 2 block, so pixel (5, 3) comes
    // from column 2 of row 1 and has index 10 + 4 + 2 = 16.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(shown(x, y), colour(10 + (y / 2) * 4 + x / 2)) << x << "," << y;
    // The first pixel to the right of the picture, the first one below it and the last one of the
    // window.
    EXPECT_EQ(shown(8, 0), 0u);
    EXPECT_EQ(shown(0, 4), 0u);
    EXPECT_EQ(shown(391, 222), 0u);

    // One to one at an offset.
    kit_present(0, 3, 0, 1, 100, 103, 50, 51);
    // Columns 100-103 and rows 50-51 are again 4 x 2 pixels, so the first and the last index sit
    // exactly in the corners.
    EXPECT_EQ(shown(100, 50), colour(10));
    EXPECT_EQ(shown(103, 51), colour(17));
    EXPECT_EQ(shown(99, 50), 0u);
    EXPECT_EQ(shown(0, 0), 0u) << "the earlier frame is gone";

    // Over the whole 392 x 223 client area, each axis on its own.
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(shown(0, 0), colour(10));
    EXPECT_EQ(shown(97, 111), colour(10)) << "97 * 4 / 392 = 0, 111 * 2 / 223 = 0";
    EXPECT_EQ(shown(98, 112), colour(15)) << "98 * 4 / 392 = 1, 112 * 2 / 223 = 1";
    // The last pixel of the window reads the last one of the view: 391 * 4 / 392 = 3 and 222 * 2 /
    // 223 = 1.
    EXPECT_EQ(shown(391, 222), colour(17));

    // A minimised window's empty client rectangle shows nothing new: the last frame stays,
    // even though its colours changed since.
    uint32_t before = shown(0, 0);
    entries[10] = PALETTEENTRY{1, 2, 3, PC_RESERVED};
    kit_present(0, 3, 0, 1, 0, -1, 0, -1);
    // The changed entry is what makes this telling. Had the empty present drawn the view again,
    // the pixel would show the new colour.
    EXPECT_EQ(shown(0, 0), before);
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(shown(0, 0), 0x010203u) << "the new colour shows at the next real present";
    // Closed before it is freed, the reverse of how it was set up.
    kit_surface_close();
    kit_surface_free(handle);
}

// ---------------------------------------------------------------------------------------------
// Scaling: where the view goes in each mode

TEST(SdlScaling, EachModePutsTheViewWhereItBelongs)
{
    // The view is 320 x 200. Aspect in 900 x 500: 500 * 4 / 3 = 666 wide, at (900 - 666) / 2 =
    // 117. In the 1 x 500 sliver the height comes out as 0 and is raised to 1, at (500 - 1) / 2 =
    // 249. Integer in 1600 x 450: five times would fit across but two down, so 640 x 400. In 160 x
    // 200 not even once fits, and the shape 320 : 200 is kept, 160 x 100.
    struct Case {
        const char* name;
        ScaleMode mode;
        StretchRect area;
        StretchRect expected;
    } cases[] = {
        {"stretch is the whole area, any shape", ScaleMode::stretch, {0, 0, 900, 500},
         {0, 0, 900, 500}},
        {"stretch keeps the area's place", ScaleMode::stretch, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"aspect in a wide area: bars left and right", ScaleMode::aspect, {0, 0, 900, 500},
         {117, 0, 666, 500}},
        {"aspect in a tall area: bars above and below", ScaleMode::aspect, {0, 0, 1280, 1024},
         {0, 32, 1280, 960}},
        {"aspect in a 4:3 area fills it", ScaleMode::aspect, {0, 0, 640, 480}, {0, 0, 640, 480}},
        {"aspect is centred in an offset area", ScaleMode::aspect, {100, 50, 400, 600},
         {100, 200, 400, 300}},
        {"aspect in a sliver is never empty", ScaleMode::aspect, {0, 0, 1, 500}, {0, 249, 1, 1}},
        {"integer: twice in 900 x 500", ScaleMode::integer, {0, 0, 900, 500}, {130, 50, 640, 400}},
        {"integer: four times in 1280 x 1024", ScaleMode::integer, {0, 0, 1280, 1024},
         {0, 112, 1280, 800}},
        {"integer: the narrower side decides", ScaleMode::integer, {0, 0, 1600, 450},
         {480, 25, 640, 400}},
        {"integer: exactly once", ScaleMode::integer, {0, 0, 320, 200}, {0, 0, 320, 200}},
        {"integer: too small for once keeps the view's shape", ScaleMode::integer,
         {0, 0, 160, 200}, {0, 50, 160, 100}},
    };
    for (const Case& c : cases) {
        StretchRect got = view_rect(c.mode, c.area, 320, 200);
        EXPECT_EQ(got.x, c.expected.x) << c.name;
        EXPECT_EQ(got.y, c.expected.y) << c.name;
        EXPECT_EQ(got.width, c.expected.width) << c.name;
        EXPECT_EQ(got.height, c.expected.height) << c.name;
    }
}

// Four steps from stretch go through the three modes and come back to the first. On the way each
// name must lead back to its mode; names are matched with their case, and an empty one is refused.
TEST(SdlScaling, ModesHaveNamesAndTheSwitchKeyGoesRound)
{
    ScaleMode mode = ScaleMode::stretch;
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(scale_mode_name(mode));
        ScaleMode back = ScaleMode::integer;
        EXPECT_TRUE(scale_mode_from_name(scale_mode_name(mode), &back));
        EXPECT_EQ(back, mode);
        mode = next_scale_mode(mode);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"stretch", "aspect", "integer", "stretch"}));
    EXPECT_FALSE(scale_mode_from_name("Stretch", &mode));
    EXPECT_FALSE(scale_mode_from_name("", &mode));
}

// The filler here is a visible colour, and the check asks two things at once: everything outside
// the rectangle has become 0, and nothing inside it was touched.
TEST(SdlScaling, OnlyWhatLiesOutsideTheViewIsCleared)
{
    struct Case {
        const char* name;
        StretchRect rect;
    } cases[] = {
        {"centred", {2, 1, 3, 2}},
        {"touching the left and top", {0, 0, 2, 3}},
        {"hanging over every edge", {-1, -1, 9, 9}},
        {"wholly outside", {8, 0, 3, 3}},
        {"empty", {2, 2, 0, 0}},
    };
    // For the centred case in this 7 x 4 target, rows 0 and 3 are cleared whole and rows 1 and 2
    // lose columns 0-1 and 5-6. The rectangle at x = 8 is clamped to left = right = 7 and the
    // empty one to left = right = 2; both leave the whole target cleared.
    constexpr int W = 7, H = 4;
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels(W * H, 0xEEEEEE);
        clear_outside(pixels.data(), W, W, H, c.rect);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Tests each pixel by the plain definition of a rectangle, with no clamping, as a
                // check independent of how clear_outside finds its edges.
                bool inside = x >= c.rect.x && x < c.rect.x + c.rect.width && y >= c.rect.y &&
                              y < c.rect.y + c.rect.height;
                EXPECT_EQ(pixels[y * W + x], inside ? 0xEEEEEEu : 0u)
                    << c.name << " at " << x << "," << y;
            }
    }
}

// ---------------------------------------------------------------------------------------------
// The command line

std::vector<const char*> words(std::initializer_list<const char*> args)
{
    // Puts a program name first, as main receives it; the options begin at the second word. The
    // vector holds pointers alone, and the words passed in are string literals, which outlive it.
    std::vector<const char*> argv{"skyrake"};
    argv.insert(argv.end(), args);
    return argv;
}

TEST(SdlOptions, GoodCommandLines)
{
    GameOptions o;
    std::string error;
    // Starts from fresh options on each call, so that an option given in one command line does not
    // seem to be given in the next. The word list can end with the call because the tests read
    // just the options afterwards.
    auto parse = [&](std::initializer_list<const char*> args) {
        std::vector<const char*> argv = words(args);
        o = GameOptions{};
        return parse_command_line(static_cast<int>(argv.size()), argv.data(), &o, &error);
    };

    ASSERT_TRUE(parse({})) << error;
    // Whether an option was given is kept apart from its value. apply_options needs that
    // difference to know which of the saved settings to leave alone.
    EXPECT_FALSE(o.help || o.version || o.size_given || o.fullscreen_given || o.scale_given);
    EXPECT_EQ(o.data_dir, "");

    ASSERT_TRUE(parse({"--data", "/usr/share/skyrake", "--data=mine"})) << error;
    EXPECT_EQ(o.data_dir, "mine") << "the player's --data after the launcher's wins";

    ASSERT_TRUE(parse({"--window", "640x400", "--scale=aspect", "--fullscreen"})) << error;
    EXPECT_TRUE(o.size_given);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 400);
    EXPECT_TRUE(o.scale_given);
    EXPECT_EQ(o.scale, ScaleMode::aspect);
    EXPECT_TRUE(o.fullscreen_given);
    EXPECT_TRUE(o.fullscreen);

    ASSERT_TRUE(parse({"--fullscreen", "--windowed", "--scale", "integer", "--scale", "stretch"}));
    EXPECT_FALSE(o.fullscreen) << "the later of the two";
    EXPECT_EQ(o.scale, ScaleMode::stretch);

    // Recording and playing are tried in command lines of their own, since the two together are
    // refused.
    ASSERT_TRUE(parse({"--record", "a.keys"}));
    EXPECT_EQ(o.record_path, "a.keys");
    ASSERT_TRUE(parse({"--play=b.keys"}));
    EXPECT_EQ(o.play_path, "b.keys");
    ASSERT_TRUE(parse({"--data", "x", "--help"}));
    EXPECT_TRUE(o.help) << "help through the launcher, which passes its --data first";
    ASSERT_TRUE(parse({"--version"}));
    EXPECT_TRUE(o.version);
}

TEST(SdlOptions, BadCommandLinesSayWhyInOneLine)
{
    // The third column is a part of the expected message, not the whole of it. A value may begin
    // with a dash: -640x400 is taken as the value of --window and refused as a size, not read as
    // an unknown option.
    struct Case {
        const char* name;
        std::vector<const char*> args;
        const char* says;
    } cases[] = {
        {"unknown option", {"--fast"}, "unknown option '--fast'"},
        {"unknown option with a value", {"--fast=1"}, "unknown option '--fast'"},
        {"a stray word", {"SR.LEV"}, "unexpected argument 'SR.LEV'"},
        {"--data without a directory", {"--data"}, "--data needs a directory"},
        {"--data with an empty one", {"--data="}, "--data needs a directory"},
        {"--window without a size", {"--window"}, "--window needs a size"},
        {"--window of no size", {"--window", "0x200"}, "is not a size"},
        {"--window too large", {"--window", "20000x200"}, "is not a size"},
        {"--window with a sign", {"--window", "-640x400"}, "is not a size"},
        {"--window missing a side", {"--window", "640x"}, "is not a size"},
        {"--window in words", {"--window", "big"}, "is not a size"},
        {"--scale unknown", {"--scale", "wide"}, "--scale needs stretch, aspect or integer"},
        {"--scale missing", {"--scale"}, "--scale needs"},
        {"--fullscreen with a value", {"--fullscreen=1"}, "--fullscreen takes no value"},
        {"--record without a file", {"--record"}, "--record needs a file"},
        {"--record and --play", {"--record", "a", "--play", "b"}, "cannot go together"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"skyrake"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        GameOptions o;
        // A mark to recognise the options by: a refused command line must not have changed them,
        // even where an earlier option on it was good, as with --record and --play.
        o.data_dir = "untouched";
        std::string error;
        EXPECT_FALSE(parse_command_line(static_cast<int>(argv.size()), argv.data(), &o, &error))
            << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        // A message must hold no line break, so that it prints as one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
        EXPECT_EQ(o.data_dir, "untouched") << c.name << ": options left alone";
    }
}

TEST(SdlOptions, OptionsWinOverTheSettingsFile)
{
    // The values stand in the order width, height, fullscreen, scale.
    WindowLook saved{900, 500, true, ScaleMode::aspect};
    GameOptions none;
    WindowLook kept = apply_options(saved, none);
    EXPECT_EQ(kept.width, 900);
    EXPECT_EQ(kept.height, 500);
    EXPECT_TRUE(kept.fullscreen);
    EXPECT_EQ(kept.scale, ScaleMode::aspect);

    GameOptions some;
    some.size_given = true;
    some.width = 640;
    some.height = 400;
    // Switching off is a choice too. With the given flag set, false replaces the saved true; a
    // test of the value alone could not tell --windowed from no option.
    some.fullscreen_given = true;
    some.fullscreen = false;
    WindowLook now = apply_options(saved, some);
    EXPECT_EQ(now.width, 640);
    EXPECT_EQ(now.height, 400);
    EXPECT_FALSE(now.fullscreen);
    EXPECT_EQ(now.scale, ScaleMode::aspect) << "not given: the file's";
}

// ---------------------------------------------------------------------------------------------
// window.conf

TEST(SdlSettings, WrittenSettingsReadBack)
{
    // Writes settings as text and reads them back. The third one goes to both ends of the range,
    // the largest side the program allows and a side of 1.
    for (WindowLook look : {WindowLook{900, 500, true, ScaleMode::aspect},
                            WindowLook{392, 223, false, ScaleMode::stretch},
                            WindowLook{MAX_WINDOW_SIDE, 1, false, ScaleMode::integer}}) {
        WindowLook back;
        std::string error;
        ASSERT_TRUE(parse_window_conf(format_window_conf(look), &back, &error)) << error;
        EXPECT_EQ(back.width, look.width);
        EXPECT_EQ(back.height, look.height);
        EXPECT_EQ(back.fullscreen, look.fullscreen);
        EXPECT_EQ(back.scale, look.scale);
    }
}

TEST(SdlSettings, AFileByHandIsReadAsWritten)
{
    WindowLook look{100, 100, false, ScaleMode::stretch};
    std::string error;
    // What a text editor may leave behind is accepted: a comment, an empty line, either kind of
    // line ending, the keys in any order and some of them missing.
    ASSERT_TRUE(parse_window_conf("# mine\r\n\nscale=integer\r\nwidth=800\n", &look, &error))
        << error;
    EXPECT_EQ(look.width, 800);
    EXPECT_EQ(look.height, 100) << "left out: kept";
    EXPECT_EQ(look.scale, ScaleMode::integer);
    // An empty text is a good one and changes nothing, so the width of 800 from the reading before
    // stays.
    ASSERT_TRUE(parse_window_conf("", &look, &error));
    EXPECT_EQ(look.width, 800);
}

TEST(SdlSettings, ADamagedFileChangesNothing)
{
    struct Case {
        const char* name;
        const char* text;
        const char* says;
    } cases[] = {
        {"a word for a size", "width=abc\n", "line 1: bad value for width"},
        {"a size of 0", "width=640\nheight=0\n", "line 2: bad value for height"},
        {"a size too large", "width=99999\n", "bad value for width"},
        {"a size with spaces", "width= 640\n", "bad value for width"},
        {"an empty value", "height=\n", "bad value for height"},
        {"fullscreen as a word", "fullscreen=yes\n", "bad value for fullscreen"},
        {"an unknown scale", "scale=wide\n", "bad value for scale"},
        {"an unknown key", "colour=red\n", "unknown key 'colour'"},
        {"no key=value", "just words\n", "not key=value"},
        {"binary rubbish", "\x89PNG\r\n\x1a\n", "not key=value"},
    };
    for (const Case& c : cases) {
        WindowLook look{900, 500, true, ScaleMode::aspect};
        std::string error;
        EXPECT_FALSE(parse_window_conf(c.text, &look, &error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(look.width, 900) << c.name;
        EXPECT_EQ(look.height, 500) << c.name;
        EXPECT_TRUE(look.fullscreen) << c.name;
        EXPECT_EQ(look.scale, ScaleMode::aspect) << c.name;
    }
}

// A fresh directory under the system's temporary one, removed with the object.
struct TempDir {
    // Stays empty when the directory could not be made, so tests check it before they build on it.
    std::string path;
    TempDir()
    {
        // mkdtemp replaces the six X in place and creates the directory, so it needs a string it
        // may write to.
        std::string pattern = (std::filesystem::temp_directory_path() / "sr-sdl-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~TempDir()
    {
        // The form of remove_all with an error code does not throw for file errors, which matters
        // in a destructor. A path that stayed empty is left alone.
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

void write_text(const std::string& path, const std::string& text)
{
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the function returns. Binary mode keeps line ends and zero bytes as they are.
    std::ofstream(path, std::ios::binary) << text;
}

// Sets an environment variable for the life of the object, then puts back what was there.
struct EnvVar {
    std::string name;
    // Tells a variable that was not set from one that was set to nothing; old is empty in both
    // cases.
    bool had;
    std::string old;
    EnvVar(const char* n, const char* value) : name(n)
    {
        // The text is copied into old before setenv runs, since the pointer getenv returns may no
        // longer hold afterwards.
        const char* was = std::getenv(n);
        had = was != nullptr;
        old = had ? was : "";
        // A null value means that the variable is to be missing while the object lives.
        if (value != nullptr)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~EnvVar()
    {
        // Objects in one scope end in the reverse order of their making, so two of them for the
        // same variable would also unwind correctly.
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

TEST(SdlSettings, TheFileLivesInTheXdgConfigDirectory)
{
    {
        // XDG_CONFIG_HOME comes before HOME when it is an absolute path. A relative one counts as
        // not set, and with neither variable the path is empty.
        EnvVar config("XDG_CONFIG_HOME", "/xdg/config");
        EnvVar home("HOME", "/home/pilot");
        EXPECT_EQ(window_conf_path(), "/xdg/config/skyrake/window.conf");
    }
    {
        EnvVar config("XDG_CONFIG_HOME", "relative/is/ignored");
        EnvVar home("HOME", "/home/pilot");
        EXPECT_EQ(window_conf_path(), "/home/pilot/.config/skyrake/window.conf");
    }
    {
        EnvVar config("XDG_CONFIG_HOME", nullptr);
        EnvVar home("HOME", nullptr);
        EXPECT_EQ(window_conf_path(), "") << "nowhere to keep it";
    }
}

TEST(SdlSettings, SavedIntoNewDirectoriesLoadedBackAndDamageOnlyWarns)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // Neither config nor skyrake exists in the new directory, so saving has to create two levels.
    std::string path = dir.path + "/config/skyrake/window.conf";
    ASSERT_TRUE(save_window_conf(path, WindowLook{700, 450, true, ScaleMode::integer}));
    // No file with the ending .new may remain next to the settings once they are saved.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    WindowLook look;
    // Loading reports through stderr, so what it printed is the thing to check: nothing for a good
    // file, a warning with the path and the reason for a damaged one.
    testing::internal::CaptureStderr();
    load_window_conf(path, &look);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(look.width, 700);
    EXPECT_EQ(look.height, 450);
    EXPECT_TRUE(look.fullscreen);
    EXPECT_EQ(look.scale, ScaleMode::integer);

    struct Case {
        const char* name;
        // A std::string with its length given, because one of the texts contains a zero byte at
        // which a plain C string would end. The text of 5000 # signs would pass as a comment line;
        // its length alone makes it refused.
        std::string text;
        const char* says;
    } cases[] = {
        {"a bad line", "width=700\nheight=tall\n", "line 2: bad value for height"},
        {"a zero byte", std::string("width=7\0\n", 9), "not text"},
        {"far too long", std::string(5000, '#'), "too long"},
    };
    for (const Case& c : cases) {
        write_text(path, c.text);
        // Odd values that no text above contains, so any change made by a damaged file is seen.
        WindowLook untouched{1, 2, false, ScaleMode::aspect};
        testing::internal::CaptureStderr();
        load_window_conf(path, &untouched);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("warning: " + path + " is damaged"), std::string::npos)
            << c.name << ": " << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        EXPECT_EQ(untouched.width, 1) << c.name;
        EXPECT_EQ(untouched.scale, ScaleMode::aspect) << c.name;
    }

    // A missing file is not a damaged one: no warning, and the settings stay as they were.
    std::filesystem::remove(path);
    WindowLook missing{1, 2, false, ScaleMode::aspect};
    testing::internal::CaptureStderr();
    load_window_conf(path, &missing);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a first run: no file, no word";
    EXPECT_EQ(missing.width, 1);
}

// ---------------------------------------------------------------------------------------------
// Where screenshots go

TEST(SdlScreenshots, PicturesDirectoryIsTheDesktopsOrTheStartingOne)
{
    // A home directory made for the test. Bilder and own exist in it, Fotos does not, and Pictures
    // comes and goes with the cases.
    TempDir home;
    ASSERT_FALSE(home.path.empty());
    std::filesystem::create_directories(home.path + "/.config");
    std::filesystem::create_directories(home.path + "/Bilder");
    std::filesystem::create_directories(home.path + "/own");
    std::string user_dirs = home.path + "/.config/user-dirs.dirs";
    EnvVar h("HOME", home.path.c_str());
    // With this variable unset the user dirs file is looked for under the home directory's
    // .config, where the test writes it.
    EnvVar config("XDG_CONFIG_HOME", nullptr);
    set_screenshot_fallback_dir("/started/here");
    std::string own = home.path + "/own";
    std::string absolute_line = "XDG_PICTURES_DIR=\"" + own + "\"";

    // The order of choice is the variable, then the user dirs file, then ~/Pictures; a directory
    // that does not exist is passed over. The line that names $HOME/ itself is how the desktop
    // marks a folder as switched off. An empty expectation means there is no pictures directory,
    // and screenshot_dir then gives the starting directory.
    struct Case {
        const char* name;
        const char* pictures_env;        // null: unset
        const char* user_dirs_line;      // null: no file
        bool home_pictures;              // ~/Pictures exists
        std::string expected;
    } cases[] = {
        {"the variable names one", own.c_str(), nullptr, true, own},
        {"the variable names a missing one: ~/Pictures", "/nonexistent", nullptr, true,
         home.path + "/Pictures"},
        {"the user dirs file, $HOME form", nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", true,
         home.path + "/Bilder"},
        {"the user dirs file, absolute", nullptr, absolute_line.c_str(), false, own},
        {"the file names a missing one: ~/Pictures", nullptr,
         "XDG_PICTURES_DIR=\"$HOME/Fotos\"", true, home.path + "/Pictures"},
        {"the file turns it off", nullptr, "XDG_PICTURES_DIR=\"$HOME/\"", false, ""},
        {"only ~/Pictures", nullptr, nullptr, true, home.path + "/Pictures"},
        {"none at all", nullptr, nullptr, false, ""},
    };

    for (const Case& c : cases) {
        // Lives for one turn of the loop, so the variable is put back before the next case sets
        // it.
        EnvVar pictures("XDG_PICTURES_DIR", c.pictures_env);
        // Takes away the file of the case before; removing one that is not there is no error. The
        // text written next has a comment and another folder's line first, which the reader must
        // skip.
        std::filesystem::remove(user_dirs);
        if (c.user_dirs_line != nullptr)
            write_text(user_dirs, std::string("# written by xdg-user-dirs-update\n") +
                                      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + c.user_dirs_line +
                                      "\n");
        // Removes one empty directory, which Pictures is, since the cases put nothing into it.
        std::filesystem::remove(home.path + "/Pictures");
        if (c.home_pictures)
            std::filesystem::create_directories(home.path + "/Pictures");
        EXPECT_EQ(pictures_dir(), c.expected) << c.name;
        EXPECT_EQ(screenshot_dir(), c.expected.empty() ? "/started/here" : c.expected) << c.name;
    }
    // The fallback directory is kept by the program and not by this test, so it is cleared for the
    // tests after it.
    set_screenshot_fallback_dir("");
}

// ---------------------------------------------------------------------------------------------
// The window's own keys, the scalings, screenshots and gamepads, on the dummy driver

// Lets the view of SdlWindow's present tests be set up once: a 4 x 2 surface of colours 10-17.
struct TinyView {
    HPALETTE palette = 0;
    PALETTEENTRY* entries = nullptr;
    // Stays -1 until a surface has been allocated, which tells the destructor whether there is one
    // to close and free.
    int16_t handle = -1;

    // Not a constructor, because googletest's fatal assertions work just in functions that return
    // void. Callers wrap the call in ASSERT_NO_FATAL_FAILURE, since a failure here would not end
    // the test by itself.
    void make()
    {
        palette = kit_default_palette();
        entries = kit_palette_entries(palette);
        ASSERT_NE(entries, nullptr);
        for (int i = 0; i < 8; ++i)
            entries[10 + i] = PALETTEENTRY{static_cast<uint8_t>(10 * i + 5),
                                           static_cast<uint8_t>(200 - 20 * i),
                                           static_cast<uint8_t>(i), PC_RESERVED};
        kit_realize_palette(palette);
        kit_surface_init();
        handle = kit_surface_alloc(4, 2);
        ASSERT_GE(handle, 0);
        kit_surface_open(handle);
        kit_surface_colours();
        uint8_t* pixels = kit_surface_pixels(handle);
        for (int i = 0; i < 8; ++i)
            pixels[i] = static_cast<uint8_t>(10 + i);
    }
    // Takes the colour from the live palette entries, so it is valid after make() has succeeded.
    uint32_t colour(int index) const
    {
        return (static_cast<uint32_t>(entries[index].red) << 16) |
               (static_cast<uint32_t>(entries[index].green) << 8) | entries[index].blue;
    }
    ~TinyView()
    {
        // Runs when the test's body ends, before the fixture's TearDown resets the core that the
        // surface belongs to.
        if (handle >= 0) {
            kit_surface_close();
            kit_surface_free(handle);
        }
    }
};

TEST_F(SdlWindow, WindowKeysSwitchFullscreenAndScalingAndStillCountAsKeys)
{
    ASSERT_FALSE(sdl_window_look().fullscreen);
    auto fullscreen_flag = [] {
        // SDL_WINDOW_FULLSCREEN_DESKTOP consists of two bits, one of which is
        // SDL_WINDOW_FULLSCREEN. Comparing the whole mask keeps ordinary fullscreen from passing
        // for it.
        return (SDL_GetWindowFlags(sdl_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
               SDL_WINDOW_FULLSCREEN_DESKTOP;
    };

    // F11 is pressed and drained first and repeated afterwards. Were the repeat to count as a
    // press, the window would be switched back and the check after it would fail.
    push_key(SDL_SCANCODE_F11, true);
    drain();
    EXPECT_TRUE(sdl_window_look().fullscreen);
    EXPECT_TRUE(fullscreen_flag());
    EXPECT_EQ(kit_key_test(87), 1) << "F11 is a key to the game all the same";
    push_key(SDL_SCANCODE_F11, true, true);
    drain();
    EXPECT_TRUE(sdl_window_look().fullscreen) << "a held key's repeats switch nothing";
    push_key(SDL_SCANCODE_F11, false);
    drain();

    push_key(SDL_SCANCODE_LALT, true, false, KMOD_LALT);
    push_key(SDL_SCANCODE_RETURN, true, false, KMOD_LALT);
    drain();
    EXPECT_FALSE(sdl_window_look().fullscreen) << "Alt+Enter";
    EXPECT_FALSE(fullscreen_flag());
    EXPECT_EQ(kit_key_test(56), 1) << "Alt";
    EXPECT_EQ(kit_key_test(28), 1) << "Enter";
    push_key(SDL_SCANCODE_RETURN, false, false, KMOD_LALT);
    push_key(SDL_SCANCODE_LALT, false);
    // The same key without the modifier, after Alt has been released: this is the case that shows
    // Enter needs Alt to switch.
    push_key(SDL_SCANCODE_RETURN, true);
    drain();
    EXPECT_FALSE(sdl_window_look().fullscreen) << "Enter alone switches nothing";
    push_key(SDL_SCANCODE_RETURN, false);

    std::vector<ScaleMode> modes;
    // The key is released in each turn, so the next one is a new press. From the default stretch,
    // three presses lead through aspect and integer back to stretch.
    for (int i = 0; i < 3; ++i) {
        push_key(SDL_SCANCODE_F10, true);
        drain();
        modes.push_back(sdl_window_look().scale);
        EXPECT_EQ(kit_key_test(68), 1) << "F10 is a key to the game";
        push_key(SDL_SCANCODE_F10, false);
        drain();
    }
    EXPECT_EQ(modes, (std::vector<ScaleMode>{ScaleMode::aspect, ScaleMode::integer,
                                             ScaleMode::stretch}));
}

TEST_F(SdlWindow, TheScalingsLeaveBlackBarsAroundTheView)
{
    TinyView view;
    ASSERT_NO_FATAL_FAILURE(view.make());
    // The 392 x 223 client area: aspect gives 297 x 223 at x 47; integer, for this 4 x 2 view,
    // 98 times: 392 x 196 at y 13.
    struct Case {
        const char* name;
        ScaleMode mode;
        int x, y, width, height;
    } cases[] = {
        {"aspect", ScaleMode::aspect, 47, 0, 297, 223},
        {"integer", ScaleMode::integer, 0, 13, 392, 196},
        {"stretch", ScaleMode::stretch, 0, 0, 392, 223},
    };
    for (const Case& c : cases) {
        // Takes effect at the next present. That present is given the whole client area as its
        // target each time; the bars come from the scaling mode alone.
        sdl_set_scale_mode(c.mode);
        kit_present(0, 3, 0, 1, 0, 391, 0, 222);
        // The last column and row of the picture. For aspect that is 47 + 297 - 1 = 343 and 222,
        // so the right bar begins at column 344.
        int right = c.x + c.width - 1, bottom = c.y + c.height - 1;
        EXPECT_EQ(shown(c.x, c.y), view.colour(10)) << c.name;
        EXPECT_EQ(shown(right, c.y), view.colour(13)) << c.name;
        EXPECT_EQ(shown(c.x, bottom), view.colour(14)) << c.name;
        EXPECT_EQ(shown(right, bottom), view.colour(17)) << c.name;
        // Checked just where there is a bar: without one, c.x - 1 would be -1, which shown() does
        // not catch. The same holds for the row above in the next block.
        if (c.x > 0) {
            EXPECT_EQ(shown(c.x - 1, c.y), 0u) << c.name;
            EXPECT_EQ(shown(right + 1, bottom), 0u) << c.name;
            EXPECT_EQ(shown(0, 0), 0u) << c.name;
            EXPECT_EQ(shown(391, 222), 0u) << c.name;
        }
        if (c.y > 0) {
            EXPECT_EQ(shown(c.x, c.y - 1), 0u) << c.name;
            EXPECT_EQ(shown(right, bottom + 1), 0u) << c.name;
        }
    }

    // Bars are cleared again whenever SDL may have made a new surface (here: one whose bar
    // holds something else), as it does after a size change.
    sdl_set_scale_mode(ScaleMode::aspect);
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    SDL_Surface* surface = SDL_GetWindowSurface(sdl_window());
    ASSERT_NE(surface, nullptr);
    // Writes over the first pixel of the surface, which lies in the left bar where a present draws
    // no part of the view. The check after it makes sure that the stain is really visible.
    std::memset(surface->pixels, 0x7F, 4);
    ASSERT_NE(shown(0, 0), 0u);
    // The size is the one the window has already. The bars must be cleared nevertheless, because
    // the event may mean that the surface behind the window is another one.
    push_window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 392, 223);
    drain();
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(shown(0, 0), 0u);
}

// The PNG at path: its size, whether it has a palette, and its pixels as 0xRRGGBB.
struct Png {
    int width = 0, height = 0;
    bool palette = false;
    int palette_entries = 0;
    std::vector<uint32_t> pixels;
};

bool read_png(const std::string& path, Png* png)
{
    // The simplified reader of libpng: begin reads the header, finish delivers the pixels in the
    // format asked for in between. A false return may leave the result partly filled.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    png->width = static_cast<int>(image.width);
    png->height = static_cast<int>(image.height);
    // Until it is changed, the format describes the file itself. The palette has to be looked up
    // before the next lines ask for plain RGB.
    png->palette = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    png->palette_entries = static_cast<int>(image.colormap_entries);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return false;
    // With the row stride given as 0, rows follow one another without padding, three bytes to a
    // pixel, so pixel (x, y) is element y * width + x.
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        png->pixels.push_back((uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) |
                              bytes[i + 2]);
    return true;
}

TEST_F(SdlWindow, F12SavesTheViewInItsPaletteAndShiftF12TheWindow)
{
    TempDir pictures;
    ASSERT_FALSE(pictures.path.empty());
    EnvVar env("XDG_PICTURES_DIR", pictures.path.c_str());
    TinyView view;
    ASSERT_NO_FATAL_FAILURE(view.make());
    sdl_set_scale_mode(ScaleMode::aspect);

    // F12 merely asks for a picture; the present after it takes the picture and prints its path.
    // The second present is there to show that one press gives one picture. What was printed is
    // returned for the checks.
    auto shoot = [&](Uint16 mod) {
        push_key(SDL_SCANCODE_F12, true, false, mod);
        drain();
        EXPECT_EQ(kit_key_test(88), 1) << "F12 is a key to the game";
        testing::internal::CaptureStdout();
        kit_present(0, 3, 0, 1, 0, 391, 0, 222);
        kit_present(0, 3, 0, 1, 0, 391, 0, 222);
        std::string said = testing::internal::GetCapturedStdout();
        push_key(SDL_SCANCODE_F12, false);
        drain();
        return said;
    };

    std::string said = shoot(KMOD_NONE);
    // The 9 is the length of /skyrake-, with which the file's name begins.
    ASSERT_EQ(said.compare(0, pictures.path.size() + 9, pictures.path + "/skyrake-"), 0) << said;
    ASSERT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one picture, one line: " << said;
    // Cuts off the line end, which leaves the path of the picture.
    std::string path = said.substr(0, said.size() - 1);
    EXPECT_EQ(path.substr(path.size() - 4), ".png");
    Png png;
    ASSERT_TRUE(read_png(path, &png)) << path;
    // The picture of the view has the view's own size, whatever the window's size and scaling are,
    // and holds all 256 palette entries though eight of them are used.
    EXPECT_EQ(png.width, 4);
    EXPECT_EQ(png.height, 2);
    EXPECT_TRUE(png.palette);
    EXPECT_EQ(png.palette_entries, 256);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(png.pixels[i], view.colour(10 + i)) << "pixel " << i;

    std::string again = shoot(KMOD_NONE);
    EXPECT_NE(again, said) << "a second picture in the same second gets a name of its own";
    EXPECT_TRUE(std::filesystem::exists(path)) << "the first one is kept";

    std::string window_said = shoot(KMOD_LSHIFT);
    ASSERT_FALSE(window_said.empty());
    std::string window_path = window_said.substr(0, window_said.size() - 1);
    EXPECT_NE(window_path.find("-window"), std::string::npos) << window_path;
    Png shown_png;
    ASSERT_TRUE(read_png(window_path, &shown_png)) << window_path;
    EXPECT_EQ(shown_png.width, 392);
    EXPECT_EQ(shown_png.height, 223);
    EXPECT_FALSE(shown_png.palette);
    EXPECT_EQ(shown_png.pixels[0], 0u) << "the aspect scaling's bar";
    // Row 0 begins with the 47 columns of the left bar, so element 47 is the first pixel of the
    // view. The last one is in row 222, column 47 + 297 - 1 = 343.
    EXPECT_EQ(shown_png.pixels[47], view.colour(10));
    EXPECT_EQ(shown_png.pixels[222 * 392 + 343], view.colour(17));
    // Counts what is in the directory: two pictures of the view and one of the window, and no
    // unfinished file beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures.path),
                            std::filesystem::directory_iterator()),
              3);
}

TEST_F(SdlWindow, AScreenshotThatCannotBeWrittenIsReportedNotFatal)
{
    // No source leads to a directory that exists: the variable is unset, the home directory is
    // missing and so is the fallback. The message must name the fallback, the last place tried.
    EnvVar pictures("XDG_PICTURES_DIR", nullptr);
    EnvVar home("HOME", "/nonexistent-home");
    set_screenshot_fallback_dir("/nonexistent-start");
    TinyView view;
    ASSERT_NO_FATAL_FAILURE(view.make());
    push_key(SDL_SCANCODE_F12, true);
    drain();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    std::string err = testing::internal::GetCapturedStderr();
    // stdout carries the path of a saved picture, so it has to stay empty when there is none.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(err.find("cannot write a screenshot into /nonexistent-start"), std::string::npos)
        << err;
    set_screenshot_fallback_dir("");
}

// A virtual controller with every button and axis of SDL's standard gamepad, for which SDL
// makes the mapping itself.
class SdlGamepad : public SdlWindow {
protected:
    // SDL reads a trigger's raw axis over its whole range: -32768 is let go, 32767 fully pulled. A
    // raw 0 is therefore a trigger pulled half way and not one at rest.
    static constexpr int16_t REST_TRIGGER = -32768;
    int device = -1;
    // The test's own hold on the device, used to move its buttons and axes. Null means that
    // nothing is plugged in.
    SDL_Joystick* stick = nullptr;

    void SetUp() override
    {
        // The dummy driver gives no window the focus; SDL would then hold gamepads back.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // The window and SDL come first, so the controller arrives while the game is running and
        // is taken up through SDL's events.
        SdlWindow::SetUp();
        ASSERT_NO_FATAL_FAILURE(plug());
    }
    void TearDown() override
    {
        // unplug() still reads messages through drain(), so it runs before the base class destroys
        // the window and shuts the back end down.
        unplug();
        SdlWindow::TearDown();
    }
    void plug()
    {
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        // Opens the device for the test. The game opens it for itself when drain() delivers the
        // event that a controller has been added.
        stick = SDL_JoystickOpen(device);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
        // A trigger at rest is at the low end of its raw axis.
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, REST_TRIGGER);
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, REST_TRIGGER);
        drain();
        ASSERT_EQ(gamepad_count(), 1) << "the game took the controller that came in";
    }
    void unplug()
    {
        // May be called twice: a test that has unplugged the controller itself leaves nothing to
        // do for TearDown, and the same holds when plug() failed early.
        if (stick == nullptr)
            return;
        SDL_JoystickClose(stick);
        stick = nullptr;
        SDL_JoystickDetachVirtual(device);
        drain();
    }
    // The button numbers of the virtual device are those of SDL's standard gamepad, so the
    // controller's name for a button can be used directly. The drain is what makes SDL look at the
    // new state and pass it on.
    void button(SDL_GameControllerButton b, bool down)
    {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0), 0) << SDL_GetError();
        drain();
    }
    // Takes a raw axis value, which for a trigger runs from -32768 and not from 0.
    void axis(SDL_GameControllerAxis a, int16_t value)
    {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, a, value), 0) << SDL_GetError();
        drain();
    }
    // Which of the game's keys the table has down: up, down, left, right, ctrl, any.
    std::string keys()
    {
        // The names are added in a fixed order, so a test can compare the whole string. That also
        // catches a key which is down although it should not be.
        std::string held;
        for (auto [code, name] : {std::pair{72, "up "}, {80, "down "}, {75, "left "},
                                  {77, "right "}, {29, "ctrl "}})
            if (kit_key_test(static_cast<int16_t>(code)) != 0)
                held += name;
        if (kit_key_test(0) != 0)
            held += "any";
        return held;
    }
};

TEST_F(SdlGamepad, ButtonsSticksAndTriggersAreTheGamesKeys)
{
    // A row fills in either the button or the axis; is_button says which one is used, and the
    // other is left at its zero value. The triggers' raw values cover twice the range that the
    // game sees: -16000 is about 8,384 of 32,767 and does not press, 8000 is about 20,384 and
    // does.
    struct Case {
        const char* name;
        bool is_button;
        SDL_GameControllerButton b;
        SDL_GameControllerAxis a;
        int16_t value;
        const char* held;
        // The raw value that lets go of the axis. It is 0 for a stick, but a trigger set to 0
        // would still be pulled half way and go on holding its key.
        int16_t rest = 0;
    } cases[] = {
        {"d-pad up", true, SDL_CONTROLLER_BUTTON_DPAD_UP, {}, 0, "up any"},
        {"d-pad down", true, SDL_CONTROLLER_BUTTON_DPAD_DOWN, {}, 0, "down any"},
        {"d-pad left", true, SDL_CONTROLLER_BUTTON_DPAD_LEFT, {}, 0, "left any"},
        {"d-pad right", true, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {}, 0, "right any"},
        {"south button", true, SDL_CONTROLLER_BUTTON_A, {}, 0, "ctrl any"},
        {"east button", true, SDL_CONTROLLER_BUTTON_B, {}, 0, "any"},
        {"start", true, SDL_CONTROLLER_BUTTON_START, {}, 0, "any"},
        {"left shoulder", true, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}, 0, "any"},
        {"stick left", false, {}, SDL_CONTROLLER_AXIS_LEFTX, -32768, "left any"},
        {"stick right", false, {}, SDL_CONTROLLER_AXIS_LEFTX, 30000, "right any"},
        {"stick up", false, {}, SDL_CONTROLLER_AXIS_LEFTY, -30000, "up any"},
        {"stick down", false, {}, SDL_CONTROLLER_AXIS_LEFTY, 32767, "down any"},
        {"stick barely moved", false, {}, SDL_CONTROLLER_AXIS_LEFTX, 9000, ""},
        {"right trigger", false, {}, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "ctrl any",
         REST_TRIGGER},
        {"right trigger half way", false, {}, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8000, "ctrl any",
         REST_TRIGGER},
        {"right trigger a little", false, {}, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -16000, "",
         REST_TRIGGER},
        {"left trigger", false, {}, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "any", REST_TRIGGER},
        {"right stick", false, {}, SDL_CONTROLLER_AXIS_RIGHTX, 32767, ""},
    };
    for (const Case& c : cases) {
        if (c.is_button)
            button(c.b, true);
        else
            axis(c.a, c.value);
        EXPECT_EQ(keys(), c.held) << c.name;
        EXPECT_TRUE(drain().empty()) << c.name << ": no key messages";
        if (c.is_button)
            button(c.b, false);
        else
            axis(c.a, c.rest);
        EXPECT_EQ(keys(), "") << c.name << " let go";
    }
}

TEST_F(SdlGamepad, DpadAndStickAreTwoKeysAndTheStickDoesNotChatter)
{
    // Two sources hold the same key. As with the two Ctrl keys, it comes up when the last of them
    // lets go.
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    EXPECT_EQ(keys(), "up any") << "the stick still holds up";
    // A key that is down is let go at a line nearer the centre than the one that presses it. The
    // same -14000 therefore means held here, coming from -30000, and not held further down, coming
    // from -11000. With one line for both, a stick resting near it would flicker.
    axis(SDL_CONTROLLER_AXIS_LEFTY, -14000);
    EXPECT_EQ(keys(), "up any") << "between the two lines: still pressed";
    axis(SDL_CONTROLLER_AXIS_LEFTY, -11000);
    EXPECT_EQ(keys(), "") << "below the release line";
    axis(SDL_CONTROLLER_AXIS_LEFTY, -14000);
    EXPECT_EQ(keys(), "") << "between the two lines: still let go";
    axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    // The stick jumps from one side to the other with no value near the centre in between, so a
    // single change has to release right and press left.
    axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    EXPECT_EQ(keys(), "left any") << "straight across: right let go, left pressed";
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
}

TEST_F(SdlGamepad, ControllersComeAndGoWhileTheGameRuns)
{
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);     // the raw axis: -32768 is at rest
    ASSERT_EQ(keys(), "right ctrl any");
    // Pulled out while a button and a trigger are held. Their release cannot be told afterwards,
    // so the removal itself has to let go of them.
    unplug();
    EXPECT_EQ(gamepad_count(), 0);
    EXPECT_EQ(keys(), "") << "an unplugged controller holds nothing";

    ASSERT_NO_FATAL_FAILURE(plug());
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(keys(), "ctrl any") << "plugged in again, it plays again";
    button(SDL_CONTROLLER_BUTTON_A, false);

    // A keyboard key and a gamepad button held together: each comes up on its own.
    push_key(SDL_SCANCODE_UP, true);
    // The arrow's press is still in SDL's queue at this point; the drain inside button() reads it
    // together with the gamepad's button.
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    EXPECT_EQ(keys(), "up any") << "the arrow key is still down";
    push_key(SDL_SCANCODE_UP, false);
    // push_key just queues the event, unlike button() and axis(), so the release needs a drain of
    // its own before the table is read.
    drain();
    EXPECT_EQ(keys(), "");
}

TEST_F(SdlGamepad, LosingTheFocusLetsGoOfTheGamepadToo)
{
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    ASSERT_EQ(keys(), "left any");
    // The button is still held on the device when the focus goes. Its key is let go all the same
    // and does not come back until the button has been released and pressed anew.
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    drain();
    EXPECT_EQ(keys(), "");
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(keys(), "left any") << "pressed again, it counts again";
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
}

} // namespace
