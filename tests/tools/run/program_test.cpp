// program_test.cpp -- skyrake-run as a program: games, traces, snapshots, keys and refusals
#include "tests/common/run_support.h"

#include "game/sprites/score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Other literals in the tests below follow from this length. Tick 2000 is present 214 + 2000 =
// 2214, so the snapshot numbers 2214 and 2215 must change along with it.
constexpr int64_t LONG_TICKS = 2000;
// Below 32768, so masking to 15 bits leaves it 4321. The long game's tests rely on what happens in
// this seed's game, such as a camera loop, hits, and an autopilot that flies two ticks running.
// Another seed may fail them without the program being wrong.
constexpr int64_t LONG_SEED = 4321;
constexpr uint32_t INTRO_LAST_PRESENT = 214;     // present 214 + T is tick T

std::string data_file(const std::string& name)
{
    return default_data_dir() + "/" + name;
}

// The trace's lines as text, the header first.
std::vector<std::string> lines_of(const std::string& raw)
{
    // Index 0 is the header, so the line of tick t has index t. getline drops the newline, so a
    // last line cut off before its newline looks the same here as a whole one; only_complete_lines
    // is the check that tells them apart.
    std::vector<std::string> lines;
    std::istringstream in(raw);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Only the last byte needs a look, because an unfinished line can only be the last one. An empty
// file passes: a run refused before its header was written has left no partial line.
bool only_complete_lines(const std::string& path)
{
    const std::string text = read_text_file(path);
    return text.empty() || text.back() == '\n';
}

// Level pixel of the view's left edge.
int64_t view_x(const Json& tick)
{
    // cam[0] counts columns of 16 pixels and cam[2] adds the pixels within the column, so column
    // 54 with 8 pixels over gives 54 * 16 + 8 = 872.
    return tick["cam"][0].num() * 16 + tick["cam"][2].num();
}

// ---------------------------------------------------------------------------------------------
// One game of 2,000 ticks with no keys, shared by the tests that read it.

struct LongRun {
    // Kept with the results because the tests open the snapshots by name long after the run has
    // ended.
    TempDir dir;
    ProgramResult result;
    Trace trace;
};

// The program runs once for a suite and the tests only read what it left, so they don't depend on
// their order. KeysGame derives from this class and inherits the suite set-up, so it gets a long
// game of its own when its suite starts.
class LongGame : public testing::Test {
protected:
    // A failed ASSERT here leaves only this function, which is why SetUp checks the status and the
    // tick count again before a test reads them.
    static void SetUpTestSuite()
    {
        run = new LongRun;
        // The five snapshots mark the borders of the game: present 1 is the opening picture, 214
        // the last before tick 1, 215 tick 1, 2214 tick 2000. Present 2215 is one more than the
        // game makes and is asked for to provoke the warning.
        run->result = run_program({"--seed", std::to_string(LONG_SEED), "--fps", "60", "--ticks",
                                   std::to_string(LONG_TICKS), "--trace", run->dir.file("t.jsonl"),
                                   "--snap", "1", run->dir.file("1.png"),
                                   "--snap", "214", run->dir.file("214.png"),
                                   "--snap", "215", run->dir.file("215.png"),
                                   "--snap", "2214", run->dir.file("2214.png"),
                                   "--snap", "2215", run->dir.file("2215.png")});
        ASSERT_EQ(run->result.status, 0) << run->result.err;
        // An unreadable trace is reported together with the program's own error output, which
        // usually tells more than the reader's message. The trace then lacks its ticks and SetUp
        // stops the tests.
        try {
            run->trace = read_trace(run->dir.file("t.jsonl"));
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << run->result.err;
        }
    }
    static void TearDownTestSuite()
    {
        // The pointer is static and shared with KeysGame, so it goes back to null before the next
        // suite puts its own run there.
        delete run;
        run = nullptr;
    }
    // A fatal failure here makes the framework skip the test's body, so the tests may index ticks
    // 1 to 2000 without checking again.
    void SetUp() override
    {
        ASSERT_EQ(run->result.status, 0) << run->result.err;
        ASSERT_EQ(run->trace.ticks.size(), size_t(LONG_TICKS));
    }
    // Ticks count from 1 and the vector from 0. Asking for tick 0 wraps to a huge index, which
    // at() answers with an exception, so loops that look at t - 1 start at t = 2.
    static const Json& tick(int64_t t) { return run->trace.ticks.at(size_t(t - 1)); }
    static TestPicture snap(const char* name)
    {
        // ASSERT needs a function that returns void, so a failed read is recorded with EXPECT and
        // the caller still gets a picture, which may be empty.
        TestPicture p;
        EXPECT_TRUE(read_png(run->dir.file(name), &p) && p.indexed()) << name;
        return p;
    }

    static LongRun* run;
};

LongRun* LongGame::run = nullptr;

TEST_F(LongGame, HeaderTellsTheSeedTheMeasuredRateAndTheLevel)
{
    const Json& h = run->trace.header;
    // Comparing the vectors checks the order of the fields as well as their names.
    EXPECT_EQ(h.keys(), (std::vector<std::string>{"seed", "frame_rate", "pose_divisor",
                                                  "level_cols", "level_rows"}));
    EXPECT_EQ(h["seed"].num(), LONG_SEED & 0x7FFF);
    // 211 frames at 60 a second take 64 clock ticks, three whole seconds.
    EXPECT_EQ(h["frame_rate"].num(), 70);
    // The divisor belongs to the measured rate of 70; TheIntroMeasuresTheVirtualFrameRate lists
    // the pairs for other paces.
    EXPECT_EQ(h["pose_divisor"].num(), 2);

    // The expected size comes from the level file itself, so the test holds for other levels too.
    // Its first four bytes are two counts, columns and then rows, and the size check keeps count()
    // within the text.
    const std::string level = read_text_file(data_file("SR.LEV"));
    ASSERT_GE(level.size(), 4u);
    // Two bytes, the low one first: 0x2D 0x01 gives 0x012D = 301. The casts to uint8_t matter
    // where char is signed, since a byte of 0x80 or more would otherwise turn negative and spoil
    // the sum. With 301 columns the header must say 300 + 22 = 322.
    const auto count = [&](size_t at) {
        return static_cast<uint8_t>(level[at]) | (static_cast<uint8_t>(level[at + 1]) << 8);
    };
    // An odd last column is dropped and 22 columns are repeated after the last one.
    EXPECT_EQ(h["level_cols"].num(), (count(0) & ~1) + 22);
    // Rows are taken as they stand, with none dropped or repeated.
    EXPECT_EQ(h["level_rows"].num(), count(2));
}

TEST_F(LongGame, WritesOneLinePerTickWithItsFieldsInOrder)
{
    const std::vector<std::string> fields = {"t",         "rng",  "roll", "score", "kills",
                                             "quota",     "threshold", "cam", "idle", "player",
                                             "actors",    "view"};
    for (int64_t t = 1; t <= LONG_TICKS; ++t) {
        // ASSERT ends the test at the first bad tick; with EXPECT one wrong field could be
        // reported 2,000 times. It also guards the lookups by name that follow.
        ASSERT_EQ(tick(t).keys(), fields) << "tick " << t;
        ASSERT_EQ(tick(t)["t"].num(), t);
        ASSERT_EQ(tick(t)["cam"].items.size(), 4u);
        ASSERT_EQ(tick(t)["idle"].items.size(), 3u);
        ASSERT_EQ(tick(t)["player"].items.size(), 6u);
        for (const Json& actor : tick(t)["actors"].items) {
            ASSERT_EQ(actor.items.size(), 7u);
            // Item 0 is the behaviour's name, which count_actors is asked for in later tests.
            ASSERT_EQ(actor[0].kind, Json::Kind::string) << "tick " << t;
        }
    }
}

// Every listed actor's behaviour has a name: over the long game, which lists actors of every
// kind, none is traced as null.
TEST_F(LongGame, NamesTheBehaviourOfEveryListedActor)
{
    // Counted so that the test can't pass on empty lists. More than 2,000 means over one listed
    // actor a tick on average.
    int64_t actors = 0;
    for (int64_t t = 1; t <= LONG_TICKS; ++t) {
        const Json& list = tick(t)["actors"];
        for (size_t i = 0; i < list.items.size(); ++i) {
            const Json& behaviour = list[i][0];
            ASSERT_TRUE(behaviour.kind == Json::Kind::string)
                << "tick " << t << ", listed actor " << i + 1 << ": a behaviour without a name";
            ASSERT_FALSE(behaviour.text.empty()) << "tick " << t << ", listed actor " << i + 1;
            ++actors;
        }
    }
    EXPECT_GT(actors, LONG_TICKS) << "the game listed hardly any actors";
}

TEST_F(LongGame, EndsCleanlyAndWarnsOfAPresentThatNeverCame)
{
    // The run still has status 0, as SetUp has checked: a snapshot that was never reached is only
    // a warning that names its option.
    EXPECT_TRUE(file_exists(run->dir.file("2214.png")));
    EXPECT_FALSE(file_exists(run->dir.file("2215.png")));
    EXPECT_NE(run->result.err.find("--snap 2215"), std::string::npos) << run->result.err;
    // "SkyRake:" starts the game's own fatal messages, as in AMissingDataFileIsTheGamesFatalError,
    // while the runner's begin with "skyrake-run:".
    EXPECT_EQ(run->result.err.find("SkyRake:"), std::string::npos) << run->result.err;
}

TEST_F(LongGame, TickTIsPresent214PlusT)
{
    // The trace's view field is the checksum of the picture's colour indices, so the palette plays
    // no part. Both ends of the game are compared to show that no present is added or lost in
    // between.
    EXPECT_EQ(crc_of(snap("215.png").indices), uint32_t(tick(1)["view"].num()));
    EXPECT_EQ(crc_of(snap("2214.png").indices), uint32_t(tick(LONG_TICKS)["view"].num()));
    // Rules out a mapping that is one present early, which could pass unnoticed if the two
    // pictures were alike.
    EXPECT_NE(crc_of(snap("214.png").indices), uint32_t(tick(1)["view"].num()));
}

TEST_F(LongGame, CameraMovesEightPixelsATickAndLoopsBackToColumn54)
{
    int loops = 0;
    for (int64_t t = 2; t <= LONG_TICKS; ++t) {
        // Starts from tick 2 because each step needs the tick before. A step to the left can only
        // be the loop, and the camera must then stand at column 54; otherwise the step is exactly
        // 8 pixels, or half a column.
        const int64_t before = view_x(tick(t - 1)), now = view_x(tick(t));
        if (now < before) {
            ++loops;
            EXPECT_EQ(tick(t)["cam"][0].num(), 54) << "tick " << t;
        } else {
            ASSERT_EQ(now - before, 8) << "tick " << t;
        }
    }
    // The 1,999 steps of 8 pixels cover nearly 16,000 pixels or 1,000 columns, so the long game is
    // expected to come round at least once.
    EXPECT_GE(loops, 1);
}

TEST_F(LongGame, AutopilotTakesOverInTick75)
{
    // idle holds the ticks without a key, the limit and the autopilot flag. With no keys the count
    // equals the tick number up to 74; in tick 75 it reaches the limit, goes back to 0 and the
    // flag is set.
    for (int64_t t = 1; t < 75; ++t) {
        const Json& idle = tick(t)["idle"];
        ASSERT_EQ(idle[0].num(), t) << "tick " << t;
        ASSERT_EQ(idle[1].num(), 75) << "tick " << t;
        ASSERT_EQ(idle[2].num(), 0) << "tick " << t;
    }
    const Json& idle = tick(75)["idle"];
    EXPECT_EQ(idle[0].num(), 0);
    EXPECT_EQ(idle[2].num(), 1);
    const int64_t limit = idle[1].num();
    // The limit after the takeover is a new one and depends on the seed, so only its possible
    // values are checked: 12, or 25 to 80.
    EXPECT_TRUE(limit == 12 || (limit >= 25 && limit <= 80)) << limit;
}

TEST_F(LongGame, EnemiesArriveShotsHitAndTheScoreRises)
{
    // Zero means not seen yet, which works because ticks count from 1.
    int64_t first_enemy = 0, first_shot = 0, first_rise = 0;
    for (int64_t t = 1; t <= LONG_TICKS; ++t) {
        if (first_enemy == 0 && count_actors(tick(t), "enemy_action") > 0)
            first_enemy = t;
        if (first_shot == 0 && count_actors(tick(t), "shot_action") > 0)
            first_shot = t;
        // Tick 1 has no tick before it. A first rise is therefore in tick 2 or later, and
        // first_rise - 1 below is a real tick.
        if (t > 1) {
            ASSERT_GE(tick(t)["score"].num(), tick(t - 1)["score"].num()) << "tick " << t;
            if (first_rise == 0 && tick(t)["score"].num() > tick(t - 1)["score"].num())
                first_rise = t;
        }
    }
    // These have to be fatal: with first_rise still 0 the lookups below would ask for tick 0.
    ASSERT_GT(first_enemy, 0);
    ASSERT_GT(first_shot, 0);
    ASSERT_GT(first_rise, 0);
    // The game starts from no score, so a rise in tick 1 can't have been missed by the loop.
    EXPECT_EQ(tick(1)["score"].num(), 0);
    // A hit blows the enemy up in the tick it raises the score.
    EXPECT_GE(count_actors(tick(first_rise), "blast_action"), 1) << "tick " << first_rise;
    EXPECT_GT(tick(first_rise)["kills"].num(), tick(first_rise - 1)["kills"].num());
    EXPECT_GT(tick(LONG_TICKS)["score"].num(), 1000);
}

TEST_F(LongGame, OpeningSnapshotIsTheTopLeftOfSR1)
{
    const TestPicture shot = snap("1.png");
    TestPicture picture, sheet;
    ASSERT_TRUE(read_pcx(data_file("SR1.PCX"), picture));
    ASSERT_TRUE(read_pcx(data_file("SR.PCX"), sheet));
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 200);
    // The file's picture may be larger than the view. At least 320 by 200 is needed so that the
    // loops stay inside it.
    ASSERT_GE(picture.width, 320);
    ASSERT_GE(picture.height, 200);
    // Mismatches are counted and checked once, as a wrong picture could otherwise fail up to
    // 64,000 times.
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            wrong += shot.at(x, y) != picture.at(x, y);
    EXPECT_EQ(wrong, 0);

    // The colours in effect: the tile sheet's, loaded last, between the system's static ones.
    for (int i = 10 * 3; i < 246 * 3; ++i)
        ASSERT_EQ(shot.palette[size_t(i)], sheet.palette[size_t(i)]) << "entry " << i / 3;
    // Samples from both static ends, outside the 10 to 245 checked above: two entries from below
    // and two from above.
    struct Static {
        int index;
        uint8_t r, g, b;
    } statics[] = {{0, 0, 0, 0}, {7, 192, 192, 192}, {249, 255, 0, 0}, {255, 255, 255, 255}};
    for (const Static& s : statics) {
        EXPECT_EQ(shot.palette[size_t(s.index) * 3], s.r) << s.index;
        EXPECT_EQ(shot.palette[size_t(s.index) * 3 + 1], s.g) << s.index;
        EXPECT_EQ(shot.palette[size_t(s.index) * 3 + 2], s.b) << s.index;
    }
}

