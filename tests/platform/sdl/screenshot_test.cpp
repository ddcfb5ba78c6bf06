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

TEST(SdlScreenshots, PicturesDirectoryIsTheDesktopsOrTheUsersDataDirectory)
{
    TempDir home;
    std::filesystem::create_directories(home.path() + "/.config");
    std::filesystem::create_directories(home.path() + "/Bilder");
    std::filesystem::create_directories(home.path() + "/own");
    std::string user_dirs = home.path() + "/.config/user-dirs.dirs";
    EnvVar h("HOME", home.path().c_str());
    EnvVar config("XDG_CONFIG_HOME", nullptr);
    EnvVar data("XDG_DATA_HOME", nullptr);
    std::string fallback = home.path() + "/.local/share/skyrake/screenshots";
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
        EXPECT_EQ(screenshot_dir(), c.expected.empty() ? fallback : c.expected) << c.name;
    }
}

TEST(SdlScreenshots, WithoutPicturesTheyGoUnderTheDataDirectoryNeverTheCurrentOne)
{
    struct Case {
        const char* name;
        const char* home;
        const char* data_home;
        const char* expected;
    } cases[] = {
        {"XDG_DATA_HOME", "/home/pat", "/data/pat", "/data/pat/skyrake/screenshots"},
        {"unset: ~/.local/share", "/home/pat", nullptr, "/home/pat/.local/share/skyrake/screenshots"},
        {"empty: ~/.local/share", "/home/pat", "", "/home/pat/.local/share/skyrake/screenshots"},
        {"not absolute: ~/.local/share", "/home/pat", "data",
         "/home/pat/.local/share/skyrake/screenshots"},
        {"no home but XDG_DATA_HOME", nullptr, "/data/pat", "/data/pat/skyrake/screenshots"},
        {"no home at all", nullptr, nullptr, ""},
        {"a relative home is no home", "pat", nullptr, ""},
    };
    EnvVar pictures("XDG_PICTURES_DIR", nullptr);
    EnvVar config("XDG_CONFIG_HOME", "/nonexistent-config");
    for (const Case& c : cases) {
        EnvVar home("HOME", c.home);
        EnvVar data("XDG_DATA_HOME", c.data_home);
        EXPECT_EQ(screenshot_fallback_dir(), c.expected) << c.name;
        EXPECT_EQ(screenshot_dir(), c.expected) << c.name << ": no Pictures directory there";
    }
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

TEST_F(SdlWindow, WithoutPicturesF12MakesTheFolderInTheDataDirectoryAndSaysSo)
{
    TempDir home;
    EnvVar h("HOME", home.path().c_str());
    EnvVar pictures("XDG_PICTURES_DIR", nullptr);
    EnvVar config("XDG_CONFIG_HOME", nullptr);
    EnvVar data("XDG_DATA_HOME", nullptr);
    TinyView view;
    ASSERT_NO_FATAL_FAILURE(view.make());
    push_key(SDL_SCANCODE_F12, true);
    drain();
    testing::internal::CaptureStdout();
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    std::string said = testing::internal::GetCapturedStdout();
    std::string dir = home.path() + "/.local/share/skyrake/screenshots";
    ASSERT_EQ(said.compare(0, dir.size() + 9, dir + "/skyrake-"), 0) << said;
    std::string path = said.substr(0, said.size() - 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    EXPECT_EQ(sdl_note(), "Screenshot saved: ~" + path.substr(home.path().size())) << "as ~/...";
}

TEST_F(SdlWindow, AScreenshotThatCannotBeWrittenIsReportedNotFatal)
{
    // A home that is a file: the folder for screenshots cannot be made under it.
    TempDir scratch;
    std::string home_file = scratch.path() + "/home";
    write_text(home_file, "not a directory\n");
    EnvVar pictures("XDG_PICTURES_DIR", nullptr);
    EnvVar data("XDG_DATA_HOME", nullptr);
    EnvVar home("HOME", home_file.c_str());
    TinyView view;
    ASSERT_NO_FATAL_FAILURE(view.make());
    push_key(SDL_SCANCODE_F12, true);
    drain();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::string why =
        "cannot make " + home_file + "/.local/share/skyrake/screenshots for screenshots: ";
    EXPECT_NE(err.find("skyrake: " + why), std::string::npos) << err;
    EXPECT_EQ(sdl_note().compare(0, 19 + why.size(), "Screenshot failed: " + why), 0)
        << sdl_note();
    EXPECT_NE(sdl_window(), nullptr) << "the game goes on";
}

TEST_F(SdlWindow, TheNoteShowsOverThePictureNeverInTheGamesSurfaceAndGoes)
{
    TempDir pictures;
    EnvVar env("XDG_PICTURES_DIR", pictures.path().c_str());
    TinyView view;
    ASSERT_NO_FATAL_FAILURE(view.make());
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(shown(0, 222), view.colour(14)) << "before: the view to the bottom-left corner";

    push_key(SDL_SCANCODE_F12, true);
    drain();
    testing::internal::CaptureStdout();
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    std::string said = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(sdl_note(), "Screenshot saved: " + said.substr(0, said.size() - 1));

    // A band along the bottom-left: the picture darkened to a third, white letters on it.
    uint32_t dark = shown(0, 222);
    uint32_t under = view.colour(14);
    EXPECT_EQ(dark, (((under >> 16 & 0xFF) / 3) << 16) | (((under >> 8 & 0xFF) / 3) << 8) |
                        ((under & 0xFF) / 3));
    int white = 0;
    for (int y = 200; y < 223; ++y)
        for (int x = 0; x < 392; ++x)
            white += shown(x, y) == 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(white, 100) << "the note's letters";
    EXPECT_EQ(shown(0, 0), view.colour(10)) << "the rest of the picture as it was";
    uint8_t* pixels = kit_surface_pixels(view.handle);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pixels[i], 10 + i) << "the game's surface is untouched";

    // Still there a moment later, gone after its time.
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(shown(0, 222), dark);
    SDL_Delay(static_cast<Uint32>(NOTE_NANOSECONDS / 1000000 + 50));
    EXPECT_EQ(sdl_note(), "");
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(shown(0, 222), view.colour(14));
}

} // namespace
