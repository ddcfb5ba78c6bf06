// options_test.cpp -- the game's command line and its window.conf
#include "frontend/options.h"
#include "platform/backend.h"
#include "platform/core/menu.h"
#include "platform/core/pc_keys.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
        // `back` starts at a mode other than the expected one, so that a call that returned true
        // without writing it would fail on the next check.
        ScaleMode back = c.mode == ScaleMode::integer ? ScaleMode::stretch : ScaleMode::integer;
        EXPECT_TRUE(scale_mode_from_name(c.name, &back)) << c.name;
        EXPECT_EQ(back, c.mode) << c.name;
    }
    // Names match exactly here: a capital, a trailing blank or a longer word is refused, though
    // window.conf takes "SCALE=Aspect". A refusal must leave the caller's mode as it was.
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
    // The program's name comes first, as in a real argv, so the options begin at index 1. The
    // vector holds pointers alone; the string literals behind them live as long as the program.
    std::vector<const char*> argv{"skyrake"};
    argv.insert(argv.end(), args);
    return argv;
}

TEST(GameOptions, GoodCommandLines)
{
    GameOptions o;
    std::string error;
    // Each call starts from fresh options, so nothing carries over from the parse before it. `o`
    // and `error` are captured by reference and hold the last call's result.
    auto parse = [&](std::initializer_list<const char*> args) {
        std::vector<const char*> argv = words(args);
        o = GameOptions{};
        return parse_command_line(static_cast<int>(argv.size()), argv.data(), &o, &error);
    };

    ASSERT_TRUE(parse({})) << error;
    // The `given` flags matter as much as the values, since apply_options goes by them to tell an
    // option from a default.
    EXPECT_FALSE(o.help || o.version || o.size_given || o.fullscreen_given || o.scale_given);
    EXPECT_EQ(o.data_dir, "");

    // Tick 0 is a place one can ask for, so "not given" needs another value: -1, as the third
    // parse shows.
    ASSERT_TRUE(parse({"--play", "game.rec", "--at", "0"})) << error;
    EXPECT_EQ(o.at, 0);
    EXPECT_FALSE(o.watch);
    ASSERT_TRUE(parse({"--at=216000", "--play", "game.rec"})) << error;
    EXPECT_EQ(o.at, 216000) << "--at before --play counts too";
    ASSERT_TRUE(parse({"--play", "game.rec"})) << error;
    EXPECT_EQ(o.at, -1);

    // The two --data are spelled once with a blank and once with "=", which must mean the same for
    // the later one to win.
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
    ASSERT_TRUE(parse({"--record", "a.rec", "--trace", "live.jsonl"}));
    EXPECT_EQ(o.trace_path, "live.jsonl");
    EXPECT_EQ(o.record_path, "a.rec") << "--trace is no recording";
    ASSERT_TRUE(parse({"--trace=w.jsonl", "--watch", "a.rec"}));
    EXPECT_EQ(o.trace_path, "w.jsonl");
    EXPECT_TRUE(o.watch) << "--trace is no play";
    ASSERT_TRUE(parse({"--data", "x", "--help"}));
    EXPECT_TRUE(o.help) << "help through the launcher, which passes its --data first";
    ASSERT_TRUE(parse({"--version"}));
    EXPECT_TRUE(o.version);
}

