// host_unix_test.cpp -- the SDL back end's own ways on a Unix desktop: where screenshots go
#include "tests/common/temp_dir.h"
#include "tests/platform/sdl/sdl_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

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

} // namespace
