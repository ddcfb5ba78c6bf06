// sdl_test.cpp -- the SDL back end: key table, stretch, pacing, clock sums, events and present
//
// The window tests run on SDL's dummy video driver (CTest sets SDL_VIDEODRIVER=dummy): a real
// SDL window whose surface lives in memory, so that what a present draws can be read back and
// events can be fed in through SDL's own queue.
#include "platform/backend.h"
#include "platform/core/core.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Key table

TEST(SdlKeys, GameKeysHaveTheirPcScanCodes)
{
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

TEST(SdlKeys, EveryPhysicalKeyIsTheOnlyOneWithItsPlaceAndId)
{
    // Two SDL keys may share a PC code only where the PC keyboard itself has one key for both
    // (the US backslash and the ISO hash key sit in the same place).
    std::set<std::pair<int16_t, bool>> places;
    std::set<int32_t> ids;
    int shared = 0;
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
        SDL_Scancode code = static_cast<SDL_Scancode>(i);
        int32_t id = sdl_key_id(code);
        EXPECT_NE(id, 0) << "scancode " << i;
        EXPECT_TRUE(ids.insert(id).second) << "scancode " << i;
        PcKey key = sdl_pc_key(code);
        if (key.scan_code == 0)
            continue;
        EXPECT_LT(key.scan_code, 128) << "scancode " << i;
        EXPECT_NE(key.virtual_key, 0) << "scancode " << i;
        if (!places.insert({key.scan_code, key.extended}).second) {
            ++shared;
            EXPECT_EQ(key.scan_code, 43) << "scancode " << i;
        }
    }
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
    std::vector<uint32_t> target(static_cast<size_t>(target_width) * target_height, 0xEEEEEEEE);
    size_t width = static_cast<size_t>(rect.width > 0 ? rect.width : 0);
    std::vector<int32_t> columns(width);
    std::vector<uint32_t> scratch(width);
    stretch_columns(columns.data(), rect.width, src_width);
    stretch_pixels(src.data(), src_width, src_width, src_height, target.data(), target_width,
                   target_width, target_height, rect, columns.data(), scratch.data());
    return target;
}

TEST(SdlStretch, EachAxisIsScaledOnItsOwn)
{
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
    std::vector<uint32_t> whole = stretch(src, 3, 2, 7, 5, StretchRect{0, 0, 7, 5});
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
                int32_t rx = tx - c.x, ry = ty - c.y;
                bool in_rect = rx >= 0 && rx < 7 && ry >= 0 && ry < 5;
                uint32_t expected = in_rect ? whole[static_cast<size_t>(ry * 7 + rx)] : 0xEEEEEEEE;
                EXPECT_EQ(target[static_cast<size_t>(ty * 5 + tx)], expected)
                    << c.name << " at " << tx << "," << ty;
            }
    }
}

TEST(SdlStretch, EmptyRectOrViewWritesNothing)
{
    std::vector<uint32_t> src = {1, 2, 3, 4};
    std::vector<uint32_t> untouched(12, 0xEEEEEEEE);
    EXPECT_EQ(stretch(src, 2, 2, 4, 3, StretchRect{0, 0, 0, 3}), untouched);
    EXPECT_EQ(stretch(src, 2, 2, 4, 3, StretchRect{0, 0, 4, 0}), untouched);
    EXPECT_EQ(stretch(src, 0, 2, 4, 3, StretchRect{0, 0, 4, 3}), untouched);
}

// ---------------------------------------------------------------------------------------------
// Pacing

constexpr int64_t SECOND = NANOSECONDS_PER_SECOND;

TEST(SdlPacing, OnTimePresentsAreSixtyToTheSecondExactly)
{
    FramePacer pacer;
    int64_t start = 5 * SECOND;
    int64_t deadline = pacer_next_deadline(&pacer, start);
    EXPECT_EQ(deadline, start + SECOND / 60);
    // Each present done at once when woken: the deadlines never drift from n / 60 s.
    for (int n = 2; n <= 600; ++n) {
        deadline = pacer_next_deadline(&pacer, deadline);
        EXPECT_EQ(deadline, start + static_cast<int64_t>(n) * SECOND / 60) << "present " << n;
    }
    EXPECT_EQ(deadline, start + 10 * SECOND);
}