// How many of the pixels that the glyph of "0" sets show colour 255 at the label's place
// (view column 8, rows 6 to 10), and how many it sets.
std::pair<int, int> zero_label_pixels(const TestPicture& view)
{
    // Five bytes a glyph, one for each row, so the glyph's number times 5 is where it starts.
    const uint8_t* glyph = &font_glyphs[glyph_index('0') * 5];
    int lit = 0, set = 0;
    for (int row = 0; row < 5; ++row) {             // bottom row first
        for (int col = 0; col < 5; ++col) {
            // The leftmost pixel is the top bit, so column 0 tests 0x80 and column 4 tests 0x08.
            // Pixels the glyph leaves unset are passed over, whatever the view shows there.
            if ((glyph[row] & (0x80 >> col)) == 0)
                continue;
            ++set;
            // Glyph rows run upwards and the view's downwards: glyph row 0 is view row 10 and
            // glyph row 4 is view row 6.
            lit += view.at(8 + col, 10 - row) == 255;
        }
    }
    return {lit, set};
}

TEST_F(LongGame, LabelFirstShowsInTick1)
{
    const TestPicture intro_end = snap("214.png");
    const TestPicture first_tick = snap("215.png");
    // The label counts as shown only when all the glyph's pixels are lit. Before tick 1 some may
    // have colour 255 by chance, so the test asks for fewer than all of them and not for none.
    const auto [lit_before, set] = zero_label_pixels(intro_end);
    const auto [lit_after, set_after] = zero_label_pixels(first_tick);
    // Without this an empty glyph would pass the last check with 0 equal to 0.
    EXPECT_GT(set, 0);
    EXPECT_LT(lit_before, set);
    EXPECT_EQ(lit_after, set_after);
    // The intro's last frame shows the level, not the opening picture.
    TestPicture opening = snap("1.png");
    EXPECT_NE(crc_of(intro_end.indices), crc_of(opening.indices));
}

