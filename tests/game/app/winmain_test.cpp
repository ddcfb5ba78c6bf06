// winmain_test.cpp -- the whole program on the headless back end: start, loop, close, failures
#include "game/actors/actor.h"
#include "game/app/app.h"
#include "game/display/surface.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "game/support/memory.h"
#include "tests/common/game_in_data.h"
#include "tests/common/temp_dir.h"
#include "tests/common/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#ifndef SKYRAKE_DATA_DIR
#error "SKYRAKE_DATA_DIR names the folder of the generated game data"
#endif

namespace {

// Runs the program in the data folder, then puts the current directory back.
class Program : public GameInData {
protected:
    void SetUp() override
    {
        GameInData::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::current_path(SKYRAKE_DATA_DIR);
        headless_set_clock(0, 60);
    }
    void TearDown() override
    {
        headless_on_present(nullptr, nullptr);
        headless_on_pump(nullptr, nullptr);
        GameInData::TearDown();
    }
};

// What the program did, present by present, and what the script asks of it.
struct Script {
    struct Present {
        int16_t client_width, client_height;
        bool in_loop;   // the message loop had started (it had looked at the queue)
    };
    std::vector<Present> presents;
    bool loop_started = false;
    uint32_t loop_start_present = 0;   // presents made before the loop first looked
    // Actions by the number of the present they follow.
    uint32_t resize_during_intro_at = 0;
    uint32_t resize_in_play_at = 0;     // counted in ticks after the loop started
    uint32_t close_at = 0;              // same
    uint32_t quit_code_at = 0;          // same
};

void on_pump(void* context)
{
    auto* s = static_cast<Script*>(context);
    if (!s->loop_started) {
        s->loop_started = true;
        s->loop_start_present = headless_present_count();
    }
}

void on_present(const HeadlessFrame& frame, void* context)
{
    auto* s = static_cast<Script*>(context);
    s->presents.push_back({frame.client_width, frame.client_height, s->loop_started});
    const uint32_t n = frame.number;
    const uint32_t tick = s->loop_started ? n - s->loop_start_present : 0;
    if (n == s->resize_during_intro_at)
        PostMessage(GetActiveWindow(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100));
    if (tick != 0 && tick == s->resize_in_play_at)
        PostMessage(GetActiveWindow(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 150));
    if (tick != 0 && tick == s->close_at)
        PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
    if (tick != 0 && tick == s->quit_code_at)
        PostQuitMessage(7);
}

TEST_F(Program, MessagesWaitForTheLoopAndTheCloseReleasesEverything)
{
    Script s;
    s.resize_during_intro_at = 10;   // inside the intro flight
    s.resize_in_play_at = 3;
    s.close_at = 6;
    headless_on_present(on_present, &s);
    headless_on_pump(on_pump, &s);

    const int16_t status = WinMain(1, 0, "", SW_SHOWNORMAL);

    EXPECT_EQ(status, 0);
    // The opening picture, set_camera's flip, the intro's opening and its 211 frames come
    // before the loop first looks at the queue.
    EXPECT_EQ(s.loop_start_present, 1u + 1u + 212u);
    ASSERT_EQ(s.presents.size(), s.loop_start_present + 6u);   // no tick after the close
    const int16_t shown_w = s.presents[0].client_width;
    const int16_t shown_h = s.presents[0].client_height;
    for (uint32_t i = 0; i < s.loop_start_present; ++i) {
        ASSERT_FALSE(s.presents[i].in_loop) << i;
        EXPECT_EQ(s.presents[i].client_width, shown_w) << "present " << i + 1;
        EXPECT_EQ(s.presents[i].client_height, shown_h) << "present " << i + 1;
    }
    // The size posted during the intro is handled before the first tick, the one posted by
    // tick 3 before tick 4.
    const uint32_t first_tick = s.loop_start_present;
    for (uint32_t t = 0; t < 6; ++t) {
        const Script::Present& p = s.presents[first_tick + t];
        const bool second = t >= 3;
        EXPECT_EQ(p.client_width, second ? 300 : 200) << "tick " << t + 1;
        EXPECT_EQ(p.client_height, second ? 150 : 100) << "tick " << t + 1;
    }
    // WM_DESTROY closed the surface before freeing it, and deleted the palette.
    EXPECT_EQ(kit_surface_pixels(surface), nullptr);
    EXPECT_EQ(kit_palette_entries(palette), nullptr);
}

TEST_F(Program, TheQuitCodeIsTheExitStatus)
{
    Script s;
    s.quit_code_at = 2;
    headless_on_present(on_present, &s);
    headless_on_pump(on_pump, &s);
    EXPECT_EQ(WinMain(1, 0, "", SW_SHOWNORMAL), 7);
    EXPECT_EQ(s.presents.size(), s.loop_start_present + 2u);
}

// ---------------------------------------------------------------------------------------------
// Fatal errors end the process with status 1 after the message, which the headless back end
// writes to standard error.

void no_present_allowed(const HeadlessFrame&, void*)
{
    std::_Exit(3);   // a present would be a wrong status
}

// Run at the process's end: a surface or palette still held is a wrong status too.
void check_released()
{
    if (kit_surface_pixels(surface) != nullptr || kit_palette_entries(palette) != nullptr)
        std::_Exit(5);
}

TEST(ProgramFailure, AMissingLevelStopsBeforeTheOpeningPictureAndReleases)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TempDir empty;
            InDirectory there(empty.path());
            world_reset();
            headless_on_present(no_present_allowed, nullptr);
            std::atexit(check_released);
            WinMain(1, 0, "", SW_SHOWNORMAL);
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(1), "SkyRake: SR\\.LEV not found\\.");
}

LRESULT other_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProc(window, message, wparam, lparam);
}

// Makes the platform refuse the game's class or its window before WinMain runs.
struct RefusalCase {
    const char* what;
    const char* class_taken;   // registered first, with its own window
    const char* text;
};

const RefusalCase refusal_cases[] = {
    {"the class name is taken", "SkyRake", "SkyRake: The window class cannot be registered\\."},
    {"another main window exists", "Other", "SkyRake: The game's window cannot be opened\\."},
};

TEST(ProgramFailure, ARefusedClassOrWindowIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const RefusalCase& c : refusal_cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                world_reset();
                WNDCLASS other{};
                other.lpfnWndProc = other_procedure;
                other.lpszClassName = c.class_taken;
                if (RegisterClass(&other) == 0 ||
                    CreateWindow(c.class_taken, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                 CW_USEDEFAULT, 400, 250, 0, 0, 1, nullptr) == 0)
                    std::_Exit(6);
                WinMain(1, 0, "", SW_SHOWNORMAL);
                std::_Exit(4);
            },
            ::testing::ExitedWithCode(1), c.text);
    }
}

TEST(ProgramFailure, NoMemoryForTheWorldIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The label's pixels, the label, its image and the ship: each of the four can fail.
    for (int32_t failing = 1; failing <= 4; ++failing) {
        SCOPED_TRACE(failing);
        EXPECT_EXIT(
            {
                world_reset();
                alloc_fail_after = failing;
                init_world();
                std::_Exit(4);
            },
            ::testing::ExitedWithCode(1), "SkyRake: Out of memory for the ship and the score label\\.");
    }
}

} // namespace