TEST(SdlPacing, ALittleLateCatchesUpAndVeryLateStartsAgain)
{
    int64_t start = 1000;
    int64_t period = SECOND / 60;
    {
        FramePacer pacer;
        pacer_next_deadline(&pacer, start);                        // due at start + 1 period
        // Done 1.5 periods after that: the next is still due at start + 2 periods, which has
        // passed, so the caller goes on at once and the schedule holds.
        int64_t late = start + period + period * 3 / 2;
        EXPECT_EQ(pacer_next_deadline(&pacer, late), start + 2 * SECOND / 60);
        EXPECT_EQ(pacer_next_deadline(&pacer, late), start + 3 * SECOND / 60);
    }
    {
        FramePacer pacer;
        pacer_next_deadline(&pacer, start);
        // Five periods late: no racing through the missed frames; the schedule starts again.
        int64_t late = start + 6 * period;
        EXPECT_EQ(pacer_next_deadline(&pacer, late), late);
        EXPECT_EQ(pacer_next_deadline(&pacer, late), late + SECOND / 60);
    }
}

// ---------------------------------------------------------------------------------------------
// Clock sums

TEST(SdlClock, CountsEighteenPointTwoTicksASecondFromMidnight)
{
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
    EXPECT_EQ(clock_changes_between(1572479, 0), 1u) << "midnight";
}

// ---------------------------------------------------------------------------------------------
// The window on SDL's dummy driver: events in through SDL's queue, messages out of the game's

LRESULT test_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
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

LPARAM key_lparam(uint32_t bits)
{
    return static_cast<LPARAM>(bits);
}

class SdlWindow : public ::testing::Test {
protected:
    HWND hwnd = 0;

    void SetUp() override
    {
        core_reset();
        WNDCLASS wc{};
        wc.lpfnWndProc = test_procedure;
        wc.lpszClassName = "SdlTest";
        ASSERT_NE(RegisterClass(&wc), 0);
        hwnd = CreateWindow("SdlTest", "Skyrake!", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, 400, 250, 0, 0, 1, nullptr);
        ASSERT_NE(hwnd, 0) << SDL_GetError();
        ASSERT_NE(sdl_window(), nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        drain();
    }

    void TearDown() override
    {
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
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE) != 0) {
            if (m.message == WM_PAINT) {
                DispatchMessage(&m);
                continue;
            }
            got.push_back(m);
            if (m.message == WM_QUIT)
                break;
        }
        return got;
    }

    void push_window_event(SDL_WindowEventID event, int32_t data1 = 0, int32_t data2 = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(sdl_window());
        e.window.event = static_cast<Uint8>(event);
        e.window.data1 = data1;
        e.window.data2 = data2;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    void push_key(SDL_Scancode code, bool down, bool repeat = false)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(sdl_window());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = code;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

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
        if (s == nullptr || x >= s->w || y >= s->h)
            return 0xFFFFFFFF;
        Uint32 pixel = 0;
        std::memcpy(&pixel, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(pixel, s->format, &r, &g, &b);
        return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
    }
};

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
    EXPECT_EQ(got[0].lParam, key_lparam(1u | 72u << 16 | 1u << 24));
    EXPECT_EQ(kit_key_test(72), 1);
    EXPECT_EQ(kit_key_test(80), 0);
    EXPECT_EQ(kit_key_test(0), 1);

    push_key(SDL_SCANCODE_UP, true, true);
    got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[0].lParam, key_lparam(1u | 72u << 16 | 1u << 24 | 1u << 30)) << "repeat";
    EXPECT_EQ(kit_key_test(72), 1);

    push_key(SDL_SCANCODE_UP, false);
    got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_KEYUP);
    EXPECT_EQ(got[0].wParam, VK_UP);
    EXPECT_EQ(got[0].lParam, key_lparam(1u | 72u << 16 | 1u << 24 | 1u << 30 | 1u << 31));
    EXPECT_EQ(kit_key_test(72), 0);
    EXPECT_EQ(kit_key_test(0), 0);
}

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
        EXPECT_EQ(kit_key_test(72) + kit_key_test(29), 0) << c.name;
        if (c.is_key)
            push_key(c.code, false);
        else
            push_button(c.button, false);
        drain();
        EXPECT_EQ(kit_key_test(0), 0) << c.name << " released";
    }
}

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
    EXPECT_EQ(got.back().message, WM_KILLFOCUS);
    EXPECT_EQ(kit_key_test(77), 0);
    EXPECT_EQ(kit_key_test(0), 0);

    // Back in the window with the key still held, it repeats: that does not press it again.
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    push_key(SDL_SCANCODE_RIGHT, true, true);
    got = drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_SETFOCUS);
    EXPECT_EQ(got[1].message, WM_KEYDOWN);
    EXPECT_EQ(kit_key_test(77), 0);
}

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
        EXPECT_EQ(LOWORD(got[0].lParam), s.client_w) << s.name;
        EXPECT_EQ(HIWORD(got[0].lParam), s.client_h) << s.name;
    }
}

