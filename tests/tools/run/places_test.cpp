// places_test.cpp -- skyrake-run's files by name and place: names in any script, and the data
// found however the program is started
#include "tests/common/run_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const DATA_FILES[] = {"SR.LEV", "SR.BMP", "SR.PCX", "SR1.PCX"};
// A folder with a name of every kind: an accent, CJK, an emoji and a space.
const std::string ODD_FOLDER = "Jos\u00e9 \u65e5\u672c \U0001F3AE";

// Copies the named data files of the build into dir (made first).
void copy_data(const std::string& dir, const std::vector<std::string>& names)
{
    fs::create_directories(utf8_path(dir));
    for (const std::string& name : names)
        fs::copy_file(utf8_path(default_data_dir() + "/" + name), utf8_path(dir + "/" + name));
}

std::vector<std::string> all_data() { return {DATA_FILES, DATA_FILES + 4}; }

// A folder as the programs spell it in their messages.
std::string spelled(const std::string& dir)
{
    return utf8_name(utf8_path(dir).lexically_normal().make_preferred());
}

TEST(RunNames, OutputsInputsAndDataKeepTheNamesTyped)
{
    TempDir base;
    const std::string dir = base.path() + "/" + ODD_FOLDER;
    copy_data(dir + "/data \u00e9", all_data());
    const std::string trace = "t-\u00e9.jsonl", record = "\u65e5\u672c.rec",
                      snap = "\U0001F680.png", replayed = "r-\u00e9\u65e5\U0001F680.jsonl";
    // Started in the folder, with names meant from there and data read from inside it.
    ProgramResult r = run_program({"--ticks", "3", "--seed", "9", "--data", dir + "/data \u00e9",
                                   "--trace", trace, "--record", record, "--snap", "216", snap},
                                  dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names = {"data \u00e9", trace, record, snap};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(utf8_names_in(dir), names);
    EXPECT_EQ(read_trace(dir + "/" + trace).ticks.size(), 3u);
    // The picture, read through a plain name of the test's own.
    fs::copy_file(utf8_path(dir + "/" + snap), utf8_path(base.file("snap.png")));
    TestPicture picture;
    EXPECT_TRUE(read_png(base.file("snap.png"), &picture) && picture.indexed());

    // The recording read back by its name plays the same game.
    r = run_program({"--replay", dir + "/" + record, "--data", dir + "/data \u00e9", "--trace",
                     dir + "/" + replayed});
    ASSERT_EQ(r.status, 0) << r.err;
    const Trace first = read_trace(dir + "/" + trace), again = read_trace(dir + "/" + replayed);
    ASSERT_EQ(again.ticks.size(), first.ticks.size());
    for (size_t t = 0; t < first.ticks.size(); ++t)
        EXPECT_EQ(again.ticks[t]["cam"][0].num(), first.ticks[t]["cam"][0].num()) << t;

    // And compared with its trace, played on the data there.
    r = run_program({"--compare", dir + "/" + record, dir + "/" + replayed, "--data",
                     dir + "/data \u00e9"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("the same: 3 ticks"), std::string::npos) << r.out << r.err;
}

// Where the data lies beside a copy of the program, started from a folder of its own.
struct PlaceCase {
    const char* what;
    std::vector<std::string> here;         // data files in the folder it starts in
    std::vector<std::string> beside;       // data files beside the program
    std::vector<std::string> in_data;      // data files in the data/ folder beside it
    int status;
    const char* says;                      // on standard error; "" for nothing in particular
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.what; }

const PlaceCase place_cases[] = {
    {"beside_the_program", {}, all_data(), {}, 0, ""},
    {"in_its_data_folder", {}, {}, all_data(), 0, ""},
    // Only the folder that holds SR.LEV counts, and the first such is the one read.
    {"the_current_folder_first", all_data(), {"SR.LEV"}, {}, 0, ""},
    {"beside_before_its_data_folder", {}, {"SR.LEV"}, all_data(), 1, "SkyRake: SR.BMP not found."},
    {"nowhere", {}, {}, {}, 1, "SkyRake: SR.LEV not found."},
};

class RunData : public testing::TestWithParam<PlaceCase> {};

TEST_P(RunData, IsFoundWhereTheProgramsLayoutPutsIt)
{
    const PlaceCase& c = GetParam();
    TempDir base;
    const std::string program_dir = base.path() + "/" + ODD_FOLDER;
    const std::string start = base.path() + "/start \u00e9";
    fs::create_directories(utf8_path(program_dir));
    fs::create_directories(utf8_path(start));
    const std::string runner =
        program_dir + "/" + utf8_name(utf8_path(runner_program()).filename());
    // The program and whatever of it lies beside it under its name (the web build's .wasm).
    const fs::path own = utf8_path(runner_program());
    for (const auto& e : fs::directory_iterator(own.parent_path()))
        if (e.is_regular_file() && e.path().stem() == own.stem())
            fs::copy_file(e.path(), utf8_path(program_dir) / e.path().filename());
    copy_data(start, c.here);
    copy_data(program_dir, c.beside);
    copy_data(program_dir + "/data", c.in_data);

    const ProgramResult r = run_copy(runner, {"--ticks", "2", "--seed", "3", "--trace", "t.jsonl"},
                                     start);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    const std::string none = "SR.LEV is in none of these folders: ";
    if (c.status == 0) {
        EXPECT_EQ(r.err.find(none), std::string::npos) << r.err;
        EXPECT_EQ(read_trace(start + "/t.jsonl").ticks.size(), 2u);
    }
    if (std::string(c.what) == "nowhere") {
        // One line names every folder looked in, in order, and the way to name another.
        const std::string line = "skyrake-run: " + none + spelled(start) + ", " +
                                 spelled(program_dir) + ", " + spelled(program_dir + "/data");
        EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(" (--data DIR names the data's folder)"), std::string::npos)
            << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, RunData, testing::ValuesIn(place_cases),
                         [](const testing::TestParamInfo<PlaceCase>& i) { return i.param.what; });

} // namespace
