// agree_test.cpp -- the web back end's tables and sums against the desktop's, natively
//
// The page and the window are two back ends over one game; where each keeps a copy of the same
// knowledge in its own terms (the PC key of each physical key, by KeyboardEvent.code there and
// by SDL's scan code here; the 18.2 Hz clock; the schedule of presents), the copies must agree.
// Built in the native build beside the SDL back end, from the web back end's own sources.
#include "platform/sdl/sdl_backend.h"
#include "platform/web/web_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

TEST(WebAgrees, EveryNamedKeyIsTheDesktopsKeyOfThatName)
{
    std::set<SDL_Scancode> seen;
    int named = 0;
    for (int row = 0; row < web_key_rows(); ++row) {
        const char* code = web_key_code(row);
        const std::string name = web_key_name(row);
        if (name.empty())
            continue;
        ++named;
        SDL_Scancode sdl = SDL_GetScancodeFromName(name.c_str());
        ASSERT_NE(sdl, SDL_SCANCODE_UNKNOWN) << code << " is named '" << name << "', no SDL key's name";
        EXPECT_TRUE(seen.insert(sdl).second) << name << " names two of the page's keys";
        PcKey desktop = sdl_pc_key(sdl);
        WebKey page = web_pc_key(code);
        EXPECT_EQ(page.scan_code, desktop.scan_code) << code << " / " << name;
        EXPECT_EQ(page.virtual_key, desktop.virtual_key) << code << " / " << name;
        EXPECT_EQ(page.extended, desktop.extended) << code << " / " << name;
        EXPECT_EQ(web_game_scan_code(code), sdl_game_scan_code(sdl)) << code << " / " << name;
    }
    EXPECT_GT(named, 100) << "every key of a PC keyboard";
}

TEST(WebAgrees, EveryKeyOfTheDesktopsTableIsOneOfThePages)
{
    // Each SDL key with a PC code has a row in the page's table with its name (the ISO
    // keyboard's hash key shares the backslash's place, and its name is SDL's "#").
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
        SDL_Scancode sdl = static_cast<SDL_Scancode>(i);
        if (sdl_pc_key(sdl).scan_code == 0 || sdl == SDL_SCANCODE_NONUSHASH ||
            sdl == SDL_SCANCODE_NONUSBACKSLASH)
            continue;
        const std::string name = SDL_GetScancodeName(sdl);
        bool found = false;
        for (int row = 0; row < web_key_rows() && !found; ++row)
            found = name == web_key_name(row);
        EXPECT_TRUE(found) << "the desktop's key '" << name << "' is not in the page's table";
    }
}

TEST(WebAgrees, TheClockSumsAreTheDesktops)
{
    for (int64_t ms = -10; ms < WEB_MS_PER_DAY; ms += 997)
        ASSERT_EQ(web_clock_count_at(ms), clock_count_at(ms)) << ms;
    for (uint32_t count = 0; count < 1572480; count += 101)
        ASSERT_EQ(web_clock_first_ms_of(count), clock_first_ms_of(count)) << count;
    for (uint32_t a : {0u, 5u, 1572479u})
        for (uint32_t b : {0u, 5u, 9u, 1572479u})
            EXPECT_EQ(web_clock_changes_between(a, b), clock_changes_between(a, b)) << a << " " << b;
}

TEST(WebAgrees, TheScheduleOfPresentsIsTheDesktops)
{
    // The same presents, done at the same moments (on time, a little late, very late), get the
    // same deadlines: the page's in milliseconds, the desktop's in nanoseconds.
    FramePacer desktop;
    WebPacer page;
    int64_t now_ns = 3 * NANOSECONDS_PER_SECOND;
    for (int n = 0; n < 400; ++n) {
        // 1.5, 2.5 and 12 periods late now and then.
        int64_t late_ns = (n % 37 == 5)   ? 25000000
                          : (n % 53 == 9) ? 42000000
                          : (n % 91 == 7) ? 200000000
                                          : 0;
        now_ns += late_ns;
        int64_t d_ns = pacer_next_deadline(&desktop, now_ns);
        double d_ms = web_pacer_next_deadline(&page, static_cast<double>(now_ns) / 1e6);
        ASSERT_NEAR(d_ms * 1e6, static_cast<double>(d_ns), 1.0) << "present " << n;
        now_ns = d_ns > now_ns ? d_ns : now_ns;
    }
}

} // namespace
