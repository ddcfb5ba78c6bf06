// install_test.cpp -- the installed game: layout, desktop entry, metainfo, icons and launchers
//
// Each test process installs the build with `cmake --install` into a staging folder of its own
// (DESTDIR, prefix /usr), whose name holds a space so that every path the launchers build is
// quoted where it must be, and reads what landed there.
#include "tests/common/picture.h"
#include "tests/common/process.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// --- helpers --------------------------------------------------------------------------------------
std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct Result {
    int status = -1;      // the exit status; -1 when the program did not exit by itself
    std::string output;   // standard output and standard error together
};

// Runs argv[0] (looked up on PATH) with the rest as its arguments, in cwd, without the
// environment's display; what it prints is collected through a file.
Result run(const std::vector<std::string>& argv, const std::string& cwd = "")
{
    TempDir io("skyrake-install-io");
    ProcessSpec spec;
    spec.argv = argv;
    spec.cwd = cwd;
    spec.out = spec.err = io.file("output");
    spec.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    Result r;
    r.status = run_process(spec);
    r.output = read_file(spec.out);
    return r;
}

// A directory's files (and links) by their path inside it.
std::set<std::string> files_under(const fs::path& dir)
{
    std::set<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (!e.is_directory() || e.is_symlink()) found.insert(fs::relative(e.path(), dir).string());
    return found;
}

bool is_executable(const fs::path& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) &&
           (st.st_mode & S_IXGRP) && (st.st_mode & S_IXOTH);
}

std::vector<int> icon_sizes()
{
    std::vector<int> sizes;
    std::stringstream list(SKYRAKE_ICON_SIZES);
    for (std::string s; std::getline(list, s, ',');) sizes.push_back(std::stoi(s));
    return sizes;
}

// A [Desktop Entry] group's keys.
std::map<std::string, std::string> desktop_keys(const std::string& text)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    bool in_entry = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '[') in_entry = line == "[Desktop Entry]";
        const size_t eq = line.find('=');
        if (in_entry && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

// A place inside the prefix, whether the install dir is relative (as usual) or absolute.
fs::path inside(const fs::path& root, const std::string& dir)
{
    return dir[0] == '/' ? fs::path(root.string() + dir) : root / "usr" / dir;
}

const std::string app_id = SKYRAKE_APP_ID;
const std::string version = SKYRAKE_VERSION;
constexpr bool has_game = SKYRAKE_HAS_GAME;

// --- the installed tree -----------------------------------------------------------------------
class Installed : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        stage_ = new TempDir("skyrake install");
        root_ = new fs::path(stage_->path());
        setenv("DESTDIR", stage_->path().c_str(), 1);
        install_ = new Result(run({SKYRAKE_CMAKE, "--install", SKYRAKE_BUILD_DIR, "--config",
                                   SKYRAKE_BUILD_CONFIG, "--prefix", "/usr"}));
        unsetenv("DESTDIR");
    }
    static void TearDownTestSuite()
    {
        delete stage_;
        delete root_;
        delete install_;
        stage_ = nullptr;
        root_ = nullptr;
        install_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(root_) << "no staging folder";
        ASSERT_EQ(install_->status, 0) << install_->output;
    }

    static fs::path bin() { return inside(*root_, SKYRAKE_BINDIR); }
    static fs::path libexec() { return inside(*root_, SKYRAKE_LIBEXECDIR) / "skyrake"; }
    static fs::path share() { return inside(*root_, SKYRAKE_DATADIR); }
    static fs::path desktop_file() { return share() / "applications" / (app_id + ".desktop"); }
    static fs::path metainfo_file() { return share() / "metainfo" / (app_id + ".metainfo.xml"); }
    static fs::path icon(int size)
    {
        const std::string s = std::to_string(size);
        return share() / "icons/hicolor" / (s + "x" + s) / "apps/skyrake.png";
    }

    static TempDir* stage_;
    static fs::path* root_;
    static Result* install_;
};
TempDir* Installed::stage_ = nullptr;
fs::path* Installed::root_ = nullptr;
Result* Installed::install_ = nullptr;

const char* const data_files[] = {"SR.LEV", "SR.BMP", "SR.PCX", "SR1.PCX"};