TEST(GameOptions, BadCommandLinesSayWhyInOneLine)
{
    // `says` is a part of the message. With a value attached, the option alone is named:
    // "--fast=1" is reported as '--fast'. For --at, -1 is refused although it is the value that
    // stands for "not given". The 19 digits of the last row still fit a signed 64-bit integer, so
    // that row asks for a limit on ticks below what the type can hold.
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
        {"--trace without a file", {"--trace"}, "--trace needs a file"},
        {"--trace with an empty one", {"--trace="}, "--trace needs a file"},
        {"--at without --play", {"--at", "5"}, "--at goes with --play"},
        {"--at without a tick", {"--play", "a", "--at"}, "--at needs a tick"},
        {"--at below 0", {"--play", "a", "--at", "-1"}, "--at needs a tick"},
        {"--at in words", {"--play", "a", "--at=soon"}, "--at needs a tick"},
        {"--at too large", {"--play", "a", "--at", "1234567890123456789"}, "--at needs a tick"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"skyrake"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        GameOptions o;
        // A marker for the failed parse to leave alone: a parser that reset the caller's options
        // before it began to read would wipe it.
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
    // Given as false over a saved true: going by the value instead of the `given` flag would leave
    // the window fullscreen.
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
    // The third look takes both ends of the range, the largest side and a side of 1, which must
    // come back as they were and not be clamped.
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
    // The parse writes over what the caller passes in, so a value without a line keeps what it
    // had: height stays 100. The second parse, of an empty text, succeeds and still leaves the 800
    // of the first.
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

TEST(WindowConf, WhatIsPlainlyMeantIsRead)
{
    // Section names, setting names and the words for scale and fullscreen are read without regard
    // to case, and blanks around a name or value are dropped. A key list keeps its inner blanks
    // and its capitals: "  fire=Space, Return  " gives "Space, Return". The byte-order mark is
    // three bytes in front of the first line; left in place, it would make "width" an unknown name
    // and keep "[keys]" from starting with its bracket.
    struct Case {
        const char* name;
        std::string text;
        WindowLook look;
        const char* fire;            // the fire key's list, or null for none given
    } cases[] = {
        {"spaces around =", "width = 800\nheight\t=\t500\n[keys]\nfire = Space\n",
         {800, 500, false, ScaleMode::stretch}, "Space"},
        {"a byte-order mark", "\xEF\xBB\xBFwidth=800\n", {800, 100, false, ScaleMode::stretch},
         nullptr},
        {"a byte-order mark before a section", "\xEF\xBB\xBF[keys]\nfire=Return\n",
         {100, 100, false, ScaleMode::stretch}, "Return"},
        {"sections and keys in capitals", "Width=800\nSCALE=Aspect\n[KEYS]\nFire=Space\n",
         {800, 100, false, ScaleMode::aspect}, "Space"},
        {"a key. line in capitals", "KEY.FIRE=Space\n", {100, 100, false, ScaleMode::stretch},
         "Space"},
        {"CRLF throughout", "width=800\r\nfullscreen=1\r\n[keys]\r\nfire=Space\r\n",
         {800, 100, true, ScaleMode::stretch}, "Space"},
        {"a section with blanks", "  [ Keys ]  \n  fire=Space, Return  \n",
         {100, 100, false, ScaleMode::stretch}, "Space, Return"},
        {"fullscreen in words", "fullscreen = Yes\n", {100, 100, true, ScaleMode::stretch},
         nullptr},
        {"; comments", "; mine\nwidth=800\n", {800, 100, false, ScaleMode::stretch}, nullptr},
        {"the later line counts", "width=700\nwidth=800\n", {800, 100, false, ScaleMode::stretch},
         nullptr},
    };
    for (const Case& c : cases) {
        // Fresh for each row: the parse keeps what a text leaves out, so values from the row
        // before would show up in this one.
        WindowLook look{100, 100, false, ScaleMode::stretch};
        KeyBindings keys;
        std::string error;
        ASSERT_TRUE(parse_window_conf(c.text, &look, &error, &keys)) << c.name << ": " << error;
        EXPECT_EQ(look.width, c.look.width) << c.name;
        EXPECT_EQ(look.height, c.look.height) << c.name;
        EXPECT_EQ(look.fullscreen, c.look.fullscreen) << c.name;
        EXPECT_EQ(look.scale, c.look.scale) << c.name;
        const int fire = static_cast<int>(GameKey::fire);
        // `given` tells a missing line from a line with an empty list, which `names` alone cannot
        // do, being empty for both.
        EXPECT_EQ(keys.given[fire], c.fire != nullptr) << c.name;
        EXPECT_EQ(keys.names[fire], c.fire != nullptr ? c.fire : "") << c.name;
    }
}

TEST(WindowConf, UnknownKeysAndSectionsAreNamedAndPassedOverOnTheirOwn)
{
    // The section decides what a line means. "width=640" stands under [keys], so it is an unknown
    // game key and the look keeps 800. "volume=3" is not reported, since its section's heading
    // already was. None of this fails the parse: the lines are listed in `passed` and the good
    // ones around them still count.
    WindowLook look{100, 100, false, ScaleMode::stretch};
    KeyBindings keys;
    std::vector<std::string> passed;
    std::string error;
    ASSERT_TRUE(parse_window_conf("colour=red\nwidth=800\n[sound]\nvolume=3\n[keys]\n"
                                  "jump=Space\nwidth=640\nfire=Return\n",
                                  &look, &error, &keys, &passed))
        << error;
    EXPECT_EQ(look.width, 800) << "the window's lines belong above any section";
    EXPECT_EQ(keys.names[static_cast<int>(GameKey::fire)], "Return");
    const std::vector<std::string> named = {
        "line 1: unknown key 'colour'", "line 3: unknown section '[sound]'",
        "line 6: unknown game key 'jump'", "line 7: unknown game key 'width'"};
    EXPECT_EQ(passed, named) << "the lines of an unknown section are its own";
}

TEST(WindowConf, WhatDoesNotReadAsSettingsChangesNothing)
{
    // A text is taken whole or not at all. In "a size of 0" the good "width=640" comes before the
    // bad line, yet the look must still be 900 wide afterwards, so nothing may reach the caller
    // until the last line has been read.
    struct Case {
        const char* name;
        // A std::string and not a pointer, so that a row can hold a zero byte. That row gives its
        // length, 19, by hand, because a literal taken as a C string would end at the zero.
        std::string text;
        const char* says;
    } cases[] = {
        {"a word for a size", "width=abc\n", "line 1: bad value for width"},
        {"a size of 0", "width=640\nheight=0\n", "line 2: bad value for height"},
        {"a size too large", "width=99999\n", "bad value for width"},
        {"an empty value", "height=\n", "bad value for height"},
        {"fullscreen as another word", "fullscreen=maybe\n", "bad value for fullscreen"},
        {"an unknown scale", "scale=wide\n", "bad value for scale"},
        {"no key=value", "[keys]\nfire Space\n", "line 2: not key=value"},
        {"no key", "=640\n", "line 1: not key=value"},
        {"a section without its end", "[keys\n", "line 1: not a [section]"},
        {"binary rubbish", "\x89PNG\r\n\x1a\n", "not key=value"},
        {"a zero byte", std::string("width=640\nfire=a\0b\n", 19), "line 2: not text"},
    };
    for (const Case& c : cases) {
        WindowLook look{900, 500, true, ScaleMode::aspect};
        KeyBindings keys;
        // One binding is filled in beforehand, to see that a failed parse leaves the keys alone as
        // well as the look.
        keys.given[0] = true;
        keys.names[0] = "I";
        std::string error;
        EXPECT_FALSE(parse_window_conf(c.text, &look, &error, &keys)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(look.width, 900) << c.name;
        EXPECT_EQ(look.height, 500) << c.name;
        EXPECT_TRUE(look.fullscreen) << c.name;
        EXPECT_EQ(look.scale, ScaleMode::aspect) << c.name;
        EXPECT_EQ(keys.names[0], "I") << c.name;
    }
}

TEST(WindowConf, TheFileLivesInTheXdgConfigDirectory)
{
    {
        // Each case has a block of its own, which ends the life of its EnvVar objects before the
        // next case sets the same names.
        EnvVar config("XDG_CONFIG_HOME", "/xdg/config");
        EnvVar home("HOME", "/home/pilot");
        EXPECT_EQ(window_conf_path(), "/xdg/config/skyrake/window.conf");
    }
    {
        // The XDG rules ask for an absolute path in this variable, so a relative one counts as not
        // set and HOME decides.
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

TEST(WindowConf, SaysWhetherItSaidHowTheWindowStarts)
{
    // A handheld's screen starts fullscreen and in proportion unless the file says otherwise:
    // a line counts whatever it says, and only a line that counts.
    struct Case {
        const char* name;
        const char* text;      // nullptr: no file
        bool fullscreen_said, scale_said;
    } cases[] = {
        {"no file", nullptr, false, false},
        {"a size only", "width=640\nheight=400\n", false, false},
        {"fullscreen off", "fullscreen=0\n", true, false},
        {"fullscreen on", "fullscreen=yes\n", true, false},
        {"stretch, the default", "scale=stretch\n", false, true},
        {"both", "fullscreen=1\nscale=sharp\n", true, true},
        {"in [keys] only", "[keys]\nfire=Space\n", false, false},
        {"a comment", "# fullscreen=1\n", false, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.path() + "/window.conf";
        // For the row without a text no file is made, and the load meets a missing path: that is
        // not a file passed over.
        if (c.text != nullptr) {
            // Binary mode, so that the line breaks are written as given on Windows too.
            std::FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputs(c.text, f);
            std::fclose(f);
        }
        WindowLook look;
        const ConfLoad load = load_window_conf(path, &look);
        EXPECT_FALSE(load.passed_over) << c.name;
        EXPECT_EQ(load.fullscreen_said, c.fullscreen_said) << c.name;
        EXPECT_EQ(load.scale_said, c.scale_said) << c.name;
    }
}

TEST(WindowConf, SavedIntoNewDirectoriesLoadedBackAndDamageOnlyWarns)
{
    TempDir dir;
    // Neither config nor skyrake is there yet, so the save has to make both before it can write.
    // Nothing named with ".new" behind it may be left beside the result.
    std::string path = dir.path() + "/config/skyrake/window.conf";
    ASSERT_TRUE(save_window_conf(path, WindowLook{700, 450, true, ScaleMode::integer}));
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    WindowLook look;
    // GoogleTest allows one capture of stderr at a time, so each capture must be ended by
    // GetCapturedStderr before the next begins, on each path through the test.
    testing::internal::CaptureStderr();
    load_window_conf(path, &look);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(look.width, 700);
    EXPECT_EQ(look.height, 450);
    EXPECT_TRUE(look.fullscreen);
    EXPECT_EQ(look.scale, ScaleMode::integer);

    // One byte past the limit is enough, 65537 for a limit of 65536, and that text is one long
    // comment, so its size is the one thing wrong with it. The zero-byte row counts its 9 bytes by
    // hand to keep what follows the zero.
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"a bad line", "width=700\nheight=tall\n", "line 2: bad value for height"},
        {"a zero byte", std::string("width=7\0\n", 9), "line 1: not text"},
        {"far too long", std::string(MAX_CONF_BYTES + 1, '#'), "is larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        write_text(path, c.text);
        WindowLook untouched{1, 2, false, ScaleMode::aspect};
        testing::internal::CaptureStderr();
        const ConfLoad load = load_window_conf(path, &untouched);
        std::string said = testing::internal::GetCapturedStderr();
        // rfind with position 0 can match at the start alone, so it tests for a prefix. Further
        // down, the first line break being the last character proves that the warning is a single
        // line.
        EXPECT_EQ(said.rfind("skyrake: warning: " + path + " ", 0), 0u) << c.name << ": " << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        EXPECT_NE(said.find("left as it is\n"), std::string::npos) << c.name << ": " << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << c.name << ": one line";
        EXPECT_TRUE(load.passed_over) << c.name;
        EXPECT_EQ(load.note.rfind("Settings not read, file left as it is: window.conf ", 0), 0u)
            << c.name << ": " << load.note;
        EXPECT_NE(load.note.find(c.says), std::string::npos) << c.name << ": " << load.note;
        EXPECT_EQ(untouched.width, 1) << c.name;
        EXPECT_EQ(untouched.scale, ScaleMode::aspect) << c.name;

        // Said once: the save at the end says it no more, and leaves the file.
        testing::internal::CaptureStderr();
        // The third argument keeps the save quiet about a file already warned of. It is not what
        // stops the save: the call further down without it is refused too.
        EXPECT_FALSE(save_window_conf(path, WindowLook{640, 400, false, ScaleMode::stretch},
                                      load.passed_over));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        // Unless it was not said yet (it read at the start, and was changed meanwhile).
        testing::internal::CaptureStderr();
        EXPECT_FALSE(save_window_conf(path, WindowLook{640, 400, false, ScaleMode::stretch}));
        said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << c.name << ": one line";
    }

    // A read-only file is left alone, and the save says why.
    write_text(path, "width=320\n");
    // The text reads as settings, so the refusal can come only from the missing write permission.
    // The save has to look at the file's mode itself: putting a new file in an old one's place
    // asks for rights on the directory, not on the old file.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save_window_conf(path, WindowLook{640, 400, false, ScaleMode::stretch}));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "skyrake: warning: " + path + " is read-only; the settings are not saved\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);

    std::filesystem::remove(path);
    // Values unlike the usual ones, to show that a load without a file leaves the look as passed
    // in.
    WindowLook missing{1, 2, false, ScaleMode::aspect};
    testing::internal::CaptureStderr();
    const ConfLoad first = load_window_conf(path, &missing);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a first run: no file, no word";
    EXPECT_FALSE(first.passed_over);
    EXPECT_EQ(first.note, "");
    EXPECT_EQ(missing.width, 1);
}

TEST(WindowConf, KeyListsAreReadInTheirSectionOrOnKeyLinesAndWrittenBack)
{
    WindowLook look{100, 400, false, ScaleMode::stretch};
    KeyBindings keys;
    std::string error;
    // "key.fire" above the sections means the same as "fire" under [keys]. The commented up line
    // gives nothing, the CR after "up=I" is no part of the name, and "left=" is given with an
    // empty list, which is not the same as left out.
    ASSERT_TRUE(parse_window_conf("width=640\nkey.fire=Return, Space\n\n[keys]\n# up=Up\n"
                                  "up=I\r\nleft=\n",
                                  &look, &error, &keys))
        << error;
    EXPECT_EQ(look.width, 640);
    // Both arrays go in the order up, down, left, right, fire, so down and right are the two the
    // text does not give.
    const bool given[GAME_KEY_COUNT] = {true, false, true, false, true};
    const char* names[GAME_KEY_COUNT] = {"I", "", "", "", "Return, Space"};
    for (int k = 0; k < GAME_KEY_COUNT; ++k) {
        EXPECT_EQ(keys.given[k], given[k]) << GAME_KEY_WORDS[k];
        EXPECT_EQ(keys.names[k], names[k]) << GAME_KEY_WORDS[k];
    }

    // Written back as given; the others as their defaults in comments, which read as nothing.
    std::string text = format_window_conf(look, keys);
    // find gives npos for a missing text, the largest value there is, so this order check would
    // pass with no up line at all; the check after it rules that out.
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

TEST(WindowConf, ACommentIsALineOfItsOwnInEitherFormOfAList)
{
    using Names = std::vector<std::string>;
    // '#' and ';' start a comment only at the head of a line, because "Keypad #" and "#" are names
    // of keys. So "Space # mine" is one name, words and all. Quotes are needed for a name with a
    // comma in it, which would otherwise split the list: "Keypad ," in quotes is one name. Text
    // after a closing quote makes the quotes themselves part of the name, as the row with "Space"
    // in quotes shows.
    struct Case {
        const char* name;
        const char* line;            // the fire line, as written
        Names names;                 // the names it gives
    } cases[] = {
        {"a list without quotes", "fire=Keypad #, #, Space", {"Keypad #", "#", "Space"}},
        {"a list with quotes", "fire=\"Keypad ,\", Keypad #, \"#\"", {"Keypad ,", "Keypad #", "#"}},
        {"'#' after a list without quotes", "fire=Space # mine", {"Space # mine"}},
        {"'#' after a list with quotes", "fire=\",\", Space ; mine", {",", "Space ; mine"}},
        {"'#' after a closing quote", "fire=\"Space\" # mine", {"\"Space\" # mine"}},
        {"a comment line below", "fire=Space\n# fire=Return", {"Space"}},
    };
    for (const Case& c : cases) {
        WindowLook look;
        KeyBindings keys;
        std::string error;
        ASSERT_TRUE(parse_window_conf(std::string("[keys]\n") + c.line + "\n", &look, &error, &keys))
            << c.name << ": " << error;
        // The parse stores the list as one text, just as it was typed; key_list_names splits it at
        // the commas and takes the quotes off.
        EXPECT_EQ(key_list_names(keys.names[static_cast<int>(GameKey::fire)]), c.names) << c.name;
    }
    // And the window's values take none either: a comment after one is a bad value.
    WindowLook look;
    std::string error;
    EXPECT_FALSE(parse_window_conf("width=640 # mine\n", &look, &error));
    EXPECT_NE(error.find("line 1: bad value for width"), std::string::npos) << error;
}

TEST(WindowConf, ThePagesKeysAreKeptInTheSettingsFormAndReadInEither)
{
    KeyBindings keys;
    const int up = static_cast<int>(GameKey::up), fire = static_cast<int>(GameKey::fire);
    keys.given[up] = true;
    // key_list_text puts quotes round the names that need them: "Up" stays bare and "," becomes
    // "\",\"". Without them the comma key would read back as a separator.
    keys.names[up] = key_list_text({"Up", ","});
    keys.given[fire] = true;
    // Given with an empty list is written as "fire=" and comes back as given. A key that is not
    // given gets no line at all, so bindings with nothing given come out as the bare [keys]
    // heading.
    keys.names[fire] = "";
    EXPECT_EQ(format_keys_text(keys), "[keys]\nup=Up, \",\"\nfire=\n");
    EXPECT_EQ(format_keys_text(KeyBindings{}), "[keys]\n");
    struct Case {
        const char* name;
        std::string text;
        const char* up;              // up's list read, or null for none given
    } cases[] = {
        {"as written now", format_keys_text(keys), "Up, \",\""},
        {"as the page wrote them by hand before", "[keys]\nup=Up, W\nfire=\n", "Up, W"},
        {"none given", "[keys]\n", nullptr},
    };
    for (const Case& c : cases) {
        KeyBindings back;
        ASSERT_TRUE(parse_keys_text(c.text, &back)) << c.name;
        EXPECT_EQ(back.given[up], c.up != nullptr) << c.name;
        EXPECT_EQ(back.names[up], c.up != nullptr ? c.up : "") << c.name;
    }
    KeyBindings back;
    EXPECT_FALSE(parse_keys_text("[keys]\nup W\n", &back)) << "what is no settings is no keys";
}

TEST(WindowConf, ThePadsButtonsAreKeptInTheirSectionBesideThePlayersLines)
{
    const int fire = static_cast<int>(PadRole::fire), menu = static_cast<int>(PadRole::menu);
    // Read from the file as a player writes it.
    struct Case {
        const char* name;
        const char* text;
        const char* fire;            // fire's list read, or null for none given
        const char* menu;
    } cases[] = {
        {"both", "[pad]\nfire=A, RB\nmenu=Start, Back\n", "A, RB", "Start, Back"},
        {"fire only, in any case", "[PAD]\nFire = y\n", "y", nullptr},
        {"none", "[keys]\nfire=Space\n", nullptr, nullptr},
        {"a pad line in [keys] is a key's", "[keys]\nmenu=Start\n", nullptr, nullptr},
    };
    // A key and a pad role can share a name, so the section decides where a line goes:
    // "fire=Space" under [keys] must leave the pad's fire not given, and "menu=Start" there must
    // not reach the pad's menu.
    for (const Case& c : cases) {
        WindowLook look;
        KeyBindings keys;
        std::string error;
        std::vector<std::string> passed;
        ASSERT_TRUE(parse_window_conf(c.text, &look, &error, &keys, &passed)) << c.name << error;
        EXPECT_EQ(keys.pad_given[fire], c.fire != nullptr) << c.name;
        EXPECT_EQ(keys.pad_names[fire], c.fire != nullptr ? c.fire : "") << c.name;
        EXPECT_EQ(keys.pad_given[menu], c.menu != nullptr) << c.name;
        EXPECT_EQ(keys.pad_names[menu], c.menu != nullptr ? c.menu : "") << c.name;
    }
    // The menu's saves: only the lines of the roles changed, the player's other lines byte for
    // byte, and the defaults shown in a new file.
    TempDir dir;
    const std::string path = dir.path() + "/skyrake/window.conf";
    KeyBindings keys;
    keys.pad_given[fire] = true;
    keys.pad_names[fire] = "RT, X";
    // Marks the roles the menu changed, fire first and menu second. The writer sets the lines of
    // the marked roles and no others, which is how the player's "menu = Back" outlives the second
    // save.
    const bool fire_only[PAD_ROLE_COUNT] = {true, false};
    ASSERT_TRUE(save_menu_pad_lines(path, keys, fire_only));
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_NE(text.find("# fire=A, RT\n# menu=Start\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[pad]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nfire=RT, X\n"), std::string::npos) << text;
    {
        // Lines added at the end land in [pad] because it is the last section of the new file;
        // otherwise the load below would not find "Back" for the menu role.
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << "# mine\nmenu = Back\n";
    }
    keys.pad_names[fire] = "LB";
    ASSERT_TRUE(save_menu_pad_lines(path, keys, fire_only));
    WindowLook look;
    KeyBindings back;
    const ConfLoad load = load_window_conf(path, &look, &back);
    ASSERT_FALSE(load.passed_over);
    EXPECT_EQ(back.pad_names[fire], "LB");
    EXPECT_EQ(back.pad_names[menu], "Back") << "the player's own line stands";
    // The page's storage holds them the same way.
    KeyBindings page;
    page.pad_given[menu] = true;
    page.pad_names[menu] = "Y";
    // The [keys] heading is written even with no key given, while [pad] appears once a role is
    // given; without one the text ends after the keys.
    EXPECT_EQ(format_keys_text(page), "[keys]\n\n[pad]\nmenu=Y\n");
    KeyBindings read;
    ASSERT_TRUE(parse_keys_text(format_keys_text(page), &read));
    EXPECT_TRUE(read.pad_given[menu]);
    EXPECT_EQ(read.pad_names[menu], "Y");
    EXPECT_FALSE(read.pad_given[fire]);
}

TEST(WindowConf, TheKeysSurviveASaveAndALoad)
{
    TempDir dir;
    std::string path = dir.path() + "/skyrake/window.conf";
    KeyBindings keys;
    keys.given[static_cast<int>(GameKey::right)] = true;
    keys.names[static_cast<int>(GameKey::right)] = "L, Keypad 6";
    // Two writers work on one file in turn: the keys' lines make it, and the window's save after
    // it must find its own place above [keys] and leave that section alone.
    ASSERT_TRUE(save_window_conf_lines(path, "keys", key_settings(keys)));
    ASSERT_TRUE(save_window_conf(path, WindowLook{700, 450, false, ScaleMode::stretch}));
    WindowLook look;
    KeyBindings back;
    load_window_conf(path, &look, &back);
    EXPECT_EQ(look.width, 700);
    EXPECT_TRUE(back.given[static_cast<int>(GameKey::right)]);
    EXPECT_EQ(back.names[static_cast<int>(GameKey::right)], "L, Keypad 6");
    EXPECT_FALSE(back.given[static_cast<int>(GameKey::up)]);
}

// ---------------------------------------------------------------------------------------------
// window.conf is the player's: only the window's lines change, and only in a file that reads

std::string file_text(const std::string& path)
{
    // Binary, so that CRLF comes back byte for byte; a text-mode read on Windows would turn it
    // into a plain line break. A file that cannot be opened gives an empty text and no error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Tells a file written anew from one left alone even when the bytes are equal. 0 stands for a file
// that is not there, so a caller must rule 0 out before it compares: two missing files would look
// the same.
ino_t inode_of(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

std::filesystem::perms mode_of(const std::string& path)
{
    // status() follows links, so for a link this is the mode of its target. The mask leaves the
    // permission bits alone.
    return std::filesystem::status(path).permissions() & std::filesystem::perms::mask;
}

// A file as a player keeps it: a heading, odd spacing, a key the game does not know, keys of
// their own in their own order, a section of another program, CRLF on one line.
const std::string PLAYERS_FILE = "# my settings, kept in git\n"
                                 "Width = 800\n"
                                 "height=500\r\n"
                                 "colour=red\n"
                                 "\n"
                                 "[Keys]\n"
                                 "fire = Space  \t\n"
                                 "up=W\n"
                                 "[other]\n"
                                 "width=1\n";

TEST(WindowConfFile, SavingChangesOnlyTheWindowsLinesInPlace)
{
    TempDir dir;
    const std::string path = dir.file("window.conf");
    write_text(path, PLAYERS_FILE);
    WindowLook look;
    KeyBindings keys;
    load_window_conf(path, &look, &keys);
    ASSERT_EQ(look.width, 800);
    ASSERT_EQ(keys.names[static_cast<int>(GameKey::up)], "W");

    // Width changes and keeps its capital and its blanks. Height is 500 already, so its CRLF line
    // is not touched. Fullscreen and scale have no line yet and go behind the last line above the
    // first section, before the blank one. The width under [other] belongs to another section and
    // stays 1.
    ASSERT_TRUE(save_window_conf(path, WindowLook{1024, 500, true, ScaleMode::integer}));
    EXPECT_EQ(file_text(path), "# my settings, kept in git\n"
                               "Width = 1024\n"
                               "height=500\r\n"
                               "colour=red\n"
                               "fullscreen=1\n"
                               "scale=integer\n"
                               "\n"
                               "[Keys]\n"
                               "fire = Space  \t\n"
                               "up=W\n"
                               "[other]\n"
                               "width=1\n");
}

TEST(WindowConfFile, ASaveThatChangesNothingWritesNothing)
{
    TempDir dir;
    const std::string path = dir.file("window.conf");
    write_text(path, "width = 0800\nheight=500\nfullscreen=yes\nscale=Integer\n");
    // A file written whole is a new file; one left alone keeps its inode.
    const ino_t before = inode_of(path);
    ASSERT_NE(before, 0u);
    // The comparison goes by value and not by spelling: 0800 reads as 800, "yes" as on and
    // "Integer" as integer, so there is nothing to write. With a height of 600 one line changes,
    // and the other three keep the player's words.
    ASSERT_TRUE(save_window_conf(path, WindowLook{800, 500, true, ScaleMode::integer}));
    EXPECT_EQ(inode_of(path), before) << "the same settings in the player's own words";
    ASSERT_TRUE(save_window_conf(path, WindowLook{800, 600, true, ScaleMode::integer}));
    EXPECT_NE(inode_of(path), before) << "the test tells a file written from one left alone";
    EXPECT_EQ(file_text(path), "width = 0800\nheight=600\nfullscreen=yes\nscale=Integer\n");
}

TEST(WindowConfFile, AFileThatDoesNotReadAsSettingsIsNeverWrittenOver)
{
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"a bad value", "width=700\nheight=lots\n[keys]\nfire=Space\n"},
        {"a line that is no key=value", "# mine\n[keys]\nfire Space\n"},
        {"not text", std::string("width=640\n\0\0\0", 13)},
        {"larger than a settings file", "width=640\n" + std::string(MAX_CONF_BYTES, 'x') + "\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("window.conf");
        write_text(path, c.text);
        WindowLook look;
        KeyBindings keys;
        const ConfLoad load = load_window_conf(path, &look, &keys);
        EXPECT_TRUE(load.passed_over) << c.name;
        EXPECT_FALSE(save_window_conf(path, WindowLook{640, 400, false, ScaleMode::stretch},
                                      load.passed_over))
            << c.name;
        EXPECT_EQ(file_text(path), c.text) << c.name;
        // This writer is handed no word of the failed load, so it has to find out by reading the
        // file itself. The keys are empty after that load, so a writer that went on would turn the
        // player's "fire=Space" into a comment.
        EXPECT_FALSE(save_window_conf_lines(path, "keys", key_settings(keys))) << c.name;
        EXPECT_EQ(file_text(path), c.text) << c.name << ": not through the keys' writer either";
    }
}

TEST(WindowConfFile, AFileWithNoLineOfTheGamesIsNotItsSettings)
{
    struct Case {
        const char* name;
        std::string text;
        bool games;                  // the game's to read and write
        const char* says;            // what the refusal says
    } cases[] = {
        {"a shell's dotfile", "# my shell\nexport PATH=/usr/bin:/bin\nalias ll='ls -l'\n", false,
         "line 2: unknown key 'export PATH', and no line is one of the game's"},
        {"another program's sections", "[colours]\nback=red\n", false,
         "line 1: unknown section '[colours]'"},
        {"keys of another program's", "jump=Space\n[keys]\n", true, ""},
        {"one window's line among others", "colour=red\nheight=300\n", true, ""},
        {"a game key above the sections", "colour=red\nkey.fire=Space\n", true, ""},
        {"empty", "", true, ""},
        {"only comments and blanks", "# mine\n\n; mine too\n", true, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("window.conf");
        write_text(path, c.text);
        WindowLook look;
        KeyBindings keys;
        std::string error;
        EXPECT_EQ(parse_window_conf(c.text, &look, &error, &keys), c.games) << c.name;
        // `says` is empty for the game's own files, and an empty text is found in any other, so
        // this check bites on the refused rows alone.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;

        // Passed over at the start, then left as it is at every save.
        const ConfLoad load = load_window_conf(path, &look, &keys);
        const bool saved = save_window_conf(path, WindowLook{640, 400, false, ScaleMode::stretch},
                                            load.passed_over);
        // The braces set the first element to true and the rest to false, so the one key marked as
        // changed is up, the same index 0 that is given "I" below.
        bool changed[GAME_KEY_COUNT] = {true};
        keys.given[0] = true;
        keys.names[0] = "I";
        const bool keys_saved = save_menu_key_lines(path, keys, changed, load.passed_over);
        EXPECT_EQ(load.passed_over, !c.games) << c.name;
        EXPECT_EQ(saved, c.games) << c.name;
        EXPECT_EQ(keys_saved, c.games) << c.name;
        if (c.games) {
            EXPECT_NE(file_text(path).find("width=640\n"), std::string::npos) << c.name;
            EXPECT_NE(file_text(path).find("up=I\n"), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(file_text(path), c.text) << c.name;
        }
    }
}

TEST(WindowConfFile, AFileOfAnotherProgramsIsSaidOnceAndNoMore)
{
    TempDir dir;
    const std::string path = dir.file("window.conf");
    write_text(path, "export PATH=/usr/bin:/bin\n");
    WindowLook look;
    KeyBindings keys;
    // One capture spans the load and both saves, so a second warning from any of the three would
    // show. The saves stay quiet because load.passed_over is handed to them.
    testing::internal::CaptureStderr();
    const ConfLoad load = load_window_conf(path, &look, &keys);
    save_window_conf(path, WindowLook{640, 400, false, ScaleMode::stretch}, load.passed_over);
    bool changed[GAME_KEY_COUNT] = {true};
    keys.given[0] = true;
    save_menu_key_lines(path, keys, changed, load.passed_over);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skyrake: warning: " + path +
                  " does not read as settings (line 1: unknown key 'export PATH', and no line is "
                  "one of the game's); it is passed over and left as it is\n");
    // The note gives the file's name without its directory and without the program's name in
    // front, unlike the warning on standard error.
    EXPECT_EQ(load.note, "Settings not read, file left as it is: window.conf line 1: unknown key "
                         "'export PATH', and no line is one of the game's");
}

TEST(WindowConfFile, ALargeFileOfCommentsIsSettingsAllTheSame)
{
    TempDir dir;
    const std::string path = dir.file("window.conf");
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "# a note of the player's own, line " + std::to_string(i) + "\n";
    text += "width=900\n[keys]\nfire=Return\n";
    // Proves that the text is long enough for the test to mean something. The settings come behind
    // the 200 comment lines, so a read that stopped after the first 4096 bytes would miss the
    // width and the fire key.
    ASSERT_GT(text.size(), 4096u);
    write_text(path, text);
    WindowLook look;
    KeyBindings keys;
    EXPECT_FALSE(load_window_conf(path, &look, &keys).passed_over);
    EXPECT_EQ(look.width, 900);
    EXPECT_EQ(keys.names[static_cast<int>(GameKey::fire)], "Return");
}

TEST(WindowConfFile, KeysEditedWhileTheGameRunsStand)
{
    TempDir dir;
    const std::string path = dir.file("window.conf");
    write_text(path, "width=640\nheight=400\n[keys]\nfire=Space\n");
    WindowLook look;
    KeyBindings keys;
    load_window_conf(path, &look, &keys);
    // The player edits the file while the game runs, then the game ends with a wider window.
    write_text(path, "width=640\nheight=400\n[keys]\nfire=Return\n# left for later: up=I\n");
    // The save is given no keys and reads the file again before it writes, so "Return" from the
    // player's edit stands and the "Space" of the first load cannot come back.
    ASSERT_TRUE(save_window_conf(path, WindowLook{800, 400, false, ScaleMode::stretch}));
    const std::string saved = file_text(path);
    EXPECT_EQ(saved.rfind("width=800\nheight=400\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("\n[keys]\nfire=Return\n# left for later: up=I\n"), std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("Space"), std::string::npos) << saved;

    // Removed meanwhile: made again with the window's lines and the keys' defaults as comments.
    std::filesystem::remove(path);
    ASSERT_TRUE(save_window_conf(path, WindowLook{800, 400, false, ScaleMode::stretch}));
    // Fresh bindings, since a load leaves alone what the file does not give and the old ones still
    // hold fire.
    KeyBindings none;
    WindowLook again;
    load_window_conf(path, &again, &none);
    EXPECT_EQ(again.width, 800);
    EXPECT_FALSE(none.given[static_cast<int>(GameKey::fire)]);
}

// The function handed to menu_set_keys gets the keys and the marks of what changed but no path, so
// the path reaches it through this variable. A test must set it before it drives the menu.
std::string menu_conf_path;

void save_menu_keys_to_file(const KeyBindings& keys, const bool (&changed)[GAME_KEY_COUNT])
{
    save_menu_key_lines(menu_conf_path, keys, changed);
}

TEST(WindowConfFile, AMenuChangeOfOneKeyLeavesTheOthersAsThePlayerEditedThem)
{
    TempDir dir;
    menu_conf_path = dir.file("window.conf");
    write_text(menu_conf_path, "width=640\n[keys]\nleft=J\n");
    WindowLook look;
    KeyBindings keys;
    load_window_conf(menu_conf_path, &look, &keys);
    // The menu's state outlives a test, so it is reset before its use here and again after it.
    menu_reset();
    menu_set_keys(keys, save_menu_keys_to_file);
    // While the game runs, the player writes fire=I and takes J off left; then, in the menu,
    // Controls, Up, E.
    write_text(menu_conf_path, "width=640\n[keys]\nleft=A\nfire=I\n");
    // Each key must be taken by the menu, or the ones after it would act on the wrong row.
    for (const char* key : {"Escape", "Down", "Return", "Return", "E"})
        ASSERT_TRUE(core_menu_key(key, true, false)) << key;
    menu_reset();
    // The menu still holds the left=J it was given at the start. Writing its whole set would bring
    // J back and lose the player's fire=I, so it is the marked key alone that gets a line. Up had
    // none in the file, so the new E is added behind the defaults, and the whole list is written.
    EXPECT_EQ(file_text(menu_conf_path), "width=640\n[keys]\nleft=A\nfire=I\nup=Up, W, Keypad 8, E\n");
}

TEST(WindowConfFile, ALinkIsWrittenThroughOnlyWhenItsTargetReadsAsSettings)
{
    TempDir home, dotfiles;
    const std::string link = home.file("window.conf");
    const std::string target = dotfiles.file("skyrake.conf");
    std::filesystem::create_symlink(target, link);

    // A link to no file: no file is made in the link's place.
    EXPECT_FALSE(save_window_conf(link, WindowLook{640, 400, false, ScaleMode::stretch}));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_FALSE(std::filesystem::exists(target));

    // A target that does not read as settings stays as it is, and so does the link.
    write_text(target, "width=wide\n");
    // A mode set by hand, as a new file would take what the umask leaves; the check at the end
    // compares with this one.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write);
    EXPECT_FALSE(save_window_conf(link, WindowLook{640, 400, false, ScaleMode::stretch}));
    EXPECT_EQ(file_text(target), "width=wide\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    // One that does is written where it is, keeping its mode; the link stays a link.
    write_text(target, "width=320\n");
    ASSERT_TRUE(save_window_conf(link, WindowLook{640, 400, false, ScaleMode::stretch}));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), target);
    EXPECT_EQ(file_text(target).rfind("width=640\n", 0), 0u) << file_text(target);
    EXPECT_EQ(mode_of(target),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Counts the link's own directory, while the target lives in the other one. The link itself
    // makes 1, so a temporary file written here would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()),
                            std::filesystem::directory_iterator{}),
              1)
        << "nothing left beside the link";
}

TEST(WindowConfFile, ALinkToNoFileIsSaidOnStandardError)
{
    TempDir dir;
    const std::string link = dir.file("window.conf");
    // elsewhere.conf is never made, so the link is there while the path it leads to is not. A
    // plain look for the file follows the link and finds nothing, just as on a first run; the save
    // has to tell the two apart.
    std::filesystem::create_symlink(dir.file("elsewhere.conf"), link);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save_window_conf(link, WindowLook{640, 400, false, ScaleMode::stretch}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skyrake: warning: " + link +
                  " is a link to a file that is not there; it is passed over and left as it is\n");
}

TEST(WindowConfFile, AReadOnlyFileIsLeftAsItIs)
{
    TempDir dir;
    const std::string path = dir.file("window.conf");
    write_text(path, "width=320\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_FALSE(save_window_conf(path, WindowLook{640, 400, false, ScaleMode::stretch}));
    EXPECT_EQ(file_text(path), "width=320\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Of several lines with one name the last counts, so that is the one to change: of fire=A and
// fire=B, B becomes C. To drop a key, each of its lines must become a comment: with "up=W" alone
// taken out, the "key.up=A" above it would begin to count again.
TEST(WindowConfLines, EachSectionsLinesAreSetInPlaceOrAddedAtItsEnd)
{
    struct Case {
        const char* name;
        std::string text;
        // Empty for the window's own lines, which stand above the first section; "key." lines up
        // there count for "keys".
        const char* section;
        // A third value of true drops the key, as in the row for up, whose value is left empty.
        std::vector<ConfSetting> settings;
        // The whole text expected, line ends included. A line added to a file in CRLF ends in CRLF
        // too, and "width=640" without a line break gets one before the new section follows it.
        std::string made;
    } cases[] = {
        {"a value changed in place, its spacing kept", "[keys]\n  Fire =  Space  \n", "keys",
         {{"fire", "Return"}}, "[keys]\n  Fire =  Return  \n"},
        {"the line that counts is the last", "[keys]\nfire=A\nfire=B\n", "keys",
         {{"fire", "C"}}, "[keys]\nfire=A\nfire=C\n"},
        {"a key. line counts for its section", "key.fire=A\nwidth=640\n[keys]\nup=W\n", "keys",
         {{"fire", "B"}}, "key.fire=B\nwidth=640\n[keys]\nup=W\n"},
        {"a new key after the section's last line", "[keys]\nup=W\n\n# end\n\n[other]\n", "keys",
         {{"fire", "Space"}}, "[keys]\nup=W\n\n# end\nfire=Space\n\n[other]\n"},
        {"a missing section at the end", "width=640", "keys", {{"fire", "Space"}},
         "width=640\n\n[keys]\nfire=Space\n"},
        {"the window's lines above the first section", "[keys]\nup=W\n", "",
         {{"width", "800"}}, "width=800\n[keys]\nup=W\n"},
        {"after a byte-order mark", "\xEF\xBB\xBF[keys]\n", "", {{"width", "800"}},
         "\xEF\xBB\xBFwidth=800\n[keys]\n"},
        {"CRLF for a file in CRLF", "width=640\r\n[keys]\r\n", "keys", {{"up", "I"}},
         "width=640\r\n[keys]\r\nup=I\r\n"},
        {"a key dropped: every line of it a comment", "key.up=A\n[keys]\nup=W\nfire=B\n", "keys",
         {{"up", "", true}}, "# key.up=A\n[keys]\n# up=W\nfire=B\n"},
        {"a value that is there: nothing changes", "[KEYS]\nFIRE=Space\n", "keys",
         {{"fire", "Space"}}, "[KEYS]\nFIRE=Space\n"},
        {"an empty text", "", "keys", {{"fire", "Space"}}, "[keys]\nfire=Space\n"},
    };
    for (const Case& c : cases) {
        // The marker would stay if the call answered true without writing; even where nothing
        // changes, the text has to be handed over.
        std::string made = "untouched", error;
        // A new line goes behind the last line of its section that is not blank, comments
        // included: in the row with "# end" it comes after that comment and before the blank line
        // ahead of [other].
        ASSERT_TRUE(set_conf_lines(c.text, c.section, c.settings, &made, &error))
            << c.name << ": " << error;
        EXPECT_EQ(made, c.made) << c.name;
    }
}

TEST(WindowConfLines, WhatCannotBeSetLeavesTheTextAsItIs)
{
    // The refusals come in three kinds. The old text itself does not read. The setting does not
    // fit one line: "Space\nwidth=big" would be two lines, " Space" would come back without its
    // blank, and "fi=re" would split at its first "=". Or the line is well formed but does not
    // give the setting back, such as a width of 0, which is no size.
    struct Case {
        const char* name;
        std::string text;
        const char* section;
        std::vector<ConfSetting> settings;
        const char* says;
    } cases[] = {
        {"a text that does not read", "width=big\n", "keys", {{"fire", "Space"}},
         "line 1: bad value for width"},
        {"a value of two lines", "", "keys", {{"fire", "Space\nwidth=big"}}, "no line can hold"},
        {"a value with blanks around it", "", "keys", {{"fire", " Space"}}, "no line can hold"},
        {"a key with =", "", "keys", {{"fi=re", "Space"}}, "no line can hold"},
        {"a bad value for the window", "", "", {{"width", "0"}}, "would not read back"},
        {"a key. name above the sections", "", "", {{"key.fire", "Space"}}, "would not read back"},
    };
    for (const Case& c : cases) {
        std::string made = "untouched", error;
        EXPECT_FALSE(set_conf_lines(c.text, c.section, c.settings, &made, &error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(made, "untouched") << c.name;
    }
}

TEST(WindowConfLines, TheKeysWriterSetsTheGivenAndLetsTheOthersDefault)
{
    TempDir dir;
    const std::string path = dir.file("window.conf");
    write_text(path, PLAYERS_FILE);
    KeyBindings keys;
    keys.given[static_cast<int>(GameKey::fire)] = true;
    keys.names[static_cast<int>(GameKey::fire)] = "Return, Space";
    keys.given[static_cast<int>(GameKey::left)] = true;
    keys.names[static_cast<int>(GameKey::left)] = "A";
    // key_settings covers the whole set: a given key gets its value, and one not given has its
    // lines dropped. So "up=W" becomes a comment, fire's line keeps the blanks and the tab at its
    // end, and left is added as the last line of [Keys], ahead of [other].
    ASSERT_TRUE(save_window_conf_lines(path, "keys", key_settings(keys)));
    EXPECT_EQ(file_text(path), "# my settings, kept in git\n"
                               "Width = 800\n"
                               "height=500\r\n"
                               "colour=red\n"
                               "\n"
                               "[Keys]\n"
                               "fire = Return, Space  \t\n"
                               "# up=W\n"
                               "left=A\n"
                               "[other]\n"
                               "width=1\n");
    // Read back, the dropped up must count as not given, which is what lets it go to its default.
    WindowLook look;
    KeyBindings back;
    load_window_conf(path, &look, &back);
    for (int k = 0; k < GAME_KEY_COUNT; ++k) {
        EXPECT_EQ(back.given[k], keys.given[k]) << GAME_KEY_WORDS[k];
        EXPECT_EQ(back.names[k], keys.names[k]) << GAME_KEY_WORDS[k];
    }
}

TEST(GameOptions, HelpNamesTheDefaultKeysTheFirstWindowAndEveryExitStatus)
{
    std::string help = usage_text();
    for (int k = 0; k < GAME_KEY_COUNT; ++k) {
        // The words and default names come from the game's own tables, so a default changed there
        // without the help text following fails here.
        std::string line = std::string("  ") + GAME_KEY_WORDS[k] + "=" + DEFAULT_KEY_NAMES[k] + "\n";
        EXPECT_NE(help.find(line), std::string::npos) << line;
    }
    // Some phrases hold a line break where the help wraps, so wrapping those lines differently
    // fails here as well as changing the words.
    for (const char* words : {"Exit status: 0 when the window is closed",
                              "1 when no display can be opened, the\ndisplay goes away, or the game "
                              "ends with a fatal error",
                              "2 for a bad command line", "3 when the game closed",
                              "another file took its\nrecording's name", "392x223", "--trace FILE",
                              "two thirds of the desktop",
                              "$XDG_DATA_HOME/skyrake/screenshots", "W A S D", "Space"})
        EXPECT_NE(help.find(words), std::string::npos) << words;
    // Every line fits a terminal of 80 columns.
    size_t start = 0;
    // Goes line by line. After the last line break `start` equals the size and the loop ends. The
    // assert inside is needed for that too: with no break found, npos + 1 wraps round to 0 and the
    // walk would begin again.
    while (start < help.size()) {
        size_t end = help.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "ends in a newline";
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
        start = end + 1;
    }
}

} // namespace

// The menu's save of the keys goes through the line-keeping writer: the game keys' lines set,
// every other line of the player's kept, the menu's own setting among them.
TEST(WindowConf, TheMenusKeysReplaceTheirLinesAndKeepEveryOther)
{
    KeyBindings keys;
    const int fire = static_cast<int>(GameKey::fire);
    keys.given[fire] = true;
    keys.names[fire] = "K";
    TempDir dir;
    const std::string path = dir.path() + "/window.conf";
    dir.write("window.conf", std::string("# keep me\npause_unfocused=1\n"));
    // The file has no [keys] section, so the writer must add one at the end; the two lines already
    // there must stay as the very start of the text.
    ASSERT_TRUE(save_window_conf_lines(path, KEYS_SECTION, key_settings(keys)));
    std::string saved;
    {
        // Closed before the next save: Windows replaces no file that is open.
        std::ifstream in(path);
        saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(saved.rfind("# keep me\npause_unfocused=1\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("\nfire=K\n"), std::string::npos) << saved;
    WindowLook look;
    KeyBindings back;
    load_window_conf(path, &look, &back);
    EXPECT_TRUE(look.pause_unfocused);
    EXPECT_EQ(back.names[fire], "K");
    // The window's end-of-game save leaves the menu's setting as the player has it.
    look.width = 700;
    look.height = 450;
    // `look` comes from the load above, so the setting goes in as true and only the size is new.
    ASSERT_TRUE(save_window_conf(path, look));
    load_window_conf(path, &look, &back);
    EXPECT_TRUE(look.pause_unfocused);
    EXPECT_EQ(back.names[fire], "K");
}