TEST_F(SdlWindow, ClosingTheWindowEndsWithQuit)
{
    // SDL reports a close as a window event and then as a quit: the game hears it once.
    push_window_event(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    std::vector<MSG> got = drain();
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].message, WM_CLOSE);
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
    PALETTEENTRY* entries = kit_palette_entries(palette);
    ASSERT_NE(entries, nullptr);
    for (int i = 0; i < 8; ++i)
        entries[10 + i] = PALETTEENTRY{static_cast<uint8_t>(10 * i + 5),
                                       static_cast<uint8_t>(200 - 20 * i), static_cast<uint8_t>(i),
                                       PC_RESERVED};
    auto colour = [&](int index) {
        return (static_cast<uint32_t>(entries[index].red) << 16) |
               (static_cast<uint32_t>(entries[index].green) << 8) | entries[index].blue;
    };
    kit_realize_palette(palette);
    kit_surface_init();
    int16_t handle = kit_surface_alloc(4, 2);
    ASSERT_GE(handle, 0);
    kit_surface_open(handle);
    kit_surface_colours();
    uint8_t* pixels = kit_surface_pixels(handle);
    for (int i = 0; i < 8; ++i)
        pixels[i] = static_cast<uint8_t>(10 + i);       // row 0: 10-13, row 1: 14-17

    // Doubled into an 8 x 4 corner; the rest of the window is black.
    kit_present(0, 3, 0, 1, 0, 7, 0, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(shown(x, y), colour(10 + (y / 2) * 4 + x / 2)) << x << "," << y;
    EXPECT_EQ(shown(8, 0), 0u);
    EXPECT_EQ(shown(0, 4), 0u);
    EXPECT_EQ(shown(391, 222), 0u);

    // One to one at an offset.
    kit_present(0, 3, 0, 1, 100, 103, 50, 51);
    EXPECT_EQ(shown(100, 50), colour(10));
    EXPECT_EQ(shown(103, 51), colour(17));
    EXPECT_EQ(shown(99, 50), 0u);
    EXPECT_EQ(shown(0, 0), 0u) << "the earlier frame is gone";

    // Over the whole 392 x 223 client area, each axis on its own.
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(shown(0, 0), colour(10));
    EXPECT_EQ(shown(97, 111), colour(10)) << "97 * 4 / 392 = 0, 111 * 2 / 223 = 0";
    EXPECT_EQ(shown(98, 112), colour(15)) << "98 * 4 / 392 = 1, 112 * 2 / 223 = 1";
    EXPECT_EQ(shown(391, 222), colour(17));

    // A minimised window's empty client rectangle shows nothing new: the last frame stays,
    // even though its colours changed since.
    uint32_t before = shown(0, 0);
    entries[10] = PALETTEENTRY{1, 2, 3, PC_RESERVED};
    kit_present(0, 3, 0, 1, 0, -1, 0, -1);
    EXPECT_EQ(shown(0, 0), before);
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(shown(0, 0), 0x010203u) << "the new colour shows at the next real present";
    kit_surface_close();
    kit_surface_free(handle);
}

} // namespace
