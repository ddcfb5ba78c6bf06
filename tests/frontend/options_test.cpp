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
        {ScaleMode::sharp, "sharp"},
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
        {"--scale unknown", {"--scale", "wide"}, "--scale needs stretch, aspect, integer or sharp"},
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
        {"an unknown section", "[colours]\n", "line 1: unknown section '[colours]'"},
        {"an unknown game key", "[keys]\njump=Space\n", "line 2: unknown game key 'jump'"},
        {"window lines belong above [keys]", "[keys]\nwidth=640\n", "unknown game key 'width'"},
        {"an unknown key. line", "key.jump=Space\n", "unknown game key 'key.jump'"},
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

TEST(WindowConf, KeyListsAreReadInTheirSectionOrOnKeyLinesAndWrittenBack)
{
    WindowLook look{100, 400, false, ScaleMode::stretch};
    KeyBindings keys;
    std::string error;
    ASSERT_TRUE(parse_window_conf("width=640\nkey.fire=Return, Space\n\n[keys]\n# up=Up\n"
                                  "up=I\r\nleft=\n",
                                  &look, &error, &keys))
        << error;
    EXPECT_EQ(look.width, 640);
    const bool given[GAME_KEY_COUNT] = {true, false, true, false, true};
    const char* names[GAME_KEY_COUNT] = {"I", "", "", "", "Return, Space"};
    for (int k = 0; k < GAME_KEY_COUNT; ++k) {
        EXPECT_EQ(keys.given[k], given[k]) << GAME_KEY_WORDS[k];
        EXPECT_EQ(keys.names[k], names[k]) << GAME_KEY_WORDS[k];
    }

    // Written back as given; the others as their defaults in comments, which read as nothing.
    std::string text = format_window_conf(look, keys);
    EXPECT_LT(text.find("\n[keys]\n"), text.find("\nup=I\n")) << text;
    EXPECT_NE(text.find("\nup=I\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n# down=Down, S, Keypad 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nleft=\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nfire=Return, Space\n"), std::string::npos) << text;
    KeyBindings back;
    WindowLook look_back;
    ASSERT_TRUE(parse_window_conf(text, &look_back, &error, &back)) << error;
    for (int k = 0; k < GAME_KEY_COUNT; ++k) {
        EXPECT_EQ(back.given[k], keys.given[k]) << GAME_KEY_WORDS[k];
        EXPECT_EQ(back.names[k], keys.names[k]) << GAME_KEY_WORDS[k];
    }
    EXPECT_EQ(look_back.width, 640);

    // A damaged file changes the keys no more than the look.
    KeyBindings kept = keys;
    EXPECT_FALSE(parse_window_conf("up=W\nwidth=none\n", &look, &error, &kept));
    EXPECT_EQ(kept.names[0], "I");
}

TEST(WindowConf, TheKeysSurviveASaveAndALoad)
{
    TempDir dir;
    std::string path = dir.path() + "/skyrake/window.conf";
    KeyBindings keys;
    keys.given[static_cast<int>(GameKey::right)] = true;
    keys.names[static_cast<int>(GameKey::right)] = "L, Keypad 6";
    ASSERT_TRUE(save_window_conf(path, WindowLook{700, 450, false, ScaleMode::stretch}, keys));
    WindowLook look;
    KeyBindings back;
    load_window_conf(path, &look, &back);
    EXPECT_TRUE(back.given[static_cast<int>(GameKey::right)]);
    EXPECT_EQ(back.names[static_cast<int>(GameKey::right)], "L, Keypad 6");
    EXPECT_FALSE(back.given[static_cast<int>(GameKey::up)]);
}