// ---------------------------------------------------------------------------------------------
// Scripted keys, against the same game without keys

class KeysGame : public LongGame {
protected:
    // The trace of the long game's seed with this keys script.
    Trace play(const std::string& script, int64_t ticks)
    {
        // The names are fixed, so a second play in the same test would overwrite the first one's
        // script and trace.
        dir_.write("keys.txt", script);
        // No --fps is passed. expect_same_until compares headers too, so it relies on the default
        // pace measuring the same 70 and 2 as the long game's 60 frames a second.
        const ProgramResult r = run_program(
            {"--seed", std::to_string(LONG_SEED), "--ticks", std::to_string(ticks), "--keys",
             dir_.file("keys.txt"), "--trace", dir_.file("t.jsonl")});
        EXPECT_EQ(r.status, 0) << r.err;
        return read_trace(dir_.file("t.jsonl"));
    }
    // Ticks before the first key are the same as without keys.
    void expect_same_until(const Trace& trace, int64_t first_key_tick)
    {
        // The raw text is compared, so a difference in any field counts. For a first key in tick
        // 10 that is the header and ticks 1 to 9; tick 10 itself may differ, since a key acts in
        // the tick it goes down.
        const std::vector<std::string> with = lines_of(trace.raw);
        const std::vector<std::string> without = lines_of(run->trace.raw);
        for (int64_t t = 0; t < first_key_tick; ++t)     // line 0 is the header
            ASSERT_EQ(with.at(size_t(t)), without.at(size_t(t))) << "line " << t;
    }

