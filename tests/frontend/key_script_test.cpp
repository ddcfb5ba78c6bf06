// key_script_test.cpp -- the keys script: its lines, its errors with their line numbers, a tick's keys
#include "frontend/key_script.h"

#include "game/actors/player.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KeyScript, ReadsStepsCommentsAndBlankLines)
{
    // The text mixes what a script may hold: comments, CRLF, tabs between the words, a line of
    // blanks, and a last line without a line break. Its seven lines give four steps.
    const std::string text = "# warm-up: hands off\n"
                             "\n"
                             "5 up right   # climb and push\r\n"
                             "\t9\tctrl\tany\n"
                             "   \n"
                             "12 none\n"
                             "20 down left up";      // no line break at the end
    KeyScript script;
    std::string error;
    ASSERT_TRUE(parse_key_script(text, script, error)) << error;
    ASSERT_EQ(script.size(), 4u);
    EXPECT_EQ(script[0].tick, 5);
    EXPECT_EQ(script[0].keys, KEY_UP | KEY_RIGHT);
    EXPECT_EQ(script[1].tick, 9);
    EXPECT_EQ(script[1].keys, KEY_FIRE | KEY_ANY);
    EXPECT_EQ(script[2].tick, 12);
    EXPECT_EQ(script[2].keys, 0);
    EXPECT_EQ(script[3].tick, 20);
    EXPECT_EQ(script[3].keys, KEY_DOWN | KEY_LEFT | KEY_UP);
}

TEST(KeyScript, EachTickHasTheKeysOfTheLastStepAtOrBeforeIt)
{
    // A step holds until the next one: tick 8 still has the up of tick 5, and the 0 at tick 12
    // releases the fire of tick 9. Before the first step, and in a script without steps, no key is
    // down.
    const KeyScript script = {{5, KEY_UP}, {9, KEY_FIRE}, {12, 0}, {20, KEY_ANY}};
    struct Case {
        int64_t tick;
        uint8_t keys;
    } cases[] = {
        {0, 0}, {1, 0}, {4, 0}, {5, KEY_UP}, {8, KEY_UP}, {9, KEY_FIRE}, {11, KEY_FIRE},
        {12, 0}, {19, 0}, {20, KEY_ANY}, {1'000'000, KEY_ANY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys_at(script, c.tick), c.keys) << "tick " << c.tick;
    EXPECT_EQ(keys_at(KeyScript{}, 1), 0);
}

TEST(KeyScript, AnEmptyOrCommentOnlyScriptHoldsNoKey)
{
    for (const char* text : {"", "\n\n", "# nothing\n   # at all\n"}) {
        // Starts with one step, so that an empty result shows that the parse replaced the script
        // and did not just leave it alone.
        KeyScript script = {{1, KEY_UP}};
        std::string error;
        ASSERT_TRUE(parse_key_script(text, script, error)) << error;
        EXPECT_TRUE(script.empty()) << text;
    }
}

TEST(KeyScript, NamesTheGamesScanCodesAndADistinctAnyKey)
{
    // The five keys are the game's; `any` must be none of them for the any-key test to mean it.
    EXPECT_EQ(key_names[0].scan_code, SCAN_UP);
    EXPECT_EQ(key_names[1].scan_code, SCAN_DOWN);
    EXPECT_EQ(key_names[2].scan_code, SCAN_LEFT);
    EXPECT_EQ(key_names[3].scan_code, SCAN_RIGHT);
    EXPECT_EQ(key_names[4].scan_code, SCAN_CTRL);
    // key_names is read by position here: 0 to 4 are the game's keys and 5 is `any`. A code shared
    // with one of the five would make a script's `any` act as that key.
    for (int k = 0; k < 5; ++k)
        EXPECT_NE(key_names[5].scan_code, key_names[k].scan_code);
    EXPECT_NE(key_names[5].scan_code, SCAN_ANY);
}

struct BadScript {
    const char* what;
    const char* text;
    const char* message;     // a part of the error text, the line number included
};

const BadScript bad_scripts[] = {
    {"tick_zero", "0 up\n", "line 1: the line must start with a tick number"},
    {"tick_negative", "-3 up\n", "line 1: the line must start with a tick number"},
    {"tick_not_a_number", "\n\nfive up\n", "line 3: the line must start with a tick number"},
    {"name_before_tick", "up 5\n", "line 1:"},
    {"tick_past_32_bits", "2147483648 up\n", "line 1:"},
    {"tick_repeated", "5 up\n5 down\n", "line 2: tick 5 does not come after tick 5"},
    {"tick_falling", "5 up\n# a comment\n\n3 down\n", "line 4: tick 3 does not come after"},
    {"unknown_key", "1 up\n2 jump\n", "line 2: unknown key 'jump'"},
    {"key_in_capitals", "1 UP\n", "line 1: unknown key 'UP'"},
    {"none_with_keys", "1 none up\n", "line 1: 'none' must stand alone"},
    {"keys_then_none", "1 up none\n", "line 1: 'none' must stand alone"},
    {"tick_alone", "1 up\n7\n", "line 2: no key named after tick 7"},
    {"comment_hides_keys", "4 # up\n", "line 1: no key named"},
    {"glued_comma", "1 up,down\n", "line 1: unknown key 'up,down'"},
};

class KeyScriptBad : public testing::TestWithParam<BadScript> {};

TEST_P(KeyScriptBad, NamesTheLineAndTheFault)
{
    KeyScript script = {{1, KEY_UP}};
    std::string error;
    EXPECT_FALSE(parse_key_script(GetParam().text, script, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    // A failed read leaves the caller's script as it was.
    ASSERT_EQ(script.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyScriptBad, testing::ValuesIn(bad_scripts),
                         [](const testing::TestParamInfo<BadScript>& info) {
                             // This text becomes part of the test's name, where GoogleTest takes
                             // letters, digits and underscores, so a new row's `what` must keep to
                             // those and differ from the others.
                             return std::string(info.param.what);
                         });

TEST(KeyScript, AFileThatCannotBeReadIsNamed)
{
    KeyScript script;
    std::string error;
    // The error has to carry the path, since a file that cannot be opened has no line to name.
    EXPECT_FALSE(read_key_script("/nonexistent/keys.txt", script, error));
    EXPECT_NE(error.find("/nonexistent/keys.txt"), std::string::npos) << error;
}

} // namespace
