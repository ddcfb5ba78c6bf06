// options_test.cpp -- the game's command line and its window.conf
#include "frontend/options.h"
#include "platform/backend.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// The scaling modes' names

TEST(GameOptions, ScaleModesHaveNamesThatReadBack)
{
    struct Case {
        ScaleMode mode;
        const char* name;
    } cases[] = {
        {ScaleMode::stretch, "stretch"},
        {ScaleMode::aspect, "aspect"},
        {ScaleMode::integer, "integer"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(scale_mode_name(c.mode), c.name);
        ScaleMode back = c.mode == ScaleMode::integer ? ScaleMode::stretch : ScaleMode::integer;
        EXPECT_TRUE(scale_mode_from_name(c.name, &back)) << c.name;
        EXPECT_EQ(back, c.mode) << c.name;
    }
    ScaleMode mode = ScaleMode::aspect;
    for (const char* bad : {"Stretch", "", "stretch ", "integers"}) {
        EXPECT_FALSE(scale_mode_from_name(bad, &mode)) << bad;
        EXPECT_EQ(mode, ScaleMode::aspect) << bad;
    }
}

// ---------------------------------------------------------------------------------------------
// The command line

std::vector<const char*> words(std::initializer_list<const char*> args)
{
    std::vector<const char*> argv{"skyrake"};
    argv.insert(argv.end(), args);
    return argv;
}

TEST(GameOptions, GoodCommandLines)
{
    GameOptions o;
    std::string error;
    auto parse = [&](std::initializer_list<const char*> args) {
        std::vector<const char*> argv = words(args);
        o = GameOptions{};
        return parse_command_line(static_cast<int>(argv.size()), argv.data(), &o, &error);
    };

    ASSERT_TRUE(parse({})) << error;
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

    ASSERT_TRUE(parse({"--record", "a.keys"}));
    EXPECT_EQ(o.record_path, "a.keys");
    ASSERT_TRUE(parse({"--play=b.keys"}));
    EXPECT_EQ(o.play_path, "b.keys");
    ASSERT_TRUE(parse({"--data", "x", "--help"}));
    EXPECT_TRUE(o.help) << "help through the launcher, which passes its --data first";
    ASSERT_TRUE(parse({"--version"}));
    EXPECT_TRUE(o.version);
}

TEST(GameOptions, BadCommandLinesSayWhyInOneLine)
{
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
        o.data_dir = "untouched";
        std::string error;
        EXPECT_FALSE(parse_command_line(static_cast<int>(argv.size()), argv.data(), &o, &error))
            << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
        EXPECT_EQ(o.data_dir, "untouched") << c.name << ": options left alone";
    }
}

TEST(GameOptions, OptionsWinOverTheSettingsFile)
{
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

TEST(WindowConf, WrittenSettingsReadBack)
{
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

TEST(WindowConf, AFileByHandIsReadAsWritten)
{
    WindowLook look{100, 100, false, ScaleMode::stretch};
    std::string error;
    ASSERT_TRUE(parse_window_conf("# mine\r\n\nscale=integer\r\nwidth=800\n", &look, &error))
        << error;
    EXPECT_EQ(look.width, 800);
    EXPECT_EQ(look.height, 100) << "left out: kept";
    EXPECT_EQ(look.scale, ScaleMode::integer);
    ASSERT_TRUE(parse_window_conf("", &look, &error));
    EXPECT_EQ(look.width, 800);
}

TEST(WindowConf, ADamagedFileChangesNothing)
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

TEST(WindowConf, TheFileLivesInTheXdgConfigDirectory)
{
    {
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

TEST(WindowConf, SavedIntoNewDirectoriesLoadedBackAndDamageOnlyWarns)
{
    TempDir dir;
    std::string path = dir.path() + "/config/skyrake/window.conf";
    ASSERT_TRUE(save_window_conf(path, WindowLook{700, 450, true, ScaleMode::integer}));
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    WindowLook look;
    testing::internal::CaptureStderr();
    load_window_conf(path, &look);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(look.width, 700);
    EXPECT_EQ(look.height, 450);
    EXPECT_TRUE(look.fullscreen);
    EXPECT_EQ(look.scale, ScaleMode::integer);

    struct Case {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"a bad line", "width=700\nheight=tall\n", "line 2: bad value for height"},
        {"a zero byte", std::string("width=7\0\n", 9), "not text"},
        {"far too long", std::string(5000, '#'), "too long"},
    };
    for (const Case& c : cases) {
        write_text(path, c.text);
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

    std::filesystem::remove(path);
    WindowLook missing{1, 2, false, ScaleMode::aspect};
    testing::internal::CaptureStderr();
    load_window_conf(path, &missing);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a first run: no file, no word";
    EXPECT_EQ(missing.width, 1);
}

} // namespace
