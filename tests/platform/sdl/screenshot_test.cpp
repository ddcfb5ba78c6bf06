// screenshot_test.cpp -- F12's pictures of the view and the window, and a failure to write one
#include "tests/common/picture.h"
#include "tests/common/temp_dir.h"
#include "tests/platform/sdl/pictures_folder.h"
#include "tests/platform/sdl/sdl_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST_F(SdlWindow, F12SavesTheViewInItsPaletteAndShiftF12TheWindow)
{
    TempDir pictures;
    PicturesFolder folder(pictures.path());
    TinyView view;
    ASSERT_NO_FATAL_FAILURE(view.make());
    sdl_set_scale_mode(ScaleMode::aspect);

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
    ASSERT_EQ(said.compare(0, pictures.path().size() + 9, pictures.path() + "/skyrake-"), 0) << said;
    ASSERT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one picture, one line: " << said;
    std::string path = said.substr(0, said.size() - 1);
    EXPECT_EQ(path.substr(path.size() - 4), ".png");
    TestPicture png;
    std::string why;
    ASSERT_TRUE(read_png(path, &png, &why)) << why;
    EXPECT_EQ(png.width, 4);
    EXPECT_EQ(png.height, 2);
    EXPECT_TRUE(png.indexed());
    EXPECT_EQ(png.palette_entries, 256);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(png.rgb(i % 4, i / 4), view.colour(10 + i)) << "pixel " << i;

    std::string again = shoot(KMOD_NONE);
    EXPECT_NE(again, said) << "a second picture in the same second gets a name of its own";
    EXPECT_TRUE(std::filesystem::exists(path)) << "the first one is kept";

    std::string window_said = shoot(KMOD_LSHIFT);
    ASSERT_FALSE(window_said.empty());
    std::string window_path = window_said.substr(0, window_said.size() - 1);
    EXPECT_NE(window_path.find("-window"), std::string::npos) << window_path;
    TestPicture shown_png;
    ASSERT_TRUE(read_png(window_path, &shown_png, &why)) << why;
    EXPECT_EQ(shown_png.width, 392);
    EXPECT_EQ(shown_png.height, 223);
    EXPECT_EQ(shown_png.palette_entries, 0);
    EXPECT_FALSE(shown_png.indexed());
    EXPECT_EQ(shown_png.rgb(0, 0), 0u) << "the aspect scaling's bar";
    EXPECT_EQ(shown_png.rgb(47, 0), view.colour(10));
    EXPECT_EQ(shown_png.rgb(343, 222), view.colour(17));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures.path()),
                            std::filesystem::directory_iterator()),
              3);
}

TEST_F(SdlWindow, AScreenshotThatCannotBeWrittenIsReportedNotFatal)
{
    PicturesFolder none("");
    set_screenshot_fallback_dir("/nonexistent-start");
    TinyView view;
    ASSERT_NO_FATAL_FAILURE(view.make());
    push_key(SDL_SCANCODE_F12, true);
    drain();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(err.find("cannot write a screenshot into /nonexistent-start"), std::string::npos)
        << err;
    set_screenshot_fallback_dir("");
}

} // namespace