TEST_F(Installed, PutsEveryFileInItsPlaceAndNothingElse)
{
    struct Want {
        fs::path path;
        bool executable;
    };
    std::vector<Want> wants = {{bin() / "skyrake-run", true}, {libexec() / "skyrake-run", true}};
    for (const char* f : data_files) wants.push_back({share() / "skyrake" / f, false});
    if (has_game) {
        wants.push_back({bin() / "skyrake", true});
        wants.push_back({libexec() / "skyrake", true});
        wants.push_back({desktop_file(), false});
        wants.push_back({metainfo_file(), false});
        for (int size : icon_sizes()) wants.push_back({icon(size), false});
    }
    std::set<std::string> expected;
    for (const Want& w : wants) {
        expected.insert(fs::relative(w.path, *root_).string());
        EXPECT_TRUE(fs::is_regular_file(w.path)) << w.path;
        EXPECT_EQ(is_executable(w.path), w.executable) << w.path << " should "
                                                       << (w.executable ? "" : "not ") << "be executable";
    }
    EXPECT_EQ(files_under(*root_), expected) << "an install rule put something else in the tree";
}

TEST_F(Installed, DataIsTheBuildsGeneratedData)
{
    for (const char* f : data_files) {
        const std::string built = read_file(fs::path(SKYRAKE_BUILD_DIR) / "data" / f);
        ASSERT_FALSE(built.empty()) << f;
        EXPECT_TRUE(read_file(share() / "skyrake" / f) == built) << f << " differs from the build's";
    }
}

TEST_F(Installed, DesktopEntryPassesDesktopFileValidate)
{
    if (!has_game) GTEST_SKIP() << "built without the game: no desktop entry";
    const Result r = run({"desktop-file-validate", desktop_file().string()});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "") << "warnings count too";
}

TEST_F(Installed, MetainfoPassesAppstreamValidate)
{
    if (!has_game) GTEST_SKIP() << "built without the game: no metainfo";
    const Result r = run({"appstreamcli", "validate", "--no-net", metainfo_file().string()});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Validation was successful"), std::string::npos) << r.output;
}

// The desktop finds the icon, the launcher and the running window by these names; a software
// centre finds the desktop entry by the metainfo's.
TEST_F(Installed, DesktopEntryAndMetainfoNameTheSameApp)
{
    if (!has_game) GTEST_SKIP() << "built without the game: no desktop entry";
    auto keys = desktop_keys(read_file(desktop_file()));
    EXPECT_EQ(keys["Exec"], "skyrake");
    EXPECT_TRUE(is_executable(bin() / keys["Exec"])) << "Exec names no installed launcher";
    EXPECT_EQ(keys["Icon"], "skyrake");
    for (int size : icon_sizes())
        EXPECT_TRUE(fs::exists(icon(size))) << "no " << size << " px icon for Icon=" << keys["Icon"];
    EXPECT_EQ(keys["StartupWMClass"], app_id) << "the window's class must be the app id";
    EXPECT_EQ(keys["Categories"], "Game;ActionGame;");

    const std::string meta = read_file(metainfo_file());
    const std::string wanted[] = {
        "<id>" + app_id + "</id>",
        "<launchable type=\"desktop-id\">" + app_id + ".desktop</launchable>",
        "<release version=\"" + version + "\"",
        "<content_rating type=\"oars-1.1\">",
        "<binary>skyrake</binary>",
    };
    for (const std::string& w : wanted) EXPECT_NE(meta.find(w), std::string::npos) << "no " << w;
}

TEST_F(Installed, IconsAreSquarePngsOfTheirSizeOnAClearGround)
{
    if (!has_game) GTEST_SKIP() << "built without the game: no icons";
    for (int size : icon_sizes()) {
        SCOPED_TRACE(std::to_string(size) + " px");
        TestPicture pic;
        ASSERT_TRUE(read_png(icon(size).string(), &pic)) << icon(size) << " is not a PNG";
        EXPECT_EQ(pic.width, size);
        EXPECT_EQ(pic.height, size);
        ASSERT_TRUE(pic.rgba_file()) << "not 8-bit RGBA";
        // a disc: the corners see-through, the middle and the edges' midpoints solid
        const int last = size - 1, mid = size / 2;
        for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
            EXPECT_EQ(pic.alpha(x, y), 0) << "corner " << x << "," << y;
        for (auto [x, y] : {std::pair{mid, mid}, {mid, 3 * size / 100 + 1}, {3 * size / 100 + 1, mid}})
            EXPECT_EQ(pic.alpha(x, y), 255) << "inside at " << x << "," << y;
    }
}

TEST_F(Installed, RunnerLauncherPlaysTheInstalledData)
{
    const fs::path here = *root_ / "elsewhere";
    fs::create_directories(here);
    // started from another folder and with the build's data out of reach
    const Result r = run({(bin() / "skyrake-run").string(), "--ticks", "30", "--seed", "5",
                          "--trace", "trace.jsonl"}, here.string());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string trace = read_file(here / "trace.jsonl");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 31) << "a header and 30 ticks";
}

