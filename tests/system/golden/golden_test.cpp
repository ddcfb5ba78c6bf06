// golden_test.cpp -- the golden games' comparison, and what the committed games reach
//
//   golden_tests [gtest options] GAMES_DIR NAME...
//
// The first suites test the comparison and the files of expected traces with small made-up
// traces. The last one reads the committed golden games (GAMES_DIR/NAME.rec and
// GAMES_DIR/NAME.trace.gz) and checks that between them they still reach every behaviour they
// are there to pin, so a renewal that loses one of them fails here. It prints where each is
// reached.
#include "tests/system/golden/golden_trace.h"
#include "frontend/key_script.h"
#include "frontend/recording.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Both stay empty until golden_games() fills them from the command line on its first call, so a
// test must go through that function before it relies on either.
std::string games_dir;
std::vector<std::string> game_names;

// ---------------------------------------------------------------------------------------------
// The comparison

const std::string header =
    R"({"seed":14,"frame_rate":30,"pose_divisor":1,"level_cols":278,"level_rows":30})";

// A tick line as the trace writes it, with the player's y and the listed actors given.
std::string tick_line(int t, int player_y, const std::string& actors = "",
                      const std::string& cam = "50,5,16,16")
{
    // Everything but the tick, the player's y, the actors and the camera is fixed, so two lines
    // made with the same arguments are equal byte for byte and a test can change exactly one
    // field.
    return R"({"t":)" + std::to_string(t) +
           R"(,"rng":12641,"roll":629,"score":0,"kills":0,"quota":10,"threshold":990,"cam":[)" +
           cam + R"(],"idle":[2,75,0],"player":[972,)" + std::to_string(player_y) +
           R"(,5,0,0,0],"actors":[)" + actors + R"(],"view":3670828391})";
}