    // Belongs to one test, unlike the long game's directory, which the suite shares.
    TempDir dir_;
};

TEST_F(KeysGame, HoldingUpClimbsToTheTopOfTheLevelAndNoFurther)
{
    const Trace trace = play("1 up\n", 400);
    ASSERT_EQ(trace.ticks.size(), 400u);
    // The first tick with ship and camera both at their upper limits: ship at 32, camera row 0 and
    // at most 4 in cam[3]. The limits themselves are checked in each tick, including the ones on
    // the way up.
    int64_t top_tick = 0;
    for (size_t i = 0; i < trace.ticks.size(); ++i) {
        const Json& t = trace.ticks[i];
        ASSERT_GE(t["player"][1].num(), 32) << "tick " << i + 1;
        ASSERT_GE(t["cam"][1].num(), 0) << "tick " << i + 1;
        if (top_tick == 0 && t["cam"][1].num() == 0 && t["cam"][3].num() <= 4 &&
            t["player"][1].num() == 32)
            top_tick = int64_t(i) + 1;
    }
    ASSERT_GT(top_tick, 0) << "the ship never reached the top";
    // Leaves over a hundred of the 400 ticks, with the key still held, to show that nothing moves
    // any more.
    ASSERT_LT(top_tick, 300);
    const Json& top = trace.ticks[size_t(top_tick - 1)];
    for (int64_t t = top_tick; t <= 400; ++t) {
        const Json& now = trace.ticks[size_t(t - 1)];
        ASSERT_EQ(now["player"][1].num(), 32) << "tick " << t;
        ASSERT_EQ(now["cam"][1].num(), 0) << "tick " << t;
        // Up to 4 is allowed on arrival, but from then on the value must stay as it was.
        ASSERT_EQ(now["cam"][3].num(), top["cam"][3].num()) << "tick " << t;
    }
}

