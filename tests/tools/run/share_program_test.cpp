// share_program_test.cpp -- a game's fingerprint and two games compared, through skyrake-run
//
// The expectations are the golden games' committed traces: the fingerprint is the SHA-256 of a
// committed trace's bytes, and a comparison names the tick and the field where a trace changed
// on purpose, or a game played second in the run departs from its own straight replay.
#include "tests/common/run_support.h"
#include "tests/system/golden/golden_trace.h"

#include "frontend/sha256.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A program's standard output with its line ends as the C library wrote them: Windows writes
// text to a console or a pipe with CR LF.
std::string without_cr(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

const std::string GAMES = SKYRAKE_GOLDEN_DIR;

std::string committed_trace(const std::string& game)
{
    std::string data, text, error;
    EXPECT_TRUE(read_whole_file(GAMES + "/" + game + ".trace.gz", GOLDEN_MAX_FILE, data, error))
        << error;
    EXPECT_TRUE(gunzip_text(data, GOLDEN_MAX_TRACE, text, error)) << error;
    return text;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(Fingerprint, IsTheSha256OfTheCommittedTraceOfEveryGoldenGame)
{
    for (const char* game : {"autopilot", "crowd", "pilot", "zero_seed"}) {
        const ProgramResult r = run_program({"--replay", GAMES + "/" + game + ".rec", "--fingerprint"});
        ASSERT_EQ(r.status, 0) << game << ": " << r.err;
        EXPECT_EQ(without_cr(r.out), sha256_hex_of(committed_trace(game)) + "\n") << game;
    }
}

TEST(Fingerprint, SumsTheBytesTheTraceGetsAlsoOfAGameCutShortOrScripted)
{
    TempDir dir;
    dir.write("keys", "1 up ctrl\n40 none\n");
    const std::vector<std::vector<std::string>> runs = {
        {"--replay", GAMES + "/pilot.rec", "--ticks", "123"},
        {"--ticks", "90", "--seed", "4321", "--fps", "70", "--keys", dir.file("keys")},
    };
    for (std::vector<std::string> args : runs) {
        args.insert(args.end(), {"--fingerprint", "--trace", dir.file("t.jsonl")});
        const ProgramResult r = run_program(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string trace = read_text_file(dir.file("t.jsonl"));
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(without_cr(r.out), sha256_hex_of(trace) + "\n") << args[1];
    }
    EXPECT_EQ(lines_of(read_text_file(dir.file("t.jsonl"))).size(), 91u);
}

struct CompareCase {
    const char* name;
    std::string a, b;                 // file contents; "@game" for a golden game's recording
    int status;
    std::string said;                 // a piece of standard output
};

void PrintTo(const CompareCase& c, std::ostream* os)
{
    *os << c.name;
}

class Compare : public testing::TestWithParam<CompareCase> {};

std::string with_score_changed(const std::string& trace, int tick)
{
    std::vector<std::string> lines = lines_of(trace);
    std::string& line = lines.at(size_t(tick));
    const size_t at = line.find("\"score\":") + 8;
    line.insert(at, "1");
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

std::string crowd_rec()
{
    return read_text_file(GAMES + "/crowd.rec");
}

// crowd with a key held from tick 300 on: the same start, another game from there.
std::string crowd_with_a_climb()
{
    std::string rec = crowd_rec();
    rec.replace(rec.find("540 any"), 7, "300 up\n540 any");
    return rec;
}

const CompareCase compare_cases[] = {
    {"RecordingAndItsCopy", "@crowd", "@crowd", 0, "the same: 1000 ticks"},
    {"RecordingAndItsCommittedTrace", "@pilot", "=pilot", 0, "the same: 600 ticks"},
    {"TwoTraces", "=crowd", "=crowd", 0, "the same: 1000 ticks"},
    {"TraceWithAScoreChanged", "@crowd", "~crowd", 1, "tick 417 differs first in score: "},
    {"OtherKeysFromTick300", "@crowd", "^climb", 1, "tick 300 differs first in idle.autopilot: 1 in "},
    {"OtherSeeds", "@crowd", "@pilot", 1, "the header differs first in seed: 14 in "},
    {"ShorterSecond", "@crowd", "^short", 1, " has 1000 ticks, "},
    // As a Windows checkout or editor leaves a file: CR LF line ends, a byte-order mark.
    {"TraceWithCrLf", "=pilot", "crlf:=pilot", 0, "the same: 600 ticks"},
    {"TraceWithAByteOrderMark", "=pilot", "bom:=pilot", 0, "the same: 600 ticks"},
    {"TraceWithBothAgainstItsRecording", "@pilot", "bom:crlf:=pilot", 0, "the same: 600 ticks"},
    {"RecordingWithBoth", "bom:crlf:@pilot", "=pilot", 0, "the same: 600 ticks"},
    {"TraceWithBothAndAScoreChanged", "@crowd", "bom:crlf:~crowd", 1,
     "tick 417 differs first in score: "},
};

// The file of a side: "@game" a golden game's recording, "=game" its committed trace, a few
// changed ones, or the text itself; "crlf:" before any of them gives it CR LF line ends, "bom:"
// a byte-order mark first.
std::string side_file(const TempDir& dir, std::string what, const char* name)
{
    bool crlf = false, bom = false;
    for (bool more = true; more;) {
        more = false;
        for (auto [prefix, flag] : {std::pair{"crlf:", &crlf}, std::pair{"bom:", &bom}}) {
            if (what.rfind(prefix, 0) == 0) {
                what.erase(0, std::string(prefix).size());
                *flag = more = true;
            }
        }
    }
    std::string text;
    if (what[0] == '@' && !crlf && !bom)
        return GAMES + "/" + what.substr(1) + ".rec";
    if (what[0] == '@')
        text = read_text_file(GAMES + "/" + what.substr(1) + ".rec");
    else if (what[0] == '=')
        text = committed_trace(what.substr(1));
    else if (what == "~crowd")
        text = with_score_changed(committed_trace("crowd"), 417);
    else if (what == "^climb")
        text = crowd_with_a_climb();
    else if (what == "^short") {
        text = crowd_rec();
        text.replace(text.find("# end 1000"), 10, "# end 900");
    } else
        text = what;
    if (crlf)
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.insert(at, "\r");
    if (bom)
        text.insert(0, "\xEF\xBB\xBF");
    dir.write(name, text);
    return dir.file(name);
}

TEST_P(Compare, NamesTheFirstTickAndFieldOrSaysTheSame)
{
    const CompareCase& c = GetParam();
    TempDir dir;
    const ProgramResult r = run_program({"--compare", side_file(dir, c.a, "a"), side_file(dir, c.b, "b")});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out << r.err;
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, Compare, testing::ValuesIn(compare_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The game played second in the run starts from the state kept at tick 0 after the first was
// played to its end: its lines are its own straight replay's, where it parts and where it ends.
TEST(Compare, TheGamePlayedSecondIsItsOwnStraightReplay)
{
    TempDir dir;
    dir.write("climb.rec", crowd_with_a_climb());
    ASSERT_EQ(run_program({"--replay", dir.file("climb.rec"), "--trace", dir.file("climb.jsonl")}).status, 0);
    const std::vector<std::string> straight = lines_of(read_text_file(dir.file("climb.jsonl")));
    ASSERT_EQ(straight.size(), 1001u);
    const ProgramResult r = run_program({"--compare", GAMES + "/crowd.rec", dir.file("climb.rec")});
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_NE(without_cr(r.out).find(dir.file("climb.rec") + ": " + straight[300] + "\n"), std::string::npos) << r.out;
    // And the whole of it: the recording against its straight trace, the recording played
    // second against the first.
    const ProgramResult same = run_program({"--compare", dir.file("climb.rec"), dir.file("climb.jsonl")});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    dir.write("crowd.rec", crowd_rec());
    const ProgramResult twice = run_program({"--compare", dir.file("crowd.rec"), GAMES + "/crowd.rec"});
    EXPECT_EQ(twice.status, 0) << twice.out << twice.err;
}

struct BadCase {
    const char* name;
    // "A" and "B" stand for files written from a and b; "EMPTY" for a folder with no data,
    // "CUT" for the build's data with SR.BMP cut short
    std::vector<std::string> args;
    std::string a, b;
    std::string said;                 // a piece of standard error
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompareRefused : public testing::TestWithParam<BadCase> {};

const BadCase bad_cases[] = {
    {"Missing", {"--compare", "A", "/nonexistent/b.rec"}, "@crowd", "", "does not exist"},
    {"ADirectory", {"--compare", "A", "/"}, "@crowd", "", "is not a regular file"},
    {"NeitherKind", {"--compare", "A", "B"}, "@crowd", "hello\n", "is neither a recording nor a trace"},
    {"DamagedRecording", {"--compare", "A", "B"}, "@crowd", "# skyrake recording\n# seed x\n", "line 2"},
    {"DamagedTrace", {"--compare", "A", "B"}, "=crowd", "{\"t\":0}\n{\"t\":1,\n", "line 2: not a trace line"},
    {"TraceCutShort", {"--compare", "A", "B"}, "=crowd", "{\"t\":0}", "cut short"},
    {"CarriageReturnWithinALine", {"--compare", "A", "B"}, "=crowd", "{\"t\":0,\r\"u\":1}\n",
     "line 1: not a trace line"},
    {"OneFile", {"--compare", "A"}, "@crowd", "", "--compare needs two files"},
    {"WithAGamesOption", {"--compare", "A", "A", "--ticks", "5"}, "@crowd", "", "--compare goes only with --data"},
    // Data that cannot play the recordings gives no answer: not status 1, "different".
    {"NoData", {"--compare", "A", "A", "--data", "EMPTY"}, "@crowd", "",
     "SkyRake: SR.LEV not found.\nskyrake-run: --compare: the recordings cannot be played on "
     "the data in "},
    {"DamagedData", {"--compare", "A", "B", "--data", "CUT"}, "@crowd", "=crowd",
     "skyrake-run: --compare: the recordings cannot be played on the data in "},
};

// The folder a data token of a BadCase stands for, made in dir.
std::string data_folder(const TempDir& dir, const std::string& token)
{
    const std::filesystem::path folder = utf8_path(dir.file(token));
    std::filesystem::create_directory(folder);
    if (token == "CUT") {
        for (const char* name : {"SR.LEV", "SR.BMP", "SR.PCX", "SR1.PCX"})
            std::filesystem::copy_file(utf8_path(default_data_dir() + "/" + name), folder / name);
        std::filesystem::resize_file(folder / "SR.BMP", 100);
    }
    return dir.file(token);
}

TEST_P(CompareRefused, IsBadInputWithStatus2)
{
    const BadCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> args = c.args;
    for (std::string& arg : args)
        if (arg == "A")
            arg = side_file(dir, c.a, "a");
        else if (arg == "B")
            arg = side_file(dir, c.b, "b");
        else if (arg == "EMPTY" || arg == "CUT")
            arg = data_folder(dir, arg);
    const ProgramResult r = run_program(args);
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(without_cr(r.err).find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareRefused, testing::ValuesIn(bad_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