std::string trace_of(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The last number is the sprite, 5 here and 7 in enemy_b: the same pair by which the golden games'
// test tells enemies of kind A from those of kind B.
const std::string enemy_a = R"(["enemy_action",1080,319,7,2,1,5])";
const std::string enemy_b = R"(["enemy_action",1085,200,7,-3,1,7])";
const std::string shot = R"(["shot_action",990,230,14,0,0,4])";

TEST(GoldenFields, EachPlaceOfATraceLineIsNamed)
{
    std::vector<TraceField> fields;
    std::string error;
    ASSERT_TRUE(trace_fields(tick_line(7, 222, enemy_a), fields, error)) << error;
    // The map makes lookups by name easy but loses the order of the fields, so the check that "t"
    // comes first uses the vector instead.
    std::map<std::string, std::string> by_name;
    for (const TraceField& f : fields)
        by_name[f.name] = f.value;
    EXPECT_EQ(fields.front().name, "t");
    EXPECT_EQ(by_name["t"], "7");
    EXPECT_EQ(by_name["cam.fine_x"], "16");
    EXPECT_EQ(by_name["idle.limit"], "75");
    EXPECT_EQ(by_name["player.y"], "222");
    EXPECT_EQ(by_name["player.link"], "0");
    // The list itself is a field whose value is the number of actors. The fields of each actor
    // carry its index, counted from 0.
    EXPECT_EQ(by_name["actors"], "1");
    // A string value keeps its quotes. Code that looks for a behaviour must quote the name too, as
    // the golden games' tests do.
    EXPECT_EQ(by_name["actors[0].behaviour"], "\"enemy_action\"");
    EXPECT_EQ(by_name["actors[0].dy"], "2");
    EXPECT_EQ(by_name["actors[0].sprite"], "5");
    EXPECT_EQ(by_name["view"], "3670828391");
}

// A null player gives one field "player" with the value null and no player.x or player.y. An empty
// list gives only its count, 0. With "t" that makes three fields.
TEST(GoldenFields, ANullPlayerAndAnEmptyListAreFieldsToo)
{
    std::vector<TraceField> fields;
    std::string error;
    ASSERT_TRUE(trace_fields(R"({"t":1,"player":null,"actors":[]})", fields, error)) << error;
    // An ASSERT, not an EXPECT: the lines below index the vector and would read past its end if
    // fields were missing.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1].name, "player");
    EXPECT_EQ(fields[1].value, "null");
    EXPECT_EQ(fields[2].name, "actors");
    EXPECT_EQ(fields[2].value, "0");
}

TEST(GoldenFields, WhatIsNoTraceLineIsRefused)
{
    const char* const bad[] = {
        "",                                // nothing
        "[1,2]",                           // not an object
        R"({"t":1)",                       // cut short
        R"({"t":1,})",                     // a member missing
        R"({"t":-})",                      // a sign without digits
        R"({"t":1} x)",                    // text after the object
        R"({"t":"a\"b"})",                 // escapes are not written by the trace
        R"({"a":[[[[[[[[[[1]]]]]]]]]]})",  // deeper than any trace
    };
    for (const char* line : bad) {
        // Fresh for each line, so a message left by an earlier bad line cannot satisfy the check
        // that this one set an error.
        std::vector<TraceField> fields;
        std::string error;
        EXPECT_FALSE(trace_fields(line, fields, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(GoldenDifference, EqualTracesAgree)
{
    const std::string t = trace_of({header, tick_line(1, 222), tick_line(2, 222)});
    const TraceDifference d = first_trace_difference(t, t);
    EXPECT_EQ(d.line, 0);
    EXPECT_EQ(describe_difference("crowd", d),
              "golden game crowd: the replay matches its expected trace (2 ticks)\n");
}

TEST(GoldenDifference, TheFirstTickAndFieldThatDifferAreNamedWithBothValues)
{
    struct Case {
        const char* what;
        // The replay's whole line for tick 2. The expected trace has the same line in each case,
        // with y 222 and one shot.
        std::string got_tick_2;
        const char* field;
        const char* expected;
        const char* got;
    };
    // The cases also fix what counts as first. An actor more shows in the count, 1 against 2,
    // before any field of the new actor. A line cut down to "t" differs at rng, the next field
    // expected. The field "new" is inserted right after the brace, so it is met before "t". A line
    // that cannot be parsed is reported as a whole, under the name "(the line)".
    const Case cases[] = {
        {"a number", tick_line(2, 226, shot), "player.y", "222", "226"},
        {"a camera place", tick_line(2, 222, shot, "50,6,16,16"), "cam.row", "5", "6"},
        {"an actor more", tick_line(2, 222, shot + "," + enemy_a), "actors", "1", "2"},
        {"an actor's field", tick_line(2, 222, R"(["shot_action",990,231,14,0,0,4])"),
         "actors[0].y", "230", "231"},
        {"a behaviour", tick_line(2, 222, R"(["remove_shot",990,230,14,0,0,4])"),
         "actors[0].behaviour", "\"shot_action\"", "\"remove_shot\""},
        {"a field missing", R"({"t":2})", "rng", "12641", "(none)"},
        {"a field more", tick_line(2, 222, shot).insert(1, R"("new":5,)"), "new", "(none)",
         "5"},
        {"a broken line", "{\"t\":2", "(the line)", "a trace line",
         "not a trace line: ',' or '}' was expected at column 7"},
    };
    // Tick 3 differs as well, 230 here against 231 in the replay, so a comparison that went on
    // past the first difference, or reported the last one, would fail in every case.
    const std::string expected =
        trace_of({header, tick_line(1, 222), tick_line(2, 222, shot), tick_line(3, 230)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string got =
            trace_of({header, tick_line(1, 222), c.got_tick_2, tick_line(3, 231)});
        const TraceDifference d = first_trace_difference(expected, got);
        EXPECT_EQ(d.line, 3);
        EXPECT_EQ(d.field, c.field);
        EXPECT_EQ(d.expected, c.expected);
        EXPECT_EQ(d.got, c.got);
        const std::string text = describe_difference("crowd", d);
        // Only the first line of the report is compared here. The two whole trace lines that
        // follow it are looked for separately below.
        EXPECT_EQ(text.substr(0, text.find('\n')),
                  std::string("golden game crowd: tick 2 differs first in ") + c.field +
                      ": expected " + c.expected + ", got " + c.got);
        EXPECT_NE(text.find("  expected: " + tick_line(2, 222, shot) + "\n"), std::string::npos);
        EXPECT_NE(text.find("  got:      " + c.got_tick_2 + "\n"), std::string::npos);
    }
}

TEST(GoldenDifference, AHeaderThatDiffersIsNamed)
{
    std::string other = header;
    // The comma in the search picks out frame_rate: level_rows is 30 too, but a brace follows it.
    // Two characters are replaced, so the comma stays and the header is still well formed.
    other.replace(other.find("30,"), 2, "70");
    const TraceDifference d =
        first_trace_difference(trace_of({header, tick_line(1, 222)}),
                               trace_of({other, tick_line(1, 222)}));
    EXPECT_EQ(d.line, 1);
    const std::string text = describe_difference("crowd", d);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "golden game crowd: the header differs first in frame_rate: expected 30, got 70");
}

TEST(GoldenDifference, AReplayShorterOrLongerThanExpectedSaysWhere)
{
    const std::string two = trace_of({header, tick_line(1, 222), tick_line(2, 222)});
    const std::string three = trace_of({header, tick_line(1, 222), tick_line(2, 222),
                                        tick_line(3, 222)});
    const TraceDifference shorter = first_trace_difference(three, two);
    EXPECT_EQ(shorter.line, 4);
    // An empty field name marks this kind of difference: one trace ended, and no field was
    // compared. describe_difference() chooses its wording by it.
    EXPECT_TRUE(shorter.field.empty());
    std::string text = describe_difference("crowd", shorter);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "golden game crowd: the replay has 2 ticks, the expected trace 3; tick 3 is only "
              "in the expected trace");
    const TraceDifference longer = first_trace_difference(two, three);
    EXPECT_EQ(longer.line, 4);
    text = describe_difference("crowd", longer);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "golden game crowd: the replay has 3 ticks, the expected trace 2; tick 3 is only "
              "in the replay");
    const TraceDifference nothing = first_trace_difference(two, "");
    EXPECT_EQ(nothing.line, 1);
}

// ---------------------------------------------------------------------------------------------
// The files

class GoldenFiles : public ::testing::Test {
protected:
    // Gives each test a folder of its own. The serial number keeps tests of one process apart even
    // if the clock gives the same value twice; the clock value helps to keep apart processes that
    // run at the same time, each of which starts its serial at 1.
    void SetUp() override
    {
        static std::atomic<int> serial{0};
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = std::filesystem::temp_directory_path() /
               ("skyrake-golden-test-" + std::to_string(now) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        // With an error code, remove_all() reports a failing file operation through it rather than
        // by an exception, so a folder that cannot be removed does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& bytes) const
    {
        // The stream is a temporary, destroyed at the end of the statement, so the file is flushed
        // and closed before write() returns and a test can read it at once.
        std::ofstream(file(name), std::ios::binary) << bytes;
    }

    std::filesystem::path dir_;
};

TEST_F(GoldenFiles, ATraceComesBackWholeFromItsGzipFile)
{
    std::string text;
    // The lines vary, y running from 222 to 228 and the enemy changing at every third tick, but
    // are alike enough to compress well. The size check below needs that: the file must take less
    // than a tenth of the text.
    for (int t = 1; t <= 500; ++t)
        text += tick_line(t, 222 + t % 7, t % 3 == 0 ? enemy_a : enemy_b) + "\n";
    std::string error;
    ASSERT_TRUE(write_whole_file(file("game.trace.gz"), gzip_text(text), error)) << error;
    // The temporary that write_whole_file() fills must be gone after a success, because it was
    // renamed to the real name.
    EXPECT_FALSE(std::filesystem::exists(file("game.trace.gz.new")));
    std::string data, back;
    ASSERT_TRUE(read_whole_file(file("game.trace.gz"), GOLDEN_MAX_FILE, data, error)) << error;
    EXPECT_LT(data.size(), text.size() / 10);
    ASSERT_TRUE(gunzip_text(data, GOLDEN_MAX_TRACE, back, error)) << error;
    EXPECT_EQ(back, text);
    // Written again over the old one.
    ASSERT_TRUE(write_whole_file(file("game.trace.gz"), gzip_text("x\n"), error)) << error;
    ASSERT_TRUE(read_whole_file(file("game.trace.gz"), GOLDEN_MAX_FILE, data, error));
    ASSERT_TRUE(gunzip_text(data, GOLDEN_MAX_TRACE, back, error)) << error;
    EXPECT_EQ(back, "x\n");
}

TEST_F(GoldenFiles, DamagedGzipDataIsRefused)
{
    // The one good member from which the damaged cases below are made, so each of them fails for
    // its own damage only.
    const std::string good = gzip_text(trace_of({header, tick_line(1, 222)}));
    struct Case {
        const char* what;
        std::string data;
        int64_t limit;
        const char* error;
    };
    std::string flipped = good;
    // Toggles four bits of the middle byte and leaves the length as it was, so this case cannot be
    // taken for a member cut short.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x55);
    const Case cases[] = {
        {"empty", "", GOLDEN_MAX_TRACE, "its gzip data is cut short"},
        {"cut short", good.substr(0, good.size() - 9), GOLDEN_MAX_TRACE,
         "its gzip data is cut short"},
        {"bytes after it", good + "more", GOLDEN_MAX_TRACE, "bytes after its gzip data"},
        {"not gzip", "{\"t\":1}\n", GOLDEN_MAX_TRACE, "bad gzip data"},
        {"a damaged byte", flipped, GOLDEN_MAX_TRACE, "bad gzip data"},
        {"over the limit", good, 20, "it holds more than 20 bytes"},
    };
    // Cutting 9 bytes takes the whole 8-byte gzip trailer and the last byte of the compressed
    // data. The last case is the undamaged member with a limit of 20 bytes, less than its header
    // line alone, so there the limit is the only reason to refuse it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text starts out filled, so the last check proves that a refusal clears it and does
        // not merely leave it alone.
        std::string text = "left over", error;
        EXPECT_FALSE(gunzip_text(c.data, c.limit, text, error));
        // Compares only the beginning, because "bad gzip data" is followed by zlib's own message
        // or code.
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error);
        EXPECT_TRUE(text.empty());
    }
}

TEST_F(GoldenFiles, OnlyARegularFileWithinItsLimitIsRead)
{
    write("small", "12345");
    std::filesystem::create_directories(file("folder"));
    std::string data, error;
    // The limit is inclusive: 5 bytes pass with a limit of 5 and are refused with a limit of 4.
    EXPECT_TRUE(read_whole_file(file("small"), 5, data, error)) << error;
    EXPECT_EQ(data, "12345");
    EXPECT_FALSE(read_whole_file(file("small"), 4, data, error));
    EXPECT_EQ(error, file("small") + ": larger than 4 bytes");
    EXPECT_FALSE(read_whole_file(file("folder"), 100, data, error));
    EXPECT_EQ(error, file("folder") + ": not a regular file");
    EXPECT_FALSE(read_whole_file(file("missing"), 100, data, error));
    EXPECT_EQ(error, file("missing") + ": no such file");
    // An earlier read left "12345" in this string, so a failed read must have cleared it.
    EXPECT_TRUE(data.empty());
}

TEST_F(GoldenFiles, AFileThatCannotBeWrittenLeavesNothingBehind)
{
    std::string error;
    // The parent folder does not exist, and write_whole_file() must fail without creating it.
    EXPECT_FALSE(write_whole_file(file("no-such-folder/game.trace.gz"), "x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(file("no-such-folder")));
}

// ---------------------------------------------------------------------------------------------
// What the committed golden games reach

struct Tick {
    // Keyed by the names trace_fields() gives, such as "player.y" or "actors[0].sprite". Values
    // are the raw text of the trace, so strings keep their quotes and null stays the word null.
    std::map<std::string, std::string> fields;
    // A missing field gives INT64_MIN, which equals none of the values the tests look for: with a
    // null player, "player.y" matches no height. A field that is there must hold a number, since
    // std::stoll throws on other text.
    int64_t num(const std::string& name) const
    {
        const auto it = fields.find(name);
        return it == fields.end() ? INT64_MIN : std::stoll(it->second);
    }
    // Returns a reference, so a missing field needs an object that outlives the call: the static
    // empty string.
    const std::string& text(const std::string& name) const
    {
        static const std::string none;
        const auto it = fields.find(name);
        return it == fields.end() ? none : it->second;
    }
    // The name must be given as the trace has it, quotes included; a bare null counts actors
    // without a named behaviour. If the line has no actors field, num() gives INT64_MIN and the
    // loop does not run.
    int64_t count(const std::string& behaviour) const
    {
        int64_t n = 0;
        for (int64_t i = 0; i < num("actors"); ++i)
            n += text("actors[" + std::to_string(i) + "].behaviour") == behaviour;
        return n;
    }
};

struct Game {
    std::string name;
    // The tests take the keys from here, since they look up with keys_at() which keys were down in
    // a tick. Its tick count is also checked against the trace.
    Recording recording;
    Tick header;
    std::vector<Tick> ticks;              // ticks[i] is tick i + 1
};

bool load_tick(const std::string& line, Tick& tick, std::string& error)
{
    std::vector<TraceField> fields;
    // On a bad line the tick is left as it was and the error holds the parser's message, to which
    // golden_games() adds the file and the line.
    if (!trace_fields(line, fields, error))
        return false;
    for (const TraceField& f : fields)
        tick.fields[f.name] = f.value;
    return true;
}

// Every game named on the command line, read once; an empty list when any cannot be read.
const std::vector<Game>& golden_games(std::string& error)
{
    // Kept for the whole run, so the games are read and parsed once and each later test gets a
    // reference to the same list.
    static std::vector<Game> games;
    static std::string load_error;
    static bool loaded = false;
    if (!loaded) {
        // Set before the work, so a failed load is not tried again. Later tests get the same
        // stored error, and the names are not added to game_names a second time.
        loaded = true;
        // The games come after GoogleTest's own flags: golden_tests GAMES_DIR NAME...
        const std::vector<std::string> args = testing::internal::GetArgvs();
        // Starts at 1 to skip the program's name. Of the arguments that are not GoogleTest flags,
        // the first is the folder and the rest are games: "--gtest_filter=X games crowd" gives the
        // folder "games" and the one name "crowd".
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i].rfind("--gtest", 0) == 0)
                continue;
            if (games_dir.empty())
                games_dir = args[i];
            else
                game_names.push_back(args[i]);
        }
        if (games_dir.empty() || game_names.empty())
            load_error = "no golden games given (golden_tests GAMES_DIR NAME...)";
        for (const std::string& name : game_names) {
            if (!load_error.empty())
                break;
            Game g;
            g.name = name;
            const std::string base = games_dir + "/" + name;
            std::string data, text, what;
            // The calls depend on each other's results and stop at the first failure, so the
            // message is the one from the step that failed.
            if (!read_recording(base + ".rec", g.recording, what) ||
                !read_whole_file(base + ".trace.gz", GOLDEN_MAX_FILE, data, what) ||
                !gunzip_text(data, GOLDEN_MAX_TRACE, text, what)) {
                load_error = name + ": " + what;
                break;
            }
            size_t start = 0;
            // Counts from 0, the header's line, so for the lines after it the counter is also the
            // tick number they must carry.
            int64_t line = 0;
            while (start < text.size() && load_error.empty()) {
                size_t end = text.find('\n', start);
                // A last line without a newline is still read; the search for the next line then
                // starts past the end of the text, and the loop stops.
                if (end == std::string::npos)
                    end = text.size();
                Tick tick;
                // The check of "t" keeps the rule that ticks[i] is tick i + 1. The tests compare
                // neighbouring entries and look up keys by index, so a gap or a repeated tick
                // would pair a state with the wrong keys.
                if (!load_tick(text.substr(start, end - start), tick, what))
                    load_error = name + ".trace.gz, line " + std::to_string(line + 1) + ": " + what;
                else if (line == 0)
                    g.header = tick;
                else if (tick.num("t") != line)
                    load_error = name + ".trace.gz, line " + std::to_string(line + 1) +
                                 ": not tick " + std::to_string(line);
                else
                    g.ticks.push_back(tick);
                ++line;
                start = end + 1;
            }
            // A trace that ends early at a line's end parses without error, so only the
            // recording's own tick count can show that ticks are absent.
            if (load_error.empty() && static_cast<int64_t>(g.ticks.size()) != g.recording.ticks)
                load_error = name + ": " + std::to_string(g.ticks.size()) +
                             " ticks traced, the recording has " +
                             std::to_string(g.recording.ticks);
            games.push_back(std::move(g));
        }
        // Drops the games read before the failure too, so no test can pass or fail on part of the
        // set.
        if (!load_error.empty())
            games.clear();
    }
    error = load_error;
    return games;
}