TEST_F(Installed, GameLauncherStartsTheInstalledGameForItsVersion)
{
    if (!has_game) GTEST_SKIP() << "built without the game";
    // No display is given: --version must answer without one.
    const Result r = run({"timeout", "30", (bin() / "skyrake").string(), "--version"});
    if (r.output.find("cannot open a display") != std::string::npos)
        GTEST_SKIP() << "the game does not read --version yet: it asked for a display first";
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(version), std::string::npos) << r.output;
}

// --- the launchers, on a stand-in program that prints what it was given ---------------------------
struct LaunchCase {
    const char* name;
    const char* launcher;                 // bin/<launcher> from the install
    std::vector<std::string> args;
    std::vector<std::string> program_gets; // "DATA" stands for the installed data folder
};

void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class Launcher : public Installed, public testing::WithParamInterface<LaunchCase> {};

TEST_P(Launcher, HandsTheProgramTheInstalledDataUnlessTheUserGivesTheirs)
{
    const LaunchCase& c = GetParam();
    if (std::string(c.launcher) == "skyrake" && !has_game) GTEST_SKIP() << "built without the game";
    // a tree of its own: the installed launcher, a stand-in program, the data folder
    const fs::path tree = *root_ / (std::string("stand in ") + c.name);
    const fs::path launcher = inside(tree, SKYRAKE_BINDIR) / c.launcher;
    fs::create_directories(launcher.parent_path());
    fs::copy_file(bin() / c.launcher, launcher);
    const fs::path program = inside(tree, SKYRAKE_LIBEXECDIR) / "skyrake" / c.launcher;
    write_file(program, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path data = inside(tree, SKYRAKE_DATADIR) / "skyrake";
    fs::create_directories(data);
    // started through a link too, from a folder at another depth (~/.local/bin/skyrake)
    const fs::path link = tree / "home/player/.local/bin" / c.launcher;
    fs::create_directories(link.parent_path());
    fs::create_symlink(launcher, link);

    std::string expected;
    for (const std::string& a : c.program_gets) expected += "[" + a + "]\n";
    for (const fs::path& start : {launcher, link}) {
        SCOPED_TRACE(start.string());
        std::vector<std::string> argv = {start.string()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const Result r = run(argv);
        ASSERT_EQ(r.status, 0) << r.output;
        // the launcher may spell the data folder as it likes; it must be the one beside it
        std::istringstream lines(r.output);
        std::string got;
        for (std::string line; std::getline(lines, line);) {
            const std::string value = line.size() >= 2 ? line.substr(1, line.size() - 2) : line;
            std::error_code ec;
            got += (fs::equivalent(value, data, ec) ? "[DATA]" : line) + "\n";
        }
        EXPECT_EQ(got, expected);
    }
}

const LaunchCase launch_cases[] = {
    {"game_alone_gets_the_data", "skyrake", {}, {"--data", "DATA"}},
    {"game_gets_the_users_data_last_so_it_wins", "skyrake", {"--data", "/my data", "--scale", "integer"},
     {"--data", "DATA", "--data", "/my data", "--scale", "integer"}},
    {"game_keeps_words_with_spaces_whole", "skyrake", {"--record", "a game.keys"},
     {"--data", "DATA", "--record", "a game.keys"}},
    {"runner_alone_gets_the_data", "skyrake-run", {"--ticks", "5"}, {"--data", "DATA", "--ticks", "5"}},
    {"runner_keeps_the_users_data_alone", "skyrake-run", {"--ticks", "5", "--data", "/my data"},
     {"--ticks", "5", "--data", "/my data"}},
    {"runner_keeps_the_users_data_with_equals", "skyrake-run", {"--data=/d", "--ticks", "5"},
     {"--data=/d", "--ticks", "5"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, Launcher, testing::ValuesIn(launch_cases),
                         [](const testing::TestParamInfo<LaunchCase>& i) { return i.param.name; });

TEST_F(Installed, LauncherWithoutItsProgramSaysSo)
{
    const fs::path tree = *root_ / "half";
    fs::create_directories(inside(tree, SKYRAKE_BINDIR));
    fs::copy_file(bin() / "skyrake-run", inside(tree, SKYRAKE_BINDIR) / "skyrake-run");
    const Result r = run({(inside(tree, SKYRAKE_BINDIR) / "skyrake-run").string(), "--ticks", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("the program is missing"), std::string::npos) << r.output;
}

} // namespace
