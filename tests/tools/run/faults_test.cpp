// faults_test.cpp -- skyrake-run against a hostile user and a full disk: nothing of the
// player's is lost, no output is left partial, nothing hangs
//
// Each table holds the cases of one shape: an output named as an input, an output that cannot
// be written, an odd file in an input's place, a recording cut short. A full disk is a tmpfs of
// the test's own where the machine lets it mount one, else a limit on the size of files
// (tests/common/small_disk.h); a hang is caught by running the program under timeout(1).
#include "frontend/course_check.h"
#include "tests/common/fifo.h"
#include "tests/common/run_support.h"
#include "tests/common/small_disk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const DATA_FILES[] = {"SR.LEV", "SR.BMP", "SR.PCX", "SR1.PCX"};
// A run that takes longer than this has hung: it waits for a FIFO or reads a device. It is
// then ended, and its status is -1.
constexpr int TIMEOUT_SECONDS = 120;
constexpr int TIMED_OUT = -1;

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The names in a directory (a small disk's filler left out): what a run left behind.
std::set<std::string> names_in(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != ".filler")
            names.insert(entry.path().filename().string());
    return names;
}

// A copy of the default data in dir/data, so that a case may change it.
std::string copy_data(const TempDir& dir)
{
    const std::string data = dir.file("data");
    fs::create_directory(data);
    for (const char* name : DATA_FILES)
        fs::copy_file(default_data_dir() + "/" + name, data + "/" + name);
    return data;
}

// Keys that change at every tick: a recording of n ticks holds n key lines.
std::string busy_keys(int64_t ticks)
{
    static const char* const sets[] = {"up", "up right", "right ctrl", "down", "down left ctrl",
                                       "none", "any", "up ctrl"};
    std::string script;
    for (int64_t t = 1; t <= ticks; ++t)
        script += std::to_string(t) + " " + sets[t % 8] + "\n";
    return script;
}

// A short game of my own: its recording and its trace, made without any fault.
struct Game {
    std::string recording;
    std::vector<std::string> trace;        // the header, then one line a tick
};

Game record_game(const TempDir& dir, const std::string& keys, int64_t ticks)
{
    dir.write("game.keys", keys);
    const ProgramResult r = run_program({"--ticks", std::to_string(ticks), "--seed", "77",
                                         "--keys", dir.file("game.keys"), "--record",
                                         dir.file("game.rec"), "--trace",
                                         dir.file("game.jsonl")});
    EXPECT_EQ(r.status, 0) << r.err;
    return Game{read_text_file(dir.file("game.rec")), lines_of(read_text_file(dir.file("game.jsonl")))};
}

// ---------------------------------------------------------------------------------------------
// An output that is an input, or another output: refused before anything is written

struct Clash {
    const char* name;
    // Makes the files in dir and gives the arguments; the files named in `kept` must come
    // out byte for byte as they went in.
    std::function<std::vector<std::string>(const TempDir& dir)> setup;
    std::vector<std::string> kept;
    const char* says;
};

const char* const RECORDING = "# skyrake recording\n# seed 7 frame_rate 70 pose_divisor 2\n"
                              "3 up\n9 none\n# end 12\n";

const Clash clashes[] = {
    {"RecordOverTheReplay",
     [](const TempDir& d) {
         d.write("g.rec", RECORDING);
         return std::vector<std::string>{"--replay", d.file("g.rec"), "--record", d.file("g.rec")};
     },
     {"g.rec"}, "--record "},
    {"TraceOverTheReplay",
     [](const TempDir& d) {
         d.write("g.rec", RECORDING);
         return std::vector<std::string>{"--replay", d.file("g.rec"), "--trace", d.file("g.rec")};
     },
     {"g.rec"}, "--trace "},
    {"TraceOverTheKeys",
     [](const TempDir& d) {
         d.write("k.keys", "1 up\n");
         return std::vector<std::string>{"--ticks", "5", "--keys", d.file("k.keys"), "--trace",
                                         d.file("k.keys")};
     },
     {"k.keys"}, "--trace "},
    {"TraceThroughALinkToTheReplay",
     [](const TempDir& d) {
         d.write("g.rec", RECORDING);
         fs::create_symlink(d.file("g.rec"), d.file("link.rec"));
         return std::vector<std::string>{"--replay", d.file("g.rec"), "--trace",
                                         d.file("link.rec")};
     },
     {"g.rec"}, "--trace "},
    {"RecordOverAHardLinkOfTheKeys",
     [](const TempDir& d) {
         d.write("k.keys", "1 up\n");
         fs::create_hard_link(d.file("k.keys"), d.file("other"));
         return std::vector<std::string>{"--ticks", "5", "--keys", d.file("k.keys"), "--record",
                                         d.file("other")};
     },
     {"k.keys"}, "--record "},
    {"SnapshotOverADataFile",
     [](const TempDir& d) {
         const std::string data = copy_data(d);
         return std::vector<std::string>{"--ticks", "5", "--data", data, "--snap", "1",
                                         data + "/SR.PCX"};
     },
     {"data/SR.PCX"}, "--snap 1 "},
    {"TwoOutputsUnderOneNewName",
     [](const TempDir& d) {
         fs::create_directory(d.file("sub"));
         return std::vector<std::string>{"--ticks", "5", "--trace", d.file("t"), "--snap", "1",
                                         d.file("sub/../t")};
     },
     {}, "--snap 1 "},
    {"TheSameSnapshotTwice",
     [](const TempDir& d) {
         d.write("s.png", "a picture of mine");
         return std::vector<std::string>{"--ticks", "5", "--snap", "1", d.file("s.png"),
                                         "--snap", "300", d.file("s.png")};
     },
     {"s.png"}, "--snap 300 "},
};