// The first game and tick at which reached(game, tick index) holds; prints it when found.
template <typename Test>
bool find_first(const std::vector<Game>& games, const std::string& what, Test reached)
{
    // Goes through the games in command-line order and each game from tick 1, and stops at the
    // first hit. The index handed to the test counts from 0; the tick printed is one more.
    for (const Game& g : games) {
        for (size_t i = 0; i < g.ticks.size(); ++i) {
            if (reached(g, i)) {
                std::cout << "  " << what << ": " << g.name << ", tick " << i + 1 << "\n";
                return true;
            }
        }
    }
    return false;
}

// Declares both variables in the test's own body. The ASSERT returns from that body when loading
// failed, so the macro belongs directly in a TEST and not in a function that returns a value. The
// caller supplies the final semicolon.
#define GOLDEN_GAMES(games)                                                                    \
    std::string load_error;                                                                    \
    const std::vector<Game>& games = golden_games(load_error);                                 \
    ASSERT_TRUE(load_error.empty()) << load_error

TEST(GoldenGames, EveryBehaviourOfAListedActorIsReachedAndNoneIsUnnamed)
{
    GOLDEN_GAMES(games);
    const char* const behaviours[] = {
        "shot_action",       "remove_shot",       "enemy_action",        "remove_enemy",
        "enemy_shot_action", "remove_enemy_shot", "blast_action",        "remove_blast",
        "player_blast_action", "remove_player_blast",
    };
    for (const char* b : behaviours) {
        // The quotes are part of the value in the trace, so without them no actor would match.
        const std::string quoted = std::string("\"") + b + "\"";
        EXPECT_TRUE(find_first(games, b, [&](const Game& g, size_t i) {
            return g.ticks[i].count(quoted) > 0;
        })) << b;
    }
    // An actor whose behaviour has no name has a bare null in the trace. Here finding one is the
    // failure, and the line find_first() prints tells where it is.
    EXPECT_FALSE(find_first(games, "an unnamed behaviour", [](const Game& g, size_t i) {
        return g.ticks[i].count("null") > 0;
    }));
}

