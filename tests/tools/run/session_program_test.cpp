// session_program_test.cpp -- recorded games through skyrake-run: record, replay, compare
#include "frontend/course_check.h"
#include "tests/common/run_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Index 0 is the trace's header, so index t is tick t; first_difference counts lines from 1 and
// calls the same tick line t + 1.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The first tick line where two traces part, or "" when they agree line for line.
std::string first_difference(const std::string& a, const std::string& b)
{
    const std::vector<std::string> x = lines_of(a), y = lines_of(b);
    // The common part is compared first, so a trace that both differs and is shorter is reported
    // by its first differing line. The lengths are named only when one trace is the beginning of
    // the other.
    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (x[i] != y[i])
            return "line " + std::to_string(i + 1) + ":\n  " + x[i] + "\n  " + y[i];
    if (x.size() != y.size())
        return "lengths " + std::to_string(x.size()) + " and " + std::to_string(y.size());
    // Empty means equal, so tests compare the result with "" and a failure prints the two lines
    // that part.
    return "";
}

// A game flown by a script: climbing and turning (the pose animation, so the pace shows),
// firing, a key outside the five, then the autopilot.
const char* const flight =
    "1 right\n"
    "20 up right\n"
    "45 up right ctrl\n"
    "70 none\n"
    "90 any\n"
    "91 none\n"
    "120 down left ctrl\n"
    "150 any up\n"
    "160 none\n";
// Runs on well past the script's last line at tick 160, so that the autopilot gets its turn. The
// line count 401 and the "# end 400" expected below follow from this number.
constexpr int64_t FLIGHT_TICKS = 400;

// The two files are kept as text, since the tests compare them line by line or byte by byte.
struct Recorded {
    ProgramResult result;
    std::string trace, recording;
};

// Plays the flight script and leaves name.jsonl and name.rec in dir for a later replay. It does
// not check the status itself, so callers assert it before they use the files.
Recorded record(const TempDir& dir, const std::string& name, int fps, int seed)
{
    dir.write("flight.keys", flight);
    Recorded r;
    r.result = run_program({"--ticks", std::to_string(FLIGHT_TICKS), "--seed",
                            std::to_string(seed), "--fps", std::to_string(fps), "--keys",
                            dir.file("flight.keys"), "--trace", dir.file(name + ".jsonl"),
                            "--record", dir.file(name + ".rec")});
    r.trace = read_text_file(dir.file(name + ".jsonl"));
    r.recording = read_text_file(dir.file(name + ".rec"));
    return r;
}

TEST(SessionRecord, WritesTheHeaderAChangeOfKeysALineAndTheEnd)
{
    TempDir dir;
    // 400 ticks end before the first checkpoint, at tick 512, so the expected text has no check
    // lines. The script's "150 any up" must come back as "150 up".
    const Recorded r = record(dir, "game", 60, 1234);
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    // Each change of the set of keys the game saw, with `any` only when none of the five is
    // down and "up" first whatever the script's order.
    // The data line names the data it was played on, the default data here.
    EXPECT_EQ(r.recording, "# skyrake recording\n"
                           "# seed 1234 frame_rate 70 pose_divisor 2\n" +
                               recording_data_text(default_data_dir()) +
                           "1 right\n"
                           "20 up right\n"
                           "45 up right ctrl\n"
                           "70 none\n"
                           "90 any\n"
                           "91 none\n"
                           "120 down left ctrl\n"
                           "150 up\n"
                           "160 none\n"
                           "# end 400\n");
}

