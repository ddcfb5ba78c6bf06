// recording_test.cpp -- the recorded game's file: its lines, its checks and the pace it asks for
#include "frontend/key_script.h"
#include "frontend/recording.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The sample the first test reads. It has four key lines; the note in the middle and the empty
// line add no keys. A key line holds until the next one, so up, right and ctrl are down from tick
// 30 through 59.
const char* const good =
    "# skyrake recording\n"
    "# seed 1234 frame_rate 70 pose_divisor 2\n"
    "1 right\n"
    "30 up right ctrl\n"
    "# a note of the player's\n"
    "60 none\n"
    "\n"
    "80 any\n"
    "# end 200\n";

TEST(Recording, ReadsTheHeaderTheKeysAndTheEnd)
{
    Recording r;
    std::string error;
    ASSERT_TRUE(parse_recording(good, r, error)) << error;
    EXPECT_EQ(r.seed, 1234);
    EXPECT_EQ(r.frame_rate, 70);
    EXPECT_EQ(r.pose_divisor, 2);
    // The header holds no pace, so fps is worked out from frame_rate. The check runs it back
    // through the intro's sums instead of naming a pace, since several paces may give one rate.
    EXPECT_EQ(intro_frame_rate_at(r.fps), 70);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.ticks, 200);
    ASSERT_EQ(r.keys.size(), 4u);
    // Tick 29 has no line of its own and still plays the line of tick 1; tick 30 is the first with
    // the new set. Ticks 79 and 80 check the same edge further on.
    EXPECT_EQ(keys_at(r.keys, 29), KEY_RIGHT);
    EXPECT_EQ(keys_at(r.keys, 30), KEY_UP | KEY_RIGHT | KEY_FIRE);
    EXPECT_EQ(keys_at(r.keys, 79), 0);
    EXPECT_EQ(keys_at(r.keys, 80), KEY_ANY);
}

// Builds a file with the three writing functions and parses it, so that writer and reader are held
// to one format.
TEST(Recording, WrittenLinesReadBackAsWritten)
{
    // The sets include the two special words, none for 0 and any for KEY_ANY, besides plain
    // combinations.
    const uint8_t sets[] = {KEY_UP | KEY_FIRE, 0, KEY_ANY, KEY_DOWN | KEY_LEFT | KEY_RIGHT,
                            KEY_UP | KEY_DOWN | KEY_LEFT | KEY_RIGHT | KEY_FIRE};
    // 32767 is the greatest seed the parser takes. The rate and the divisor must agree, as 211 and
    // 6 do, or the header is refused.
    std::string text = recording_header(32767, 211, 6);
    int64_t tick = 1;
    for (uint8_t keys : sets) {
        text += recording_key_line(tick, keys);
        // The key lines fall on ticks 1, 8, 15, 22 and 29, and the end line gets 36, the value
        // left after the loop.
        tick += 7;
    }
    text += recording_end_line(tick);
    Recording r;
    std::string error;
    ASSERT_TRUE(parse_recording(text, r, error)) << error << "\n" << text;
    EXPECT_EQ(r.seed, 32767);
    EXPECT_EQ(r.frame_rate, 211);
    EXPECT_EQ(r.ticks, tick);
    ASSERT_EQ(r.keys.size(), std::size(sets));
    for (size_t i = 0; i < std::size(sets); ++i) {
        EXPECT_EQ(r.keys[i].tick, 1 + 7 * static_cast<int64_t>(i));
        EXPECT_EQ(r.keys[i].keys, sets[i]);
    }
    EXPECT_EQ(recording_key_line(5, 0), "5 none\n");
    // The names come out in the writer's fixed order, up before ctrl, whatever order the flags
    // were joined in.
    EXPECT_EQ(recording_key_line(9, KEY_FIRE | KEY_UP), "9 up ctrl\n");
}

TEST(Recording, WithoutItsEndLineItPlaysToItsLastKeyLine)
{
    Recording r;
    std::string error;
    ASSERT_TRUE(parse_recording("# skyrake recording\n# seed 1 frame_rate 70 pose_divisor 2\n"
                                "3 up\n41 none\n",
                                r, error))
        << error;
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.ticks, 41);
    // With no key lines either, the length is 0. The record is the one just filled, so this also
    // checks that the 41 of the first parse does not linger.
    ASSERT_TRUE(parse_recording("# skyrake recording\n# seed 1 frame_rate 70 pose_divisor 2\n",
                                r, error))
        << error;
    EXPECT_EQ(r.ticks, 0);
}

struct Damaged {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* what;
    const char* text;
    const char* message;           // a part of the error, its line number first
};