TEST(GoldenGames, BothKindsOfEnemyAndOfEnemyShotAppear)
{
    GOLDEN_GAMES(games);
    const struct {
        const char* what;
        const char* behaviour;
        const char* sprite;
    } kinds[] = {
        {"an enemy of kind A", "\"enemy_action\"", "5"},
        {"an enemy of kind B", "\"enemy_action\"", "7"},
        {"a shot of kind A", "\"enemy_shot_action\"", "6"},
        {"a shot of kind B", "\"enemy_shot_action\"", "8"},
    };
    for (const auto& k : kinds) {
        EXPECT_TRUE(find_first(games, k.what, [&](const Game& g, size_t i) {
            const Tick& t = g.ticks[i];
            // Behaviour and sprite must match on the same actor. A tick with sprite 5 on one actor
            // and an enemy of sprite 7 on another does not count as showing kind A.
            for (int64_t a = 0; a < t.num("actors"); ++a) {
                const std::string at = "actors[" + std::to_string(a) + "].";
                if (t.text(at + "behaviour") == k.behaviour && t.text(at + "sprite") == k.sprite)
                    return true;
            }
            return false;
        })) << k.what;
    }
}

TEST(GoldenGames, TheAutopilotTakesOverAndAKeyTakesTheShipBack)
{
    GOLDEN_GAMES(games);
    EXPECT_TRUE(find_first(games, "the autopilot takes over", [](const Game& g, size_t i) {
        // A change is seen only between two ticks, so the first tick, which has none before it, is
        // ruled out before i - 1 is used. The idle count must also be 0 in the tick of the change.
        return i > 0 && g.ticks[i - 1].num("idle.autopilot") == 0 &&
               g.ticks[i].num("idle.autopilot") == 1 && g.ticks[i].num("idle.ticks") == 0;
    }));
    // A key down in the tick the autopilot lets go: the player took the ship back (a burst that
    // ends lets go too, with no key down).
    const auto released = [](const Game& g, size_t i) {
        // keys_at() is asked for a tick number, which is the index plus one. Without the 1 it
        // would look at the keys of the tick before.
        return i > 0 && g.ticks[i - 1].num("idle.autopilot") == 1 &&
               g.ticks[i].num("idle.autopilot") == 0 &&
               keys_at(g.recording.keys, static_cast<int64_t>(i) + 1) != 0;
    };
    const auto keys = [](const Game& g, size_t i) {
        return keys_at(g.recording.keys, static_cast<int64_t>(i) + 1);
    };
    EXPECT_TRUE(find_first(games, "a key takes the ship back", released));
    EXPECT_TRUE(find_first(games, "the fire key takes the ship back",
                           [&](const Game& g, size_t i) {
                               // Equal, not a bit test: the fire key must be the only key down in
                               // that tick.
                               return released(g, i) && keys(g, i) == KEY_FIRE;
                           }));
    EXPECT_TRUE(find_first(games, "a burst ends the autopilot's attack",
                           [&](const Game& g, size_t i) {
                               // The same change from 1 to 0 as in released(), but with no key
                               // down, so no tick can satisfy both.
                               return i > 0 && g.ticks[i - 1].num("idle.autopilot") == 1 &&
                                      g.ticks[i].num("idle.autopilot") == 0 && keys(g, i) == 0;
                           }));
}