TEST_F(KeysGame, AnyKeyEndsTheAutopilotInItsTick)
{
    // Looks in the game without keys for a tick where the autopilot flies and also flew the tick
    // before. There the flag would be 1 without a key, so a 0 in the scripted game can only come
    // from the key. The search starts after the takeover in tick 75.
    int64_t key_tick = 0;
    for (int64_t t = 80; t <= LONG_TICKS && key_tick == 0; ++t) {
        if (tick(t - 1)["idle"][2].num() == 1 && tick(t)["idle"][2].num() == 1)
            key_tick = t;
    }
    ASSERT_GT(key_tick, 0) << "the autopilot never flew two ticks running";
    // For a key tick of 80 the script is "80 any", "81 none" and the game lasts 85 ticks.
    const Trace trace = play(std::to_string(key_tick) + " any\n" + std::to_string(key_tick + 1) +
                                 " none\n",
                             key_tick + 5);
    // The key tick was found in the other game, so it only means something if both games are the
    // same up to it.
    expect_same_until(trace, key_tick);
    const Json& idle = trace.ticks.at(size_t(key_tick - 1))["idle"];
    EXPECT_EQ(idle[0].num(), 0);
    EXPECT_EQ(idle[2].num(), 0);
}

TEST_F(KeysGame, CtrlFiresInTheTickItGoesDown)
{
    // The script's first line is a comment, which must not count as a key.
    const Trace trace = play("# hands off until tick 10\n10 ctrl\n11 none\n", 20);
    expect_same_until(trace, 10);
    for (int64_t t = 1; t < 10; ++t)
        ASSERT_EQ(count_actors(trace.ticks[size_t(t - 1)], "shot_action"), 0) << "tick " << t;
    // Index 9 is tick 10. The loop above found no shot in ticks 1 to 9, so one seen here was fired
    // by the key.
    const Json& fired = trace.ticks[9];
    EXPECT_GE(count_actors(fired, "shot_action"), 1);
    EXPECT_EQ(fired["idle"][0].num(), 0);
}

