// host_unix_test.cpp -- the SDL back end's own ways on a Unix desktop: where screenshots go (the
// XDG directories), and a screenshot that cannot be written there
#include "tests/common/temp_dir.h"
#include "tests/platform/sdl/sdl_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The places are tried in order: the variable, the user dirs file, then ~/Pictures, and a
// directory that does not exist is passed over. When none is left pictures_dir gives an empty
// string, and screenshot_dir turns to the data directory.
TEST(SdlScreenshots, PicturesDirectoryIsTheDesktopsOrTheUsersDataDirectory)
{
    TempDir home;
    std::filesystem::create_directories(home.path() + "/.config");
    // Bilder and own are there for all rows, while Fotos is never made, so the row that names it
    // has to go on to ~/Pictures.
    std::filesystem::create_directories(home.path() + "/Bilder");
    std::filesystem::create_directories(home.path() + "/own");
    std::string user_dirs = home.path() + "/.config/user-dirs.dirs";
    EnvVar h("HOME", home.path().c_str());
    // With this unset the user dirs file is looked for under ~/.config, where the rows write it; a
    // value from the tester's own desktop would lead elsewhere.
    EnvVar config("XDG_CONFIG_HOME", nullptr);
    EnvVar data("XDG_DATA_HOME", nullptr);
    std::string fallback = home.path() + "/.local/share/skyrake/screenshots";
    // This string and absolute_line have to live as long as the table, because the rows keep only
    // the pointers from their c_str().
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
        // The file of the row before must not reach this one; removing a file that is not there is
        // no error.
        std::filesystem::remove(user_dirs);
        // The pictures line comes after a comment and another directory's line, so it has to be
        // found by its name and not by its place.
        if (c.user_dirs_line != nullptr)
            write_text(user_dirs, std::string("# written by xdg-user-dirs-update\n") +
                                      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + c.user_dirs_line +
                                      "\n");
        // This removes only an empty directory, which holds here since the loop asks for paths and
        // never saves a picture.
        std::filesystem::remove(home.path() + "/Pictures");
        if (c.home_pictures)
            std::filesystem::create_directories(home.path() + "/Pictures");
        EXPECT_EQ(pictures_dir(), c.expected) << c.name;
        EXPECT_EQ(screenshot_dir(), c.expected.empty() ? fallback : c.expected) << c.name;
    }
}


// These paths are only worked out, not made, so they need not exist. XDG_DATA_HOME counts only
// when it is absolute, and an empty or relative one is treated as unset. A relative HOME counts as
// none, and with neither of them the result is empty rather than a path in the current directory.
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
    // Neither the variable nor a user dirs file may name a pictures directory here, or
    // screenshot_dir would not come to the fallback that the loop expects.
    EnvVar pictures("XDG_PICTURES_DIR", nullptr);
    EnvVar config("XDG_CONFIG_HOME", "/nonexistent-config");
    for (const Case& c : cases) {
        EnvVar home("HOME", c.home);
        EnvVar data("XDG_DATA_HOME", c.data_home);
        EXPECT_EQ(screenshot_fallback_dir(), c.expected) << c.name;
        EXPECT_EQ(screenshot_dir(), c.expected) << c.name << ": no Pictures directory there";
    }
}



TEST_F(SdlWindow, WithoutPicturesF12MakesTheFolderInTheDataDirectoryAndSaysSo)
{
    // The new home holds no .local at all, so the whole chain of folders has to be made before the
    // picture can be saved.
    TempDir home;
    EnvVar h("HOME", home.path().c_str());
    EnvVar pictures("XDG_PICTURES_DIR", nullptr);
    EnvVar config("XDG_CONFIG_HOME", nullptr);
    EnvVar data("XDG_DATA_HOME", nullptr);
    TinyView view;
    ASSERT_NO_FATAL_FAILURE(view.make());
    push_key(SDL_SCANCODE_F12, true);
    drain();
    // The key press only asks for the screenshot; it is taken with the next picture shown, so the
    // capture goes round kit_present.
    testing::internal::CaptureStdout();
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    std::string said = testing::internal::GetCapturedStdout();
    std::string dir = home.path() + "/.local/share/skyrake/screenshots";
    // The 9 is the length of "/skyrake-"; the rest of the file's name is left open.
    ASSERT_EQ(said.compare(0, dir.size() + 9, dir + "/skyrake-"), 0) << said;
    // The line ends in a newline, which is not part of the path.
    std::string path = said.substr(0, said.size() - 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    EXPECT_EQ(sdl_note(), "Screenshot saved: ~" + path.substr(home.path().size())) << "as ~/...";
}


TEST_F(SdlWindow, AScreenshotThatCannotBeWrittenIsReportedNotFatal)
{
    // A home that is a file: the folder for screenshots cannot be made under it.
    TempDir scratch;
    std::string home_file = scratch.path() + "/home";
    // A file in the way stops even a root user from making folders below it, which taking away
    // write permission would not.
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
    // The text stops where the system's own reason begins, since its wording is not the same
    // everywhere.
    const std::string why =
        "cannot make " + home_file + "/.local/share/skyrake/screenshots for screenshots: ";
    EXPECT_NE(err.find("skyrake: " + why), std::string::npos) << err;
    // The 19 is the length of "Screenshot failed: ", so this compares the note's beginning up to
    // the system's reason.
    EXPECT_EQ(sdl_note().compare(0, 19 + why.size(), "Screenshot failed: " + why), 0)
        << sdl_note();
    EXPECT_NE(sdl_window(), nullptr) << "the game goes on";
}


} // namespace