TEST(GoldenGames, TheViewAndTheShipReachTheTopAndTheBottomOfTheLevel)
{
    GOLDEN_GAMES(games);
    EXPECT_TRUE(find_first(games, "the view at the level's top", [](const Game& g, size_t i) {
        return g.ticks[i].num("cam.row") == 0;
    }));
    EXPECT_TRUE(find_first(games, "the view at the level's bottom", [](const Game& g, size_t i) {
        // The lowest row at which the view can start, 15 rows being in view: in a level of 30 rows
        // that is row 15.
        return g.ticks[i].num("cam.row") == g.header.num("level_rows") - 15;
    }));
    EXPECT_TRUE(find_first(games, "the ship at its highest", [](const Game& g, size_t i) {
        return g.ticks[i].num("player.y") == 32;
    }));
    // level_max_y - 3, level_max_y being the level's last pixel row.
    EXPECT_TRUE(find_first(games, "the ship at its lowest", [](const Game& g, size_t i) {
        // With 30 rows of 16 pixels the last pixel row is 479, and 3 less is 476, which is 30 * 16
        // - 4.
        return g.ticks[i].num("player.y") == g.header.num("level_rows") * 16 - 4;
    }));
}

TEST(GoldenGames, OneGameLoopsTheLevelThreeTimes)
{
    GOLDEN_GAMES(games);
    // The camera's column goes back at each loop of the level.
    std::string most;
    size_t most_loops = 0;
    for (const Game& g : games) {
        std::vector<size_t> loops;
        // Starts at the second tick, since each column is compared with the one before. What is
        // stored is the tick number, i + 1, of the tick in which the column is already lower.
        for (size_t i = 1; i < g.ticks.size(); ++i)
            if (g.ticks[i].num("cam.col") < g.ticks[i - 1].num("cam.col"))
                loops.push_back(i + 1);
        // Only a larger count replaces the best so far, so of two games with equally many loops
        // the first is printed.
        if (loops.size() > most_loops) {
            most_loops = loops.size();
            most = g.name + ", ticks";
            for (size_t t : loops)
                most += " " + std::to_string(t);
        }
    }
    std::cout << "  the most loops of the level: " << most << "\n";
    // Counted within one game: three games with one loop each would not do.
    EXPECT_GE(most_loops, 3u);
}