// ---------------------------------------------------------------------------------------------
// The same options give the same game; the seed's low 15 bits choose it

TEST(RunRepeat, SameOptionsGiveTheSameTraceAndSnapshots)
{
    TempDir dir;
    dir.write("keys.txt", "3 right up\n40 ctrl down\n60 none\n90 any left\n95 none\n");
    std::string bytes[2][3];
    // Each round writes files under its own number, so the second can't pass by reading what the
    // first left.
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        // The numbers after --snap are presents, not ticks: present 300 is tick 300 - 214 = 86,
        // well inside the script's keys.
        const ProgramResult r = run_program(
            {"--seed", "777", "--fps", "45", "--ticks", "300", "--keys", dir.file("keys.txt"),
             "--trace", dir.file(n + ".jsonl"), "--snap", "1", dir.file(n + "-1.png"), "--snap",
             "300", dir.file(n + "-300.png")});
        ASSERT_EQ(r.status, 0) << r.err;
        bytes[i][0] = read_text_file(dir.file(n + ".jsonl"));
        bytes[i][1] = read_text_file(dir.file(n + "-1.png"));
        bytes[i][2] = read_text_file(dir.file(n + "-300.png"));
    }
    for (int k = 0; k < 3; ++k) {
        // Two missing or empty files would compare equal, so there must be something to compare.
        EXPECT_FALSE(bytes[0][k].empty()) << k;
        // Comparing inside EXPECT_TRUE keeps the bytes of whole pictures out of a failure message.
        EXPECT_TRUE(bytes[0][k] == bytes[1][k]) << k;
    }
}