TEST(SessionReplay, ARecordedGameReplaysToTheSameTraceTickByTick)
{
    TempDir dir;
    const Recorded original = record(dir, "game", 60, 1234);
    ASSERT_EQ(original.result.status, 0) << original.result.err;
    // The header and one line a tick. Without this, two traces cut short at the same place would
    // agree.
    ASSERT_EQ(lines_of(original.trace).size(), 1 + FLIGHT_TICKS);

    // The replay takes seed, pace, keys and length from the recording, so none of them is given
    // here.
    const ProgramResult again = run_program({"--replay", dir.file("game.rec"), "--trace",
                                             dir.file("again.jsonl"), "--record",
                                             dir.file("again.rec")});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(first_difference(original.trace, read_text_file(dir.file("again.jsonl"))), "");
    // Recording the replay gives the recording back.
    EXPECT_EQ(read_text_file(dir.file("again.rec")), original.recording);

    // As a keys script, with the recorded seed and a pace that measures the same.
    const ProgramResult as_keys = run_program(
        {"--keys", dir.file("game.rec"), "--seed", "1234", "--fps", "60", "--ticks",
         std::to_string(FLIGHT_TICKS), "--trace", dir.file("keys.jsonl")});
    ASSERT_EQ(as_keys.status, 0) << as_keys.err;
    EXPECT_EQ(first_difference(original.trace, read_text_file(dir.file("keys.jsonl"))), "");
}

// A recording made at another pace replays with its own measure, whatever pace the replay
// would have had by itself; the games of the two paces are not the same game.
TEST(SessionReplay, EachRecordingKeepsItsOwnPace)
{
    // Rates as the intro measures them from its 211 frames: 30 a second take seven whole seconds,
    // and 211 / 7 = 30. The last seed, 40000, becomes 40000 - 32768 = 7232 in the header.
    struct Case {
        int fps;
        int seed;
        int64_t frame_rate, pose_divisor;
    } cases[] = {
        {30, 777, 30, 1},
        {60, 777, 70, 2},
        {200, 40000, 211, 6},       // the clock starts past 15 bits: the seed is its low bits
    };
    std::vector<std::string> traces;
    for (const Case& c : cases) {
        // A new directory for each case, since the file names are the same each time.
        TempDir dir;
        const Recorded original = record(dir, "game", c.fps, c.seed);
        ASSERT_EQ(original.result.status, 0) << original.result.err;
        const ProgramResult again = run_program(
            {"--replay", dir.file("game.rec"), "--trace", dir.file("again.jsonl")});
        ASSERT_EQ(again.status, 0) << again.err;
        const Trace replay = read_trace(dir.file("again.jsonl"));
        EXPECT_EQ(replay.header["seed"].num(), c.seed & 0x7FFF) << c.fps;
        EXPECT_EQ(replay.header["frame_rate"].num(), c.frame_rate) << c.fps;
        EXPECT_EQ(replay.header["pose_divisor"].num(), c.pose_divisor) << c.fps;
        EXPECT_EQ(first_difference(original.trace, replay.raw), "") << c.fps;
        // Kept without the header, whose rate and divisor differ between the cases and would hide
        // two equal games.
        traces.push_back(replay.raw.substr(replay.raw.find('\n')));
    }
    // The first two cases share seed 777 and the script, so only the pace can have made the
    // difference.
    EXPECT_NE(traces[0], traces[1]) << "the pose pace changes the game";
    EXPECT_NE(traces[1], traces[2]);
}

// The sums that choose the replay's pace agree with what the game measures at that pace.
TEST(SessionReplay, TheChosenPaceMeasuresTheRecordedRate)
{
    TempDir dir;
    // Spread over the whole range of --fps. At 1 a second the 211 frames take about 211 seconds
    // and measure 1; at 999 they take well under a second, so the rate of 0 has to survive a
    // replay as well.
    for (int fps : {1, 7, 19, 41, 59, 61, 99, 150, 333, 999}) {
        // No ticks are needed: the rate is measured in the intro, and the recording's second line
        // holds it even when no tick follows.
        ASSERT_EQ(run_program({"--seed", "3", "--fps", std::to_string(fps), "--ticks", "0",
                               "--record", dir.file("r.rec")})
                      .status,
                  0);
        const ProgramResult again =
            run_program({"--replay", dir.file("r.rec"), "--trace", dir.file("t.jsonl")});
        ASSERT_EQ(again.status, 0) << fps << ": " << again.err;
        const std::vector<std::string> recorded = lines_of(read_text_file(dir.file("r.rec")));
        ASSERT_GE(recorded.size(), 2u);
        const Trace t = read_trace(dir.file("t.jsonl"));
        // The left side is what the first run wrote down, the right side what the replay measured
        // for itself, put into the same words.
        EXPECT_EQ(recorded[1], "# seed 3 frame_rate " + std::to_string(t.header["frame_rate"].num()) +
                                   " pose_divisor " +
                                   std::to_string(t.header["pose_divisor"].num()))
            << fps;
    }
}