TEST(GoldenGames, TheEnemyTableFillsAndTheShipIsHit)
{
    GOLDEN_GAMES(games);
    EXPECT_TRUE(find_first(games, "five enemies at once", [](const Game& g, size_t i) {
        // An enemy being removed is still listed and counted here, so four acting and one being
        // removed make five.
        return g.ticks[i].count("\"enemy_action\"") + g.ticks[i].count("\"remove_enemy\"") == 5;
    }));
    EXPECT_TRUE(find_first(games, "a kill", [](const Game& g, size_t i) {
        // A kill is seen by the score rising from one tick to the next.
        return i > 0 && g.ticks[i].num("score") > g.ticks[i - 1].num("score");
    }));
    EXPECT_TRUE(find_first(games, "the ship hit", [](const Game& g, size_t i) {
        return g.ticks[i].num("player.link") == 1;
    }));
}

TEST(GoldenGames, KillsGoOnAcrossANewQuota)
{
    GOLDEN_GAMES(games);
    // The quota passed: a new threshold and quota drawn, and then more kills counted.
    EXPECT_TRUE(find_first(games, "a new quota drawn", [](const Game& g, size_t i) {
        // Either of the two changing is enough, as a redraw may give one of them its old value
        // again.
        return i > 0 && (g.ticks[i].num("quota") != g.ticks[i - 1].num("quota") ||
                         g.ticks[i].num("threshold") != g.ticks[i - 1].num("threshold"));
    }));
    EXPECT_TRUE(find_first(games, "a kill after a new quota", [](const Game& g, size_t i) {
        // Before any redraw the quota is 10 and the threshold 990.
        const bool redrawn =
            g.ticks[i].num("quota") != 10 || g.ticks[i].num("threshold") != 990;
        // The kill count must rise in a tick whose quota or threshold already differs from the
        // starting pair, which shows that counting goes on after the redraw.
        return i > 0 && redrawn && g.ticks[i].num("kills") > g.ticks[i - 1].num("kills");
    }));
}