class OutputClash : public testing::TestWithParam<Clash> {};

TEST_P(OutputClash, IsRefusedAndWhatItWouldLoseStaysAsItWas)
{
    TempDir dir;
    const Clash& c = GetParam();
    const std::vector<std::string> args = c.setup(dir);
    std::vector<std::string> before;
    for (const std::string& name : c.kept)
        before.push_back(read_text_file(dir.file(name)));
    const std::set<std::string> names = names_in(dir.path());

    const ProgramResult r = run_program(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(std::string("skyrake-run: ") + c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" is the same file as "), std::string::npos) << r.err;
    for (size_t i = 0; i < c.kept.size(); ++i)
        EXPECT_TRUE(read_text_file(dir.file(c.kept[i])) == before[i]) << c.kept[i] << " changed";
    EXPECT_EQ(names_in(dir.path()), names) << "nothing was written";
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputClash, testing::ValuesIn(clashes),
                         [](const testing::TestParamInfo<Clash>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// A recording is made only once the game has started

TEST(RecordingKept, AStartThatFailsLeavesTheEarlierRecordingAsItWas)
{
    TempDir dir;
    const std::string data = copy_data(dir);
    fs::remove(data + "/SR.LEV");
    dir.write("keep.rec", RECORDING);
    const ProgramResult r =
        run_program({"--ticks", "5", "--data", data, "--record", dir.file("keep.rec")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("SkyRake: SR.LEV not found."), std::string::npos) << r.err;
    EXPECT_EQ(read_text_file(dir.file("keep.rec")), RECORDING);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"data", "keep.rec"}));
}

TEST(RecordingKept, AGameThatStartsReplacesItWhole)
{
    TempDir dir;
    dir.write("keep.rec", RECORDING);
    const ProgramResult r = run_program({"--ticks", "5", "--seed", "3", "--record",
                                         dir.file("keep.rec")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_text_file(dir.file("keep.rec")),
              "# skyrake recording\n# seed 3 frame_rate 70 pose_divisor 2\n" +
                  recording_data_text(default_data_dir()) + "# end 5\n");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"keep.rec"});
}

// ---------------------------------------------------------------------------------------------
// A full disk while a game is recorded