TEST(SessionReplay, TicksStopsTheReplaySoonerButNeverLater)
{
    TempDir dir;
    ASSERT_EQ(record(dir, "game", 60, 9).result.status, 0);
    // The counts include the header: 25 ticks make 26 lines, while 100000 is cut to the
    // recording's own 400 and makes 401.
    for (const auto& [ticks, lines] : {std::pair{"25", 26u}, std::pair{"100000", 401u}}) {
        const ProgramResult r = run_program({"--replay", dir.file("game.rec"), "--ticks", ticks,
                                             "--trace", dir.file("t.jsonl")});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(lines_of(read_text_file(dir.file("t.jsonl"))).size(), lines) << ticks;
    }
}

TEST(SessionReplay, ARecordingCutShortPlaysToItsLastKeyLineWithAWarning)
{
    TempDir dir;
    const Recorded original = record(dir, "game", 60, 9);
    ASSERT_EQ(original.result.status, 0);
    // What a game killed after tick 130 leaves: whole lines, no end line.
    const std::string cut = original.recording.substr(0, original.recording.find("150 up"));
    dir.write("cut.rec", cut);
    const ProgramResult r =
        run_program({"--replay", dir.file("cut.rec"), "--trace", dir.file("t.jsonl")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("has no end line"), std::string::npos) << r.err;
    const std::vector<std::string> lines = lines_of(read_text_file(dir.file("t.jsonl")));
    // Without an end line the last key line is the last tick known to have been played, so the
    // replay stops after tick 120 and does not guess how long the keys were held.
    ASSERT_EQ(lines.size(), 1u + 120u);
    // Index 120 is tick 120. The shortened replay must still be the same game up to its last tick.
    EXPECT_EQ(lines.back(), lines_of(original.trace)[120]);
}

TEST(SessionRefused, ADamagedRecordingIsNamedWithItsLineAndNothingRuns)
{
    // In the second case, 211 frames in two whole seconds give 105 and in three give 70, so no
    // pace can measure 100. In the third, the tick numbers must rise from line to line.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 up\n", "line 1: not a skyrake recording"},
        {"# skyrake recording\n# seed 5 frame_rate 100 pose_divisor 3\n",
         "line 2: frame_rate 100 is not what the intro measures at any pace"},
        {"# skyrake recording\n# seed 5 frame_rate 70 pose_divisor 2\n3 up\n2 down\n",
         "line 4: tick 2 does not come after tick 3"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        dir.write("bad.rec", c.text);
        const ProgramResult r = run_program({"--replay", dir.file("bad.rec"), "--trace",
                                             dir.file("t.jsonl"), "--snap", "1",
                                             dir.file("1.png")});
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find("skyrake-run: recording " + dir.file("bad.rec") + ", " + c.message),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(file_exists(dir.file("1.png")));
        EXPECT_EQ(read_text_file(dir.file("t.jsonl")), "");
    }
}

TEST(SessionRefused, TheReplaysKeysSeedAndPaceAreNotToBeOverridden)
{
    TempDir dir;
    for (const char* option : {"--keys", "--seed", "--fps"}) {
        // --keys wants a file name and the other two a number. Neither x.rec nor the keys file is
        // ever written, so the clash of options has to be reported ahead of a file that can't be
        // read.
        const std::string value = std::string(option) == "--keys" ? dir.file("k") : "5";
        const ProgramResult r = run_program({"--replay", dir.file("x.rec"), option, value});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(std::string(option) + " cannot go with --replay"),
                  std::string::npos)
            << r.err;
    }
    // With no clashing option, the recording that isn't there is the fault that gets reported.
    const ProgramResult r = run_program({"--replay", dir.file("none.rec")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read the recording " + dir.file("none.rec")), std::string::npos)
        << r.err;
}

TEST(SessionRefused, ARecordingThatCannotBeWrittenStopsTheRun)
{
    TempDir dir;
    // The directories on the way to the file don't exist, so it can't be opened. The run is
    // refused with status 2, as for a bad option.
    const ProgramResult r =
        run_program({"--ticks", "5", "--record", dir.file("no/such/dir/game.rec")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--record: cannot write " + dir.file("no/such/dir/game.rec")),
              std::string::npos)
        << r.err;
}

// A recording that checks itself: a game of 1,100 ticks holds its data line and the checkpoints
// of ticks 512 and 1024; each change below gets its answer from the replay.
struct CourseCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Changes the recording's text, or the data it is replayed on (a copy in dir/data).
    void (*change)(std::string& recording, const std::string& data);
    // 0 for a replay that keeps to its recording, 4 for one that leaves it.
    int status;
    const char* says;          // a part of the replay's standard error; null: nothing of it
    // Whether the replay also warns that the recording was made on other data, which is separate
    // from leaving the game.
    bool says_other_data;
};

// Changes the first match only. A text that isn't found is a failure, because a case whose change
// did nothing would test the unchanged recording.
void replace_once(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << text;
    text.replace(at, from.size(), to);
}

// A changed key or level shows only at the next checkpoint, so the tick in the message is 512 or
// 1024 and not the tick where the games part. Newlines around the key line make sure that a whole
// line is matched.
const CourseCase course_cases[] = {
    {"AsRecorded", [](std::string&, const std::string&) {}, 0, nullptr, false},
    {"OneKeyLineChanged",
     [](std::string& r, const std::string&) { replace_once(r, "\n300 up\n", "\n300 down\n"); }, 4,
     "this recording leaves its game at tick 512: made by another version?", false},
    {"ACheckpointEdited",
     [](std::string& r, const std::string&) {
         // The game itself stays as recorded, so the checkpoint of tick 512 still agrees and only
         // the edited one can fail.
         const size_t at = r.find("# check 1024 score ");
         ASSERT_NE(at, std::string::npos) << r;
         // The last character of the checkpoint's line, changed between 0 and 1. The line stays
         // well formed, so the replay finds a wrong value and not a damaged recording, which would
         // give status 2.
         const size_t digit = r.find('\n', at) - 1;
         r[digit] = r[digit] == '0' ? '1' : '0';
     },
     4, "this recording leaves its game at tick 1024: made by another version?", false},
    {"OtherData",
     [](std::string&, const std::string& data) {
         // Another level: its second half's bytes each one on.
         std::string level = read_text_file(data + "/SR.LEV");
         // Flips the lowest bit, so 4 becomes 5 and 5 becomes 4; the file keeps its length. The
         // first half is left alone and the game is expected to pass tick 512 before the change
         // tells.
         for (size_t i = level.size() / 2; i < level.size(); ++i)
             level[i] = static_cast<char>(level[i] ^ 1);
         // The stream is a temporary and closes at the end of this statement, so the file is
         // complete before the replay opens it.
         std::ofstream(data + "/SR.LEV", std::ios::binary) << level;
     },
     4, "this recording leaves its game at tick 1024: made with other data?", true},
    {"NoCheckpoints",
     [](std::string& r, const std::string&) { r = without_course_lines(r); }, 0, nullptr,
     false},
};

// Carries no state; it only ties the table's cases to the test below.
class CourseChecked : public testing::TestWithParam<CourseCase> {};

TEST_P(CourseChecked, TheReplaySaysWhereItLeavesItsRecording)
{
    const CourseCase& c = GetParam();
    TempDir dir;
    dir.write("game.keys", "40 up\n120 none\n300 up\n330 none\n600 down right ctrl\n625 none\n"
                           "900 any\n905 none\n");
    // 1,100 ticks reach past the checkpoint of tick 1024, and the script has keys both before and
    // after the one at 512.
    const ProgramResult made = run_program({"--ticks", "1100", "--seed", "4321", "--keys",
                                            dir.file("game.keys"), "--record",
                                            dir.file("made.rec")});
    ASSERT_EQ(made.status, 0) << made.err;
    std::string recording = read_text_file(dir.file("made.rec"));
    // The cases rely on these lines. If the recording lacked them, a replay that said nothing
    // would look like one that agreed.
    ASSERT_NE(recording.find(recording_data_text(default_data_dir())), std::string::npos);
    ASSERT_NE(recording.find("\n# check 512 score "), std::string::npos) << recording;
    ASSERT_NE(recording.find("\n# check 1024 score "), std::string::npos) << recording;

    // The replay gets its own copy of the data, so a case can alter a file without touching the
    // default data that other tests use.
    const std::string data = dir.file("data");
    std::filesystem::create_directory(data);
    for (const char* name : {"SR.LEV", "SR.BMP", "SR.PCX", "SR1.PCX"})
        std::filesystem::copy_file(default_data_dir() + "/" + name, data + "/" + name);
    // Comes after the copy and before the recording is written, since a case may edit the files in
    // data or the text in memory.
    c.change(recording, data);
    dir.write("game.rec", recording);
    const ProgramResult r = run_program({"--replay", dir.file("game.rec"), "--data", data});
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.says != nullptr)
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    else
        EXPECT_EQ(r.err.find("leaves its game"), std::string::npos) << r.err;
    // Compared as a truth value, so the warning must be there in the one case that changes the
    // data and absent in the others.
    EXPECT_EQ(r.err.find("was recorded on other data") != std::string::npos, c.says_other_data)
        << r.err;
    // At most one line about the data and one about the game: after a failed checkpoint the later
    // ones must not add lines of their own.
    EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 2) << "said once: " << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, CourseChecked, testing::ValuesIn(course_cases),
                         [](const testing::TestParamInfo<CourseCase>& info) {
                             // Names the tests after their cases, so a failure reads AsRecorded or
                             // OtherData and not a number.
                             return std::string(info.param.name);
                         });