const Damaged damaged[] = {
    {"empty", "", "line 1: not a skyrake recording"},
    {"a_plain_keys_script", "1 up\n5 none\n", "line 1: not a skyrake recording"},
    {"no_header", "# skyrake recording\n", "line 2: the recording ends before its header"},
    {"no_header_nor_line_end", "# skyrake recording", "line 2: the recording ends before"},
    {"header_misspelt", "# skyrake recording\n# seed 1 framerate 70 pose_divisor 2\n",
     "line 2: the second line must be"},
    {"seed_past_15_bits", "# skyrake recording\n# seed 32768 frame_rate 70 pose_divisor 2\n",
     "line 2: the seed must be a whole number from 0 to 32767"},
    {"divisor_not_the_intros", "# skyrake recording\n# seed 1 frame_rate 70 pose_divisor 3\n",
     "line 2: pose_divisor 3 does not follow from frame_rate 70 (the intro makes it 2)"},
    {"rate_no_pace_gives", "# skyrake recording\n# seed 1 frame_rate 100 pose_divisor 3\n",
     "line 2: frame_rate 100 is not what the intro measures"},
    {"bad_key", "# skyrake recording\n# seed 1 frame_rate 70 pose_divisor 2\n1 up\n4 jump\n",
     "line 4: unknown key 'jump'"},
    {"ticks_not_rising",
     "# skyrake recording\n# seed 1 frame_rate 70 pose_divisor 2\n5 up\n\n5 down\n",
     "line 5: tick 5 does not come after tick 5"},
    {"end_without_count", "# skyrake recording\n# seed 1 frame_rate 70 pose_divisor 2\n# end\n",
     "line 3: the end line must be '# end T'"},
    {"end_before_last_keys",
     "# skyrake recording\n# seed 1 frame_rate 70 pose_divisor 2\n9 up\n# end 8\n",
     "line 4: the end at tick 8 comes before the key line of tick 9"},
    {"keys_after_the_end",
     "# skyrake recording\n# seed 1 frame_rate 70 pose_divisor 2\n# end 8\n9 up\n",
     "line 4: the recording goes on after its end line (line 3)"},
};

class RecordingDamaged : public testing::TestWithParam<Damaged> {};

TEST_P(RecordingDamaged, IsRefusedWithItsLine)
{
    Recording r;
    // A mark that none of the damaged texts holds as a seed, so a parser that wrote to the record
    // before refusing would be noticed.
    r.seed = 99;
    std::string error;
    EXPECT_FALSE(parse_recording(GetParam().text, r, error));
    // Searching backwards from position 0 can match only at the start, so the error must begin
    // with the message and its line number; text may follow.
    EXPECT_EQ(error.rfind(GetParam().message, 0), 0u) << error;
    EXPECT_EQ(r.seed, 99) << "a refused recording leaves the record as it was";
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordingDamaged, testing::ValuesIn(damaged),
                         [](const testing::TestParamInfo<Damaged>& info) {
                             return std::string(info.param.what);
                         });

TEST(Recording, AFileThatCannotBeReadIsNamed)
{
    Recording r;
    std::string error;
    EXPECT_FALSE(read_recording("/nonexistent/game.rec", r, error));
    EXPECT_EQ(error, "cannot read the recording /nonexistent/game.rec: it does not exist");
}

// What the game measures at these paces (the runner's own tests see the same): the sums of the
// virtual clock and the intro's, done here without the game.
TEST(RecordingPace, TheIntroMeasuresWhatTheGameDoes)
{
    struct Case {
        int32_t fps;
        uint16_t frame_rate;
    } cases[] = {{12, 12}, {60, 70}, {100, 105}, {200, 211}, {1000, 0}};
    // At 1000 the intro's measure is 0, so a rate of 0 is a real result here and not a sign of
    // failure.
    for (const Case& c : cases)
        EXPECT_EQ(intro_frame_rate_at(c.fps), c.frame_rate) << c.fps;
}

TEST(RecordingPace, EveryRateAPaceGivesFindsAPaceThatGivesIt)
{
    // One flag for each uint16_t value, filled by trying every pace from 1 to 1000, so the search
    // below is checked against a plain count and not against itself.
    bool reachable[UINT16_MAX + 1] = {};
    for (int32_t fps = 1; fps <= 1000; ++fps)
        reachable[intro_frame_rate_at(fps)] = true;
    int found = 0;
    // Runs past 211 so that rates without a pace are tried too. Rate 0 is reachable, through pace
    // 1000, and must therefore get a real pace; a returned pace of 0 means there is none.
    for (int32_t rate = 0; rate <= 300; ++rate) {
        const int16_t fps = fps_for_frame_rate(static_cast<uint16_t>(rate));
        if (!reachable[rate]) {
            EXPECT_EQ(fps, 0) << rate;
            continue;
        }
        ++found;
        // Stops the test before a pace of 0 or less is handed to the intro's sums.
        ASSERT_GE(fps, 1) << rate;
        EXPECT_EQ(intro_frame_rate_at(fps), rate) << rate;
        // The smallest such pace.
        for (int32_t slower = 1; slower < fps; ++slower)
            EXPECT_NE(intro_frame_rate_at(slower), rate) << rate;
    }
    // Guards against an empty proof: if hardly any rate were reachable, the loop would pass having
    // checked next to nothing.
    EXPECT_GT(found, 20);
    // Rates that no pace gives: between 211 / 2 and 211, and past 211.
    EXPECT_EQ(fps_for_frame_rate(100), 0);
    EXPECT_EQ(fps_for_frame_rate(212), 0);
}

} // namespace