std::string trace_of_seed(const TempDir& dir, int64_t seed)
{
    // The seed names the file, so the traces of different seeds lie side by side in one directory.
    const std::string path = dir.file(std::to_string(seed) + ".jsonl");
    const ProgramResult r = run_program(
        {"--seed", std::to_string(seed), "--ticks", "300", "--trace", path});
    EXPECT_EQ(r.status, 0) << r.err;
    return read_text_file(path);
}

TEST(RunSeed, OnlyTheLow15BitsChooseTheGame)
{
    TempDir dir;
    const std::string base = trace_of_seed(dir, 777);
    ASSERT_FALSE(base.empty());
    // 777 + 32768 = 33545, whose low 15 bits are 777 again. The header holds the masked seed, so
    // even that line is the same.
    EXPECT_EQ(trace_of_seed(dir, 777 + 32768), base);
    const std::string next = trace_of_seed(dir, 778);
    EXPECT_NE(next, base);
    // Not only the header: the games themselves part.
    EXPECT_NE(next.substr(next.find('\n')), base.substr(base.find('\n')));
}

TEST(RunSeed, SeedZeroIsStuckAndSpawnsNoEnemy)
{
    TempDir dir;
    // The low 15 bits of 32768 are all zero, so this is seed 0 by way of the mask.
    const ProgramResult r = run_program(
        {"--seed", "32768", "--ticks", "500", "--trace", dir.file("t.jsonl")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Trace trace = read_trace(dir.file("t.jsonl"));
    EXPECT_EQ(trace.header["seed"].num(), 0);
    // Makes sure that the loop below has all 500 ticks to look at.
    ASSERT_EQ(trace.ticks.size(), 500u);
    for (const Json& t : trace.ticks) {
        ASSERT_EQ(t["rng"].num(), 0);
        ASSERT_EQ(t["roll"].num(), 0);
        ASSERT_EQ(count_actors(t, "enemy_action"), 0);
    }
}

// The intro times its 211 frames on the virtual clock, so --fps decides what it measures.
TEST(RunClock, TheIntroMeasuresTheVirtualFrameRate)
{
    // The rate is the 211 frames divided by the whole seconds they took, rounded down: 211 / 17 =
    // 12, 211 / 3 = 70, 211 / 2 = 105. This makes the measure coarse, so 60 frames a second count
    // as 70. With no whole second the rate is 0 and the divisor stays 1.
    struct Case {
        int fps;
        int64_t frame_rate, pose_divisor;
    } cases[] = {
        {12, 12, 1},        // 320 clock ticks, 17 seconds
        {60, 70, 2},        // 64 ticks, 3 seconds
        {100, 105, 3},      // 38 ticks, 2 seconds
        {200, 211, 6},      // 19 ticks, 1 second
        {1000, 0, 1},       // 3 ticks: under a second measures nothing
    };
    TempDir dir;
    for (const Case& c : cases) {
        // One tick is enough, as only the header is read. The trace is overwritten from case to
        // case.
        const ProgramResult r = run_program({"--seed", "5", "--fps", std::to_string(c.fps),
                                             "--ticks", "1", "--trace", dir.file("t.jsonl")});
        ASSERT_EQ(r.status, 0) << r.err;
        const Trace trace = read_trace(dir.file("t.jsonl"));
        EXPECT_EQ(trace.header["frame_rate"].num(), c.frame_rate) << c.fps;
        EXPECT_EQ(trace.header["pose_divisor"].num(), c.pose_divisor) << c.fps;
    }
}

TEST(RunClock, NoTicksEndsWhenTheLoopStarts)
{
    TempDir dir;
    // With no ticks the intro still plays in full, so present 214 is made and 215, which would
    // show tick 1, is not. The header is written all the same.
    const ProgramResult r = run_program({"--seed", "5", "--ticks", "0", "--trace",
                                         dir.file("t.jsonl"), "--snap", "214", dir.file("214.png"),
                                         "--snap", "215", dir.file("215.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Trace trace = read_trace(dir.file("t.jsonl"));
    EXPECT_EQ(trace.header["seed"].num(), 5);
    EXPECT_TRUE(trace.ticks.empty());
    EXPECT_TRUE(file_exists(dir.file("214.png")));
    EXPECT_FALSE(file_exists(dir.file("215.png")));
    EXPECT_NE(r.err.find("--snap 215: the game made only 214 presents"), std::string::npos)
        << r.err;
}

// ---------------------------------------------------------------------------------------------
// Refused runs

TEST(RunRefused, HelpGoesToStandardOutput)
{
    const ProgramResult r = run_program({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--snap N FILE"), std::string::npos) << r.out;
    // Help that was asked for is a result and not an error, so nothing goes to standard error; a
    // bad option does the reverse, with status 2 and an empty standard output.
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(RunRefused, BadOptionsShowTheFaultAndTheUsage)
{
    // One case for each kind of fault: a required option left out, a value out of range and an
    // option that isn't known.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "--ticks N is required"},
        {{"--ticks", "5", "--fps", "0"}, "--fps wants a whole number from 1 to 1000"},
        {{"--ticks", "5", "--colour"}, "unknown option '--colour'"},
    };
    for (const Case& c : cases) {
        const ProgramResult r = run_program(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(std::string("skyrake-run: ") + c.message), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("usage: skyrake-run"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST(RunRefused, ABadKeysLineIsNamedAndNothingRuns)
{
    TempDir dir;
    dir.write("keys.txt", "1 up\n# then\n3 sideways\n");
    const ProgramResult r = run_program({"--ticks", "5", "--keys", dir.file("keys.txt"),
                                         "--trace", dir.file("t.jsonl"), "--snap", "1",
                                         dir.file("1.png")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 3: unknown key 'sideways'"), std::string::npos) << r.err;
    // No first present means that the script is checked whole before the game starts, though the
    // lines ahead of the fault are good.
    EXPECT_FALSE(file_exists(dir.file("1.png")));
    EXPECT_TRUE(only_complete_lines(dir.file("t.jsonl")));
}

TEST(RunRefused, AMissingDataDirectoryIsABadOption)
{
    TempDir dir;
    const ProgramResult r = run_program({"--ticks", "5", "--data", dir.file("nowhere")});
    // Status 2 marks a run refused by the runner. A directory that exists but lacks a file gets as
    // far as the game and ends with 1, as the next test shows.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--data: no such directory: " + dir.file("nowhere")), std::string::npos)
        << r.err;
}

TEST(RunRefused, AMissingDataFileIsTheGamesFatalError)
{
    struct Case {
        const char* left_out;
        const char* message;
    } cases[] = {
        {"SR.LEV", "SkyRake: SR.LEV not found."},
        {"SR.BMP", "SkyRake: SR.BMP not found."},
    };
    for (const Case& c : cases) {
        // A new directory for each case, holding all the data files but one, so that the message
        // can only be about that one.
        TempDir dir;
        for (const char* name : {"SR.LEV", "SR.BMP", "SR.PCX", "SR1.PCX"}) {
            // Compared as std::string, since comparing two char pointers would compare addresses
            // and not names.
            if (std::string(name) != c.left_out)
                dir.write(name, read_text_file(data_file(name)));
        }
        const ProgramResult r = run_program({"--ticks", "5", "--data", dir.path(), "--trace",
                                             dir.file("t.jsonl")});
        EXPECT_EQ(r.status, 1) << c.left_out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The trace was already opened when the game gave up, so it must be there, and must not
        // end in the middle of a line.
        EXPECT_TRUE(file_exists(dir.file("t.jsonl")));
        EXPECT_TRUE(only_complete_lines(dir.file("t.jsonl"))) << c.left_out;
    }
}

TEST(RunFiles, RelativeNamesAreMeantFromWhereTheRunnerStarts)
{
    TempDir dir;
    dir.write("keys.txt", "1 up\n");
    // The last argument is the directory the program starts in. Present 216 is tick 2, the last of
    // this game, so the snapshot is made just before the end.
    const ProgramResult r = run_program({"--ticks", "2", "--seed", "9", "--keys", "keys.txt",
                                         "--trace", "t.jsonl", "--snap", "216", "last.png"},
                                        dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_trace(dir.file("t.jsonl")).ticks.size(), 2u);
    TestPicture last;
    EXPECT_TRUE(read_png(dir.file("last.png"), &last) && last.indexed());
}

} // namespace