TEST(CourseChecked, ADamagedCheckpointIsADamagedRecording)
{
    TempDir dir;
    // Each line starts like a good one and is wrong in one value: a course shorter than the usual
    // eight digits, tick 0, a negative score and a short data value.
    for (const char* line : {"# check 512 score 10 course 12345", "# check 0 score 1 course 00000000",
                             "# check 512 score -1 course 00000000", "# data 12ab"}) {
        dir.write("game.rec", std::string("# skyrake recording\n# seed 7 frame_rate 70 "
                                          "pose_divisor 2\n3 up\n") + line + "\n# end 600\n");
        const ProgramResult r = run_program({"--replay", dir.file("game.rec")});
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_NE(r.err.find("line 4: "), std::string::npos) << line << ": " << r.err;
    }
    // Each line is well formed by itself, but a game that ended at tick 10 can't have a checkpoint
    // at tick 20. That shows only when the end line is compared with what came before it.
    dir.write("game.rec", "# skyrake recording\n# seed 7 frame_rate 70 pose_divisor 2\n"
                          "# check 20 score 0 course 00000000\n# end 10\n");
    const ProgramResult r = run_program({"--replay", dir.file("game.rec")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("comes before the checkpoint of tick 20"), std::string::npos) << r.err;
}

} // namespace
