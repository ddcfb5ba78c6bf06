// screenshot_test.cpp -- where screenshots go, and F12's pictures of the view and the window
#include "tests/common/picture.h"
#include "tests/common/temp_dir.h"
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

// ---------------------------------------------------------------------------------------------
// Where screenshots go

TEST(SdlScreenshots, PicturesDirectoryIsTheDesktopsOrTheStartingOne)
{
    TempDir home;
    std::filesystem::create_directories(home.path() + "/.config");
    std::filesystem::create_directories(home.path() + "/Bilder");
    std::filesystem::create_directories(home.path() + "/own");
    std::string user_dirs = home.path() + "/.config/user-dirs.dirs";
    EnvVar h("HOME", home.path().c_str());
    EnvVar config("XDG_CONFIG_HOME", nullptr);
    set_screenshot_fallback_dir("/started/here");
    std::string own = home.path() + "/own";
    std::string absolute_line = "XDG_PICTURES_DIR=\"" + own + "\"";

    struct Case {
        const char* name;
        const char* pictures_env;        // null: unset
        const char* user_dirs_line;      // null: no file
        bool home_pictures;              // ~/Pictures exists
        std::string expected;
    } cases[] = {
        {"the variable names one", own.c_str(), nullptr, true, own},
        {"the variable names a missing one: ~/Pictures", "/nonexistent", nullptr, true,
         home.path() + "/Pictures"},
        {"the user dirs file, $HOME form", nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", true,
         home.path() + "/Bilder"},
        {"the user dirs file, absolute", nullptr, absolute_line.c_str(), false, own},
        {"the file names a missing one: ~/Pictures", nullptr,
         "XDG_PICTURES_DIR=\"$HOME/Fotos\"", true, home.path() + "/Pictures"},
        {"the file turns it off", nullptr, "XDG_PICTURES_DIR=\"$HOME/\"", false, ""},
        {"only ~/Pictures", nullptr, nullptr, true, home.path() + "/Pictures"},
        {"none at all", nullptr, nullptr, false, ""},
    };

    for (const Case& c : cases) {
        EnvVar pictures("XDG_PICTURES_DIR", c.pictures_env);
        std::filesystem::remove(user_dirs);
        if (c.user_dirs_line != nullptr)
            write_text(user_dirs, std::string("# written by xdg-user-dirs-update\n") +
                                      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + c.user_dirs_line +
                                      "\n");
        std::filesystem::remove(home.path() + "/Pictures");
        if (c.home_pictures)
            std::filesystem::create_directories(home.path() + "/Pictures");
        EXPECT_EQ(pictures_dir(), c.expected) << c.name;
        EXPECT_EQ(screenshot_dir(), c.expected.empty() ? "/started/here" : c.expected) << c.name;
    }
    set_screenshot_fallback_dir("");
}

TEST_F(SdlWindow, F12SavesTheViewInItsPaletteAndShiftF12TheWindow)
{
    TempDir pictures;
    EnvVar env("XDG_PICTURES_DIR", pictures.path().c_str());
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
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(err.find("cannot write a screenshot into /nonexistent-start"), std::string::npos)
        << err;
    set_screenshot_fallback_dir("");
}

} // namespace