TEST(GoldenGames, EveryPoseAndSeveralPacesAndASeedOfZero)
{
    GOLDEN_GAMES(games);
    // Each of the poses 0 to 7 needs a tick of its own, in whichever game, so a failure names the
    // pose that was lost.
    for (int pose = 0; pose < 8; ++pose)
        EXPECT_TRUE(find_first(games, "pose " + std::to_string(pose), [&](const Game& g,
                                                                          size_t i) {
            return g.ticks[i].num("player.frame") == pose;
        })) << "pose " << pose;
    // A set, so games with the same divisor count once: the divisors 1, 1 and 2 would give only
    // two paces.
    std::set<int64_t> divisors;
    for (const Game& g : games)
        divisors.insert(g.header.num("pose_divisor"));
    EXPECT_GE(divisors.size(), 3u) << "the games share their paces";
    EXPECT_TRUE(find_first(games, "a seed of 0, no enemy ever", [](const Game& g, size_t i) {
        // The condition is about a whole game, so it is evaluated once, at index 0, and a match is
        // reported as tick 1. One enemy or one roll other than 0 in any tick rules the game out.
        if (i != 0 || g.header.num("seed") != 0)
            return false;
        for (const Tick& t : g.ticks)
            if (t.count("\"enemy_action\"") != 0 || t.num("roll") != 0)
                return false;
        return true;
    }));
}

} // namespace