TEST(RecordingOnAFullDisk, IsCutBackToItsLastWholeTickEndedThereAndReplaysTheSameGame)
{
    constexpr int64_t TICKS = 3000;
    TempDir dir;
    const Game whole = record_game(dir, busy_keys(TICKS), TICKS);
    ASSERT_EQ(whole.trace.size(), 1u + TICKS);

    SmallDisk disk;
    RecordProperty("full_disk", disk.how());
    disk.leave(8192);
    const ProgramResult r = run_program_under(
        disk.wrapper(), {"--ticks", std::to_string(TICKS), "--seed", "77", "--keys",
                         dir.file("game.keys"), "--record", disk.file("g.rec")});
    EXPECT_EQ(r.status, 3) << "the game closed, its recording is not whole: " << r.err;
    EXPECT_NE(r.err.find("the recording " + disk.file("g.rec") + " could not be written whole"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(names_in(disk.dir()), std::set<std::string>{"g.rec"});

    // Whole lines only, ending with the end line of the last tick it holds.
    const std::string cut = read_text_file(disk.file("g.rec"));
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(cut.back(), '\n');
    const std::vector<std::string> lines = lines_of(cut);
    ASSERT_GE(lines.size(), 3u);
    ASSERT_EQ(lines.back().rfind("# end ", 0), 0u) << lines.back();
    const int64_t end = std::stoll(lines.back().substr(6));
    EXPECT_GT(end, 100);
    EXPECT_LT(end, TICKS);
    EXPECT_NE(r.err.find("it ends at tick " + std::to_string(end) + " of 3000"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(whole.recording.substr(0, cut.size() - lines.back().size() - 1),
              cut.substr(0, cut.size() - lines.back().size() - 1))
        << "every line before the end is the one the whole recording has";
    EXPECT_EQ(lines[lines.size() - 2].rfind(std::to_string(end) + " ", 0), 0u)
        << "with a change of keys at every tick, the last line kept is the last tick's";

    // Its replay is the game that was played, to the last tick it holds.
    const ProgramResult replay =
        run_program({"--replay", disk.file("g.rec"), "--trace", dir.file("replay.jsonl")});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.err.find("warning"), std::string::npos) << replay.err;
    const std::vector<std::string> trace = lines_of(read_text_file(dir.file("replay.jsonl")));
    ASSERT_EQ(trace.size(), static_cast<size_t>(1 + end));
    EXPECT_TRUE(std::equal(trace.begin(), trace.end(), whole.trace.begin()));
}

// ---------------------------------------------------------------------------------------------
// A recording cut short in a line: the line is never played

struct CutLine {
    const char* name;
    const char* line;          // the whole recording's line that is cut
    size_t keep;               // bytes of it that are left, no line break after them
    int64_t plays;             // the ticks the replay plays (0: refused)
    int64_t cut_line;          // its number in the file
};

// A game whose key lines are: 1 right, 40 up right, 80 down left ctrl, 150 none; its end 200.
const char* const CUT_GAME_KEYS = "1 right\n40 up right\n80 down left ctrl\n150 none\n";
constexpr int64_t CUT_GAME_TICKS = 200;

const CutLine cut_lines[] = {
    // "80 down left ctrl" cut to "80 down" reads as a line of its own: it must not be played.
    // (Line 3 is the data line.)
    {"AKeyLineThatStillReads", "80 down left ctrl", 7, 40, 6},
    {"AKeyLineInItsTick", "80 down left ctrl", 1, 40, 6},
    // "# end 200" cut to "# end 2" would end the game at tick 2.
    {"TheEndLine", "# end 200", 7, 150, 8},
    {"TheHeader", "# seed 77 frame_rate 70 pose_divisor 2", 20, 0, 2},
};

class RecordingCut : public testing::TestWithParam<CutLine> {};

TEST_P(RecordingCut, PlaysItsWholeLinesOnlyAndSaysWhichLineItLeftOut)
{
    TempDir dir;
    const CutLine& c = GetParam();
    const Game game = record_game(dir, CUT_GAME_KEYS, CUT_GAME_TICKS);
    const size_t at = game.recording.find(std::string(c.line) + "\n");
    ASSERT_NE(at, std::string::npos) << game.recording;
    dir.write("cut.rec", game.recording.substr(0, at + c.keep));

    const ProgramResult r =
        run_program({"--replay", dir.file("cut.rec"), "--trace", dir.file("t.jsonl")});
    if (c.plays == 0) {
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("line 2: the recording ends before its header"), std::string::npos)
            << r.err;
        EXPECT_FALSE(file_exists(dir.file("t.jsonl")));
        return;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("line " + std::to_string(c.cut_line) + " is cut short"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("has no end line"), std::string::npos) << r.err;
    const std::vector<std::string> trace = lines_of(read_text_file(dir.file("t.jsonl")));
    ASSERT_EQ(trace.size(), static_cast<size_t>(1 + c.plays));
    EXPECT_TRUE(std::equal(trace.begin(), trace.end(), game.trace.begin()))
        << "the ticks before the cut line play as they were played";

    // Read as a keys script, it leaves the cut line out too: the game is the one its whole
    // key lines alone give.
    const std::string keys_text = read_text_file(dir.file("cut.rec"));
    dir.write("whole.keys", keys_text.substr(0, keys_text.rfind('\n') + 1));
    std::vector<std::string> traces[2];
    const char* const scripts[2] = {"cut.rec", "whole.keys"};
    for (int i = 0; i < 2; ++i) {
        const ProgramResult k = run_program({"--ticks", std::to_string(CUT_GAME_TICKS), "--seed",
                                             "77", "--keys", dir.file(scripts[i]), "--trace",
                                             dir.file("k.jsonl")});
        ASSERT_EQ(k.status, 0) << k.err;
        EXPECT_EQ(k.err.find("line " + std::to_string(c.cut_line) + " is cut short") !=
                      std::string::npos,
                  i == 0)
            << k.err;
        traces[i] = lines_of(read_text_file(dir.file("k.jsonl")));
    }
    EXPECT_EQ(traces[0].size(), static_cast<size_t>(1 + CUT_GAME_TICKS));
    EXPECT_TRUE(traces[0] == traces[1]);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordingCut, testing::ValuesIn(cut_lines),
                         [](const testing::TestParamInfo<CutLine>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// An output that cannot be written whole: a status that says so, and no part of it left

struct FailedOutput {
    const char* name;
    // The output's arguments, given the directory of the case and the small disk.
    std::function<std::vector<std::string>(const TempDir& dir, const SmallDisk& disk)> output;
    bool on_the_disk;          // run under the full disk's wrapper
    int status;                // 2: refused before the game; 3: the game ran, the output failed
    const char* says;
    const char* kept;          // a file of the player's in the disk that must stay ("": none)
};

const FailedOutput failed_outputs[] = {
    {"ASnapshotIntoNoDirectory",
     [](const TempDir& d, const SmallDisk&) {
         return std::vector<std::string>{"--snap", "1", d.file("no/such/dir/s.png")};
     },
     false, 2, "--snap 1: cannot write ", ""},
    {"ASnapshotOnAFullDisk",
     [](const TempDir&, const SmallDisk& k) {
         return std::vector<std::string>{"--snap", "1", k.file("s.png")};
     },
     true, 3, "cannot write ", ""},
    {"ATraceOnAFullDisk",
     [](const TempDir&, const SmallDisk& k) {
         return std::vector<std::string>{"--trace", k.file("t.jsonl")};
     },
     true, 3, "the trace ", "t.jsonl"},
    {"ATraceIntoAFullDevice",
     [](const TempDir&, const SmallDisk&) {
         return std::vector<std::string>{"--trace", "/dev/full"};
     },
     false, 3, "the trace /dev/full could not be written whole", ""},
    {"ARecordingIntoAFullDevice",
     [](const TempDir&, const SmallDisk&) {
         return std::vector<std::string>{"--record", "/dev/full"};
     },
     false, 3, "the recording /dev/full could not be written", ""},
    {"ATraceIntoAPipeNoOneReads",
     [](const TempDir& d, const SmallDisk&) {
         make_fifo(d.file("fifo"));
         return std::vector<std::string>{"--trace", d.file("fifo")};
     },
     false, 2, "--trace: cannot write ", ""},
    {"ARecordingOntoADirectory",
     [](const TempDir& d, const SmallDisk&) {
         return std::vector<std::string>{"--record", d.path()};
     },
     false, 2, "--record: cannot write ", ""},
};

class OutputFailure : public testing::TestWithParam<FailedOutput> {};

TEST_P(OutputFailure, GivesAStatusThatSaysSoAndLeavesNoPartOfIt)
{
    TempDir dir;
    SmallDisk disk;
    RecordProperty("full_disk", disk.how());
    const FailedOutput& c = GetParam();
    const std::string mine = "a file of the player's\n";
    if (*c.kept != 0)
        write_text(disk.file(c.kept), mine);
    disk.leave(4096);
    std::vector<std::string> args = {"--ticks", "400", "--seed", "5"};
    const std::vector<std::string> output = c.output(dir, disk);
    args.insert(args.end(), output.begin(), output.end());

    std::vector<std::string> wrapper;
    if (c.on_the_disk)
        wrapper = disk.wrapper();
    const ProgramResult r = run_program_under(wrapper, args, "", TIMEOUT_SECONDS);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    for (const std::string& line : lines_of(r.err))
        EXPECT_EQ(line.rfind("skyrake-run: ", 0), 0u) << "the program names itself: " << line;
    const std::set<std::string> left =
        *c.kept != 0 ? std::set<std::string>{c.kept} : std::set<std::string>{};
    EXPECT_EQ(names_in(disk.dir()), left) << "no part of a file that was not written whole";
    if (*c.kept != 0) {
        EXPECT_EQ(read_text_file(disk.file(c.kept)), mine);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputFailure, testing::ValuesIn(failed_outputs),
                         [](const testing::TestParamInfo<FailedOutput>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// An odd file where an input should be: a clear end, never a wait

enum class OddKind { fifo, directory, link_to_dev_zero };

struct OddInput {
    const char* name;
    const char* file;          // a data file's name, or "--keys" / "--replay"
    OddKind kind;
    int status;
    const char* says;          // "": the game plays (a picture is passed over)
};

const OddInput odd_inputs[] = {
    {"LevelFifo", "SR.LEV", OddKind::fifo, 1, "SkyRake: SR.LEV is not a regular file."},
    {"LevelDirectory", "SR.LEV", OddKind::directory, 1, "SkyRake: SR.LEV is not a regular file."},
    {"LevelDevZero", "SR.LEV", OddKind::link_to_dev_zero, 1,
     "SkyRake: SR.LEV is not a regular file."},
    {"SpritesFifo", "SR.BMP", OddKind::fifo, 1, "SkyRake: SR.BMP is not a regular file."},
    {"SpritesDirectory", "SR.BMP", OddKind::directory, 1,
     "SkyRake: SR.BMP is not a regular file."},
    {"SheetFifo", "SR.PCX", OddKind::fifo, 0, ""},
    {"SheetDevZero", "SR.PCX", OddKind::link_to_dev_zero, 0, ""},
    {"OpeningFifo", "SR1.PCX", OddKind::fifo, 0, ""},
    {"OpeningDirectory", "SR1.PCX", OddKind::directory, 0, ""},
    {"KeysFifo", "--keys", OddKind::fifo, 2, "cannot read the keys file "},
    {"KeysDirectory", "--keys", OddKind::directory, 2, "cannot read the keys file "},
    {"KeysDevZero", "--keys", OddKind::link_to_dev_zero, 2, "cannot read the keys file "},
    {"ReplayFifo", "--replay", OddKind::fifo, 2, "cannot read the recording "},
    {"ReplayDirectory", "--replay", OddKind::directory, 2, "cannot read the recording "},
    {"ReplayDevZero", "--replay", OddKind::link_to_dev_zero, 2, "cannot read the recording "},
};

class OddInputFile : public testing::TestWithParam<OddInput> {};

TEST_P(OddInputFile, EndsClearlyAndNeverWaits)
{
    TempDir dir;
    const OddInput& c = GetParam();
    const std::string data = copy_data(dir);
    const bool option = c.file[0] == '-';
    const std::string path = option ? dir.file("odd") : data + "/" + c.file;
    if (!option)
        fs::remove(path);
    switch (c.kind) {
    case OddKind::fifo:
        ASSERT_EQ(make_fifo(path), 0);
        break;
    case OddKind::directory:
        fs::create_directory(path);
        break;
    case OddKind::link_to_dev_zero:
        fs::create_symlink("/dev/zero", path);
        break;
    }
    std::vector<std::string> args = {"--data", data};
    if (option)
        args.insert(args.end(), {c.file, path});
    if (std::string(c.file) != "--replay")
        args.insert(args.end(), {"--ticks", "5", "--seed", "1"});

    const ProgramResult r = run_program_under({}, args, "", TIMEOUT_SECONDS);
    ASSERT_NE(r.status, TIMED_OUT) << "it waited or crashed";
    EXPECT_EQ(r.status, c.status) << r.err;
    if (*c.says != 0) {
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        if (option) {
            EXPECT_NE(r.err.find("it is not a regular file"), std::string::npos) << r.err;
        }
    } else {
        EXPECT_EQ(r.err, "") << "a picture that is no file is passed over as a missing one";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OddInputFile, testing::ValuesIn(odd_inputs),
                         [](const testing::TestParamInfo<OddInput>& info) {
                             return std::string(info.param.name);
                         });

TEST(OddInputFile, AKeysFileOrRecordingPastItsLimitIsRefusedUnread)
{
    TempDir dir;
    const std::string path = dir.file("huge");
    write_text(path, "1 up\n");
    // 64 MB and one byte, without writing them: the file is sparse.
    fs::resize_file(path, (size_t{64} << 20) + 1);
    for (const char* option : {"--keys", "--replay"}) {
        std::vector<std::string> args = {option, path};
        if (std::string(option) == "--keys")
            args.insert(args.end(), {"--ticks", "5"});
        const ProgramResult r = run_program(args);
        EXPECT_EQ(r.status, 2) << option << ": " << r.err;
        EXPECT_NE(r.err.find("it is larger than 67108864 bytes"), std::string::npos) << r.err;
    }
}

} // namespace