TEST(GameOptions, HelpNamesTheDefaultKeysTheFirstWindowAndEveryExitStatus)
{
    std::string help = usage_text();
    for (int k = 0; k < GAME_KEY_COUNT; ++k) {
        std::string line = std::string("  ") + GAME_KEY_WORDS[k] + "=" + DEFAULT_KEY_NAMES[k] + "\n";
        EXPECT_NE(help.find(line), std::string::npos) << line;
    }
    for (const char* words : {"Exit status: 0 when the window is closed",
                              "1 when no display can be opened, the\ndisplay goes away, or the game "
                              "ends with a fatal error",
                              "2 for a bad command line", "3 when the game closed",
                              "another file took its recording's name", "392x223",
                              "two thirds of the desktop",
                              "$XDG_DATA_HOME/skyrake/screenshots", "W A S D", "Space"})
        EXPECT_NE(help.find(words), std::string::npos) << words;
    // Every line fits a terminal of 80 columns.
    size_t start = 0;
    while (start < help.size()) {
        size_t end = help.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "ends in a newline";
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
        start = end + 1;
    }
}

} // namespace

// The menu's save of the keys: the game keys' lines set, every other line of the player's kept.
TEST(WindowConf, TheMenusKeysReplaceTheirLinesAndKeepEveryOther)
{
    KeyBindings keys;
    const int up = static_cast<int>(GameKey::up), fire = static_cast<int>(GameKey::fire);
    keys.given[fire] = true;
    keys.names[fire] = "Space, J";
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"a line added at the end of [keys]",
         "# mine\nscale=aspect\n\n[keys]\n# my keys\nup=Up, W\n",
         "# mine\nscale=aspect\n\n[keys]\n# my keys\n# up=Up, W, Keypad 8\n"
         "# down=Down, S, Keypad 2\n# left=Left, A, Keypad 4\n# right=Right, D, Keypad 6\n"
         "fire=Space, J\n"},
        {"key.NAME set where it stands",
         "key.fire=Return\r\nwidth=640\n",
         "key.fire=Space, J\nwidth=640\n\n[keys]\n# up=Up, W, Keypad 8\n# down=Down, S, Keypad 2\n"
         "# left=Left, A, Keypad 4\n# right=Right, D, Keypad 6\n"},
        {"the defaults' comments take the lines in place",
         "[keys]\n# up=Up, W, Keypad 8\n# down=x\n# left=x\n# right=x\n# fire=x\n# end\n",
         "[keys]\n# up=Up, W, Keypad 8\n# down=Down, S, Keypad 2\n# left=Left, A, Keypad 4\n"
         "# right=Right, D, Keypad 6\nfire=Space, J\n# end\n"},
        {"a second line of a key goes",
         "[keys]\nfire=A\nfire=B\n",
         "[keys]\nfire=Space, J\n# up=Up, W, Keypad 8\n# down=Down, S, Keypad 2\n"
         "# left=Left, A, Keypad 4\n# right=Right, D, Keypad 6\n"},
        {"no file's text at all", "",
         "[keys]\n# up=Up, W, Keypad 8\n# down=Down, S, Keypad 2\n# left=Left, A, Keypad 4\n"
         "# right=Right, D, Keypad 6\nfire=Space, J\n"},
    };
    for (const Case& c : cases) {
        const std::string text = window_conf_with_keys(c.text, keys);
        EXPECT_EQ(text, c.expected) << c.name;
        WindowLook look;
        KeyBindings back;
        std::string error;
        ASSERT_TRUE(parse_window_conf(text, &look, &error, &back)) << c.name << ": " << error;
        EXPECT_EQ(back.names[fire], "Space, J") << c.name;
        EXPECT_FALSE(back.given[up]) << c.name;
    }

    // Saved whole into the file; a missing one is written from the look and the keys.
    TempDir dir;
    const std::string path = dir.path() + "/skyrake/window.conf";
    ASSERT_TRUE(save_window_conf_keys(path, WindowLook{700, 450, false, ScaleMode::integer}, keys));
    WindowLook look;
    KeyBindings back;
    load_window_conf(path, &look, &back);
    EXPECT_EQ(look.scale, ScaleMode::integer);
    EXPECT_EQ(back.names[fire], "Space, J");
    dir.write("skyrake/window.conf", std::string("# keep me\npause_unfocused=1\n"));
    keys.names[fire] = "K";
    ASSERT_TRUE(save_window_conf_keys(path, WindowLook{}, keys));
    std::ifstream in(path);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved.rfind("# keep me\npause_unfocused=1\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("\nfire=K\n"), std::string::npos) << saved;
}
