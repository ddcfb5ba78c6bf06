// install_test.cpp -- the installed game: layout, desktop entry, metainfo, icons, launchers,
// manual pages, licence and changelog; and the Debian package made from it
//
// Each test process installs the build with `cmake --install` into a staging folder of its own
// (DESTDIR, prefix /usr), whose name holds a space so that every path the launchers build is
// quoted where it must be, and reads what landed there.
#include "tests/common/picture.h"
#include "tests/common/process.h"
#include "tests/common/skip.h"
#include "tests/common/temp_dir.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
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
// environment's display or SDL's video driver; what it prints is collected through a file.
Result run(const std::vector<std::string>& argv, const std::string& cwd = "")
{
    TempDir io("skyrake-install-io");
    ProcessSpec spec;
    spec.argv = argv;
    spec.cwd = cwd;
    spec.out = spec.err = io.file("output");
    spec.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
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

// A gzip file as Debian wants it (gzip -9n): one member, deflate at the most (extra flags 2),
// neither the file's name nor its time kept. Its text in text; false when it is not one.
struct Gzip {
    bool is_gzip = false, max_compression = false, no_name = false, no_time = false;
    std::string text;
};

Gzip read_gzip(const fs::path& path)
{
    Gzip g;
    const std::string raw = read_file(path);
    if (raw.size() < 18 || uint8_t(raw[0]) != 0x1F || uint8_t(raw[1]) != 0x8B || raw[2] != 8)
        return g;
    g.is_gzip = true;
    g.no_name = (uint8_t(raw[3]) & 0x08) == 0;
    g.no_time = raw[4] == 0 && raw[5] == 0 && raw[6] == 0 && raw[7] == 0;
    g.max_compression = raw[8] == 2;
    gzFile f = gzopen(path.c_str(), "rb");
    if (f == nullptr) return g;
    char buffer[4096];
    for (int n; (n = gzread(f, buffer, sizeof buffer)) > 0;) g.text.append(buffer, size_t(n));
    gzclose(f);
    return g;
}

// The lines of a text.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The options a program's --help lists, each with the names of its values ("--snap N FILE"):
// the lines of two spaces and an option, up to the two spaces before its description.
std::set<std::string> help_options(const std::string& help)
{
    static const std::regex option(R"(^  (--[a-z][a-z-]*(?: [A-Za-z]+)*)(?:  |$))");
    std::set<std::string> found;
    std::smatch m;
    for (const std::string& line : lines_of(help))
        if (std::regex_search(line, m, option)) found.insert(m[1]);
    return found;
}

// troff's text of a line: font changes gone, quotes gone, \- a plain hyphen.
std::string troff_text(std::string line)
{
    line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    line.erase(std::remove(line.begin(), line.end(), '"'), line.end());
    line = std::regex_replace(line, std::regex(R"(\s+)"), " ");
    const size_t first = line.find_first_not_of(' ');
    const size_t last = line.find_last_not_of(' ');
    return first == std::string::npos ? "" : line.substr(first, last - first + 1);
}

// The options a manual page's OPTIONS section lists: the tag line of each .TP there, without
// its font macro.
std::set<std::string> manual_options(const std::string& page)
{
    std::set<std::string> found;
    const std::vector<std::string> lines = lines_of(page);
    bool in_options = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(".SH", 0) == 0) in_options = troff_text(lines[i].substr(3)) == "OPTIONS";
        if (!in_options || lines[i] != ".TP" || i + 1 >= lines.size()) continue;
        std::string tag = lines[i + 1];
        for (const char* macro : {".BI ", ".BR ", ".IR ", ".B ", ".I "})
            if (tag.rfind(macro, 0) == 0) tag = tag.substr(std::string(macro).size());
        found.insert(troff_text(tag));
    }
    return found;
}

std::string joined(const std::set<std::string>& items)
{
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out.empty() ? "(none)" : out;
}

// A place inside the prefix, whether the install dir is relative (as usual) or absolute.
fs::path inside(const fs::path& root, const std::string& dir)
{
    return dir[0] == '/' ? fs::path(root.string() + dir) : root / "usr" / dir;
}

const std::string app_id = SKYRAKE_APP_ID;
const std::string version = SKYRAKE_VERSION;
constexpr bool has_game = SKYRAKE_HAS_GAME;
constexpr bool built_with_sanitizers = SKYRAKE_SANITIZED;
constexpr bool hardened = SKYRAKE_HARDENED;

// --- the installed tree -----------------------------------------------------------------------
const char* const data_files[] = {"SR.LEV", "SR.BMP", "SR.PCX", "SR1.PCX"};

// A file the install puts in the tree, and whether it is a program.
struct Want {
    fs::path path;
    bool executable;
};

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

    static fs::path games() { return inside(*root_, SKYRAKE_GAMESDIR); }
    static fs::path programs() { return inside(*root_, SKYRAKE_PROGRAMDIR); }
    static fs::path game_data() { return inside(*root_, SKYRAKE_GAMEDATADIR); }
    static fs::path share() { return inside(*root_, SKYRAKE_DATADIR); }
    static fs::path manual(const std::string& name) { return inside(*root_, SKYRAKE_MAN6DIR) / (name + ".6.gz"); }
    static fs::path doc(const std::string& name) { return inside(*root_, SKYRAKE_DOCDIR) / name; }
    static fs::path desktop_file() { return share() / "applications" / (app_id + ".desktop"); }
    static fs::path metainfo_file() { return share() / "metainfo" / (app_id + ".metainfo.xml"); }
    static fs::path icon(int size)
    {
        const std::string s = std::to_string(size);
        return share() / "icons/hicolor" / (s + "x" + s) / "apps/skyrake.png";
    }
    // Every file the install puts there: the game's own only in a build that has the game.
    static std::vector<Want> wanted()
    {
        std::vector<Want> wants = {{games() / "skyrake-run", true}, {programs() / "skyrake-run", true},
                                   {manual("skyrake-run"), false}, {doc("copyright"), false},
                                   {doc("changelog.gz"), false}};
        for (const char* f : data_files) wants.push_back({game_data() / f, false});
        if (has_game) {
            wants.push_back({games() / "skyrake", true});
            wants.push_back({programs() / "skyrake", true});
            wants.push_back({manual("skyrake"), false});
            wants.push_back({desktop_file(), false});
            wants.push_back({metainfo_file(), false});
            for (int size : icon_sizes()) wants.push_back({icon(size), false});
        }
        return wants;
    }

    static TempDir* stage_;
    static fs::path* root_;
    static Result* install_;
};
TempDir* Installed::stage_ = nullptr;
fs::path* Installed::root_ = nullptr;
Result* Installed::install_ = nullptr;

TEST_F(Installed, PutsEveryFileInItsPlaceAndNothingElse)
{
    std::set<std::string> expected;
    for (const Want& w : wanted()) {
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
        EXPECT_TRUE(read_file(game_data() / f) == built) << f << " differs from the build's";
    }
}

TEST_F(Installed, DesktopEntryPassesDesktopFileValidate)
{
    if (!has_game) SKYRAKE_SKIP(SkipReason::built_without_the_game);
    const Result r = run({"desktop-file-validate", desktop_file().string()});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "") << "warnings count too";
}

TEST_F(Installed, MetainfoPassesAppstreamValidateWithoutAWarning)
{
    if (!has_game) SKYRAKE_SKIP(SkipReason::built_without_the_game);
    const Result r = run({"appstreamcli", "validate", "--no-net", metainfo_file().string()});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Validation was successful"), std::string::npos) << r.output;
    for (const std::string& line : lines_of(r.output))
        EXPECT_TRUE(line.rfind("E:", 0) != 0 && line.rfind("W:", 0) != 0) << line;
}

// The desktop finds the icon, the launcher and the running window by these names; a software
// centre finds the desktop entry by the metainfo's.
TEST_F(Installed, DesktopEntryAndMetainfoNameTheSameApp)
{
    if (!has_game) SKYRAKE_SKIP(SkipReason::built_without_the_game);
    auto keys = desktop_keys(read_file(desktop_file()));
    EXPECT_EQ(keys["Exec"], "skyrake");
    EXPECT_TRUE(is_executable(games() / keys["Exec"])) << "Exec names no installed launcher";
    EXPECT_EQ(keys["TryExec"], keys["Exec"]);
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
        "<release version=\"" + version + "\" date=\"" SKYRAKE_RELEASE_DATE "\">",
        "<content_rating type=\"oars-1.1\">",
        "<content_attribute id=\"violence-cartoon\">moderate</content_attribute>",
        "<binary>skyrake</binary>",
        "<project_license>MIT</project_license>",
        "<metadata_license>CC0-1.0</metadata_license>",
    };
    for (const std::string& w : wanted) EXPECT_NE(meta.find(w), std::string::npos) << "no " << w;
}

TEST_F(Installed, IconsAreSquarePngsOfTheirSizeOnAClearGround)
{
    if (!has_game) SKYRAKE_SKIP(SkipReason::built_without_the_game);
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
    const Result r = run({(games() / "skyrake-run").string(), "--ticks", "30", "--seed", "5",
                          "--trace", "trace.jsonl"}, here.string());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string trace = read_file(here / "trace.jsonl");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 31) << "a header and 30 ticks";
}

TEST_F(Installed, ProgramsStartedThemselvesFindTheDataOfTheirInstall)
{
    // libexec/skyrake/skyrake-run with no launcher and no --data, from a folder without data:
    // the data of the prefix it lies under, not the build's.
    const fs::path here = *root_ / "elsewhere by itself";
    fs::create_directories(here);
    const Result r = run({(programs() / "skyrake-run").string(), "--ticks", "3", "--seed", "5",
                          "--trace", "trace.jsonl"}, here.string());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string trace = read_file(here / "trace.jsonl");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 4) << "a header and 3 ticks";

    // Without the installed data it says where it looked, and plays nothing else.
    const fs::path moved = *root_ / "data moved away";
    fs::rename(game_data(), moved);
    const Result lost = run({(programs() / "skyrake-run").string(), "--ticks", "3"}, here.string());
    fs::rename(moved, game_data());
    EXPECT_EQ(lost.status, 1) << lost.output;
    EXPECT_NE(lost.output.find("SkyRake: SR.LEV not found."), std::string::npos) << lost.output;
    EXPECT_NE(lost.output.find(", " + game_data().lexically_normal().string() + " (--data DIR"),
              std::string::npos) << lost.output;
}

TEST_F(Installed, HoldsNoPathOfTheMachineThatBuiltIt)
{
    // Neither the sources' folder nor the build's, in any installed file (the programs' debug
    // information included): the same sources build the same package anywhere.
    if (built_with_sanitizers) SKYRAKE_SKIP(SkipReason::built_with_sanitizers);
    const std::string build_dir = fs::weakly_canonical(SKYRAKE_BUILD_DIR).string();
    const std::string source_dir = fs::weakly_canonical(SKYRAKE_SOURCE_DIR).string();
    std::set<std::string> read;
    for (const auto& e : fs::recursive_directory_iterator(*root_)) {
        if (!e.is_regular_file() || e.is_symlink()) continue;
        const std::string bytes = read_file(e.path());
        read.insert(fs::relative(e.path(), *root_).string());
        for (const std::string& dir : {build_dir, source_dir})
            EXPECT_EQ(bytes.find(dir), std::string::npos)
                << fs::relative(e.path(), *root_) << " holds " << dir;
    }
    // Every file the install puts there was read, the programs among them.
    for (const Want& w : wanted())
        EXPECT_EQ(read.count(fs::relative(w.path, *root_).string()), 1u) << w.path << " was not read";
}

TEST_F(Installed, GameLauncherStartsTheInstalledGameForItsVersion)
{
    if (!has_game) SKYRAKE_SKIP(SkipReason::built_without_the_game);
    // No display is given (run() takes it away): --version must answer without one.
    const Result r = run({"timeout", "120", (games() / "skyrake").string(), "--version"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "skyrake " + version + "\n");
}

// --- the launchers, on a stand-in program that prints what it was given ---------------------------
struct LaunchCase {
    const char* name;
    const char* launcher;                 // games/<launcher> from the install
    std::vector<std::string> args;
    std::vector<std::string> program_gets; // "DATA" stands for the installed data folder
};

void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class Launcher : public Installed, public testing::WithParamInterface<LaunchCase> {};

TEST_P(Launcher, HandsTheProgramTheInstalledDataUnlessTheUserGivesTheirs)
{
    const LaunchCase& c = GetParam();
    if (std::string(c.launcher) == "skyrake" && !has_game)
        SKYRAKE_SKIP(SkipReason::built_without_the_game);
    // a tree of its own: the installed launcher, a stand-in program, the data folder
    const fs::path tree = *root_ / (std::string("stand in ") + c.name);
    const fs::path launcher = inside(tree, SKYRAKE_GAMESDIR) / c.launcher;
    fs::create_directories(launcher.parent_path());
    fs::copy_file(games() / c.launcher, launcher);
    const fs::path program = inside(tree, SKYRAKE_PROGRAMDIR) / c.launcher;
    write_file(program, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path data = inside(tree, SKYRAKE_GAMEDATADIR);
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
    fs::create_directories(inside(tree, SKYRAKE_GAMESDIR));
    fs::copy_file(games() / "skyrake-run", inside(tree, SKYRAKE_GAMESDIR) / "skyrake-run");
    const Result r = run({(inside(tree, SKYRAKE_GAMESDIR) / "skyrake-run").string(), "--ticks", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("the program is missing"), std::string::npos) << r.output;
}

// --- manual pages, licence and changelog ---------------------------------------------------
struct Page {
    const char* name;                 // the program, and its page NAME(6)
};
const Page pages[] = {{"skyrake"}, {"skyrake-run"}};

TEST_F(Installed, ManualPagesAndChangelogAreCompressedAsDebianWants)
{
    std::vector<fs::path> files = {manual("skyrake-run"), doc("changelog.gz")};
    if (has_game) files.push_back(manual("skyrake"));
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.string());
        const Gzip g = read_gzip(f);
        ASSERT_TRUE(g.is_gzip) << "not gzip";
        EXPECT_TRUE(g.max_compression) << "not compressed with -9";
        EXPECT_TRUE(g.no_name) << "the file's name is kept (-n)";
        EXPECT_TRUE(g.no_time) << "the file's time is kept (-n)";
        EXPECT_FALSE(g.text.empty());
    }
}

// Every option a program's --help lists is in its manual page's OPTIONS, with the same value
// names, and the page lists no other: the two cannot drift apart.
TEST_F(Installed, ManualPagesListExactlyTheOptionsOfTheirHelp)
{
    for (const Page& p : pages) {
        SCOPED_TRACE(p.name);
        if (std::string(p.name) == "skyrake" && !has_game) continue;
        const Result help = run({"timeout", "120", (games() / p.name).string(), "--help"});
        ASSERT_EQ(help.status, 0) << help.output;
        const std::set<std::string> in_help = help_options(help.output);
        ASSERT_GE(in_help.size(), 3u) << "no options found in --help:\n" << help.output;
        const Gzip page = read_gzip(manual(p.name));
        ASSERT_TRUE(page.is_gzip);
        const std::set<std::string> in_page = manual_options(page.text);

        std::set<std::string> missing, extra;
        std::set_difference(in_help.begin(), in_help.end(), in_page.begin(), in_page.end(),
                            std::inserter(missing, missing.begin()));
        std::set_difference(in_page.begin(), in_page.end(), in_help.begin(), in_help.end(),
                            std::inserter(extra, extra.begin()));
        EXPECT_TRUE(missing.empty()) << "--help lists, the manual page does not: " << joined(missing);
        EXPECT_TRUE(extra.empty()) << "the manual page lists, --help does not: " << joined(extra);
    }
}

// The page's title line: its name in capitals, section 6, this release's day and version.
TEST_F(Installed, ManualPagesNameThemselvesThisVersionAndItsDay)
{
    for (const Page& p : pages) {
        SCOPED_TRACE(p.name);
        if (std::string(p.name) == "skyrake" && !has_game) continue;
        std::string upper = p.name;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        const std::string title = ".TH " + upper + " 6 " SKYRAKE_RELEASE_DATE " \"SkyRake " + version +
                                  "\" \"Games\"";
        const std::vector<std::string> lines = lines_of(read_gzip(manual(p.name)).text);
        EXPECT_NE(std::find(lines.begin(), lines.end(), title), lines.end()) << "no line " << title;
        // Nothing left unfilled by the build.
        for (const std::string& line : lines) EXPECT_EQ(line.find('@'), std::string::npos) << line;
    }
}

// The copyright file in Debian's machine-readable form: one paragraph for all files, the MIT
// terms (Debian's Expat) of the LICENSE file word for word.
TEST_F(Installed, CopyrightFileIsMachineReadableAndHoldsTheLicence)
{
    const std::vector<std::string> lines = lines_of(read_file(doc("copyright")));
    ASSERT_FALSE(lines.empty());
    const std::string license = read_file(SKYRAKE_LICENSE_FILE);
    ASSERT_NE(license.find("MIT License"), std::string::npos);
    const std::smatch holder = [&] {
        std::smatch m;
        std::regex_search(license, m, std::regex(R"(Copyright \(c\) (\d{4} .+))"));
        return m;
    }();
    ASSERT_FALSE(holder.empty()) << "LICENSE names no holder";

    // Paragraphs of fields, split where a line is blank or holds only white space (as Debian's
    // control files are read); a field's continuation lines (one space in front, " ." for an
    // empty line) joined to it.
    std::vector<std::map<std::string, std::string>> paragraphs(1);
    std::string field;
    for (const std::string& line : lines) {
        if (line.find_first_not_of(" \t") == std::string::npos) {
            if (!paragraphs.back().empty()) paragraphs.emplace_back();
        } else if (line[0] == ' ') {
            paragraphs.back()[field] += "\n" + (line == " ." ? std::string() : line.substr(1));
        } else if (const size_t colon = line.find(": "); colon != std::string::npos) {
            field = line.substr(0, colon);
            paragraphs.back()[field] = line.substr(colon + 2);
        } else {
            ADD_FAILURE() << "neither a field nor a continuation: " << line;
        }
    }
    if (paragraphs.back().empty()) paragraphs.pop_back();
    ASSERT_EQ(paragraphs.size(), 2u) << "a header and one paragraph for all files";
    auto& header = paragraphs[0];
    auto& files = paragraphs[1];
    EXPECT_EQ(header["Format"], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    EXPECT_EQ(header["Upstream-Name"], "SkyRake");
    EXPECT_EQ(files["Files"], "*");
    EXPECT_EQ(files["Copyright"], holder[1].str());
    const std::string terms = license.substr(license.find("Permission is hereby granted"));
    EXPECT_EQ(files["License"], "Expat\n" + terms.substr(0, terms.find_last_not_of('\n') + 1));
}

// The changelog is Debian's: this version first, signed on the day the metainfo gives.
TEST_F(Installed, ChangelogOpensWithThisVersionOnTheReleaseDay)
{
    const Gzip g = read_gzip(doc("changelog.gz"));
    ASSERT_TRUE(g.is_gzip);
    const std::vector<std::string> lines = lines_of(g.text);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("skyrake \\(" + version + "\\) unstable; urgency=\\w+")))
        << lines[0];
    const auto trailer = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& l) { return l.rfind(" -- ", 0) == 0; });
    ASSERT_NE(trailer, lines.end()) << "no trailer line";
    std::smatch m;
    ASSERT_TRUE(std::regex_search(*trailer, m,
                                  std::regex(R"(> {2}(\w{3}), (\d{2}) (\w{3}) (\d{4}) \d{2}:\d{2}:\d{2} [+-]\d{4}$)")))
        << *trailer;
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const unsigned month = unsigned(months.find(m[3].str()) / 3 + 1);
    const std::chrono::year_month_day day{std::chrono::year(std::stoi(m[4])), std::chrono::month(month),
                                          std::chrono::day(unsigned(std::stoi(m[2])))};
    ASSERT_TRUE(day.ok()) << *trailer;
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()),
                  unsigned(day.day()));
    EXPECT_EQ(std::string(iso), SKYRAKE_RELEASE_DATE) << "the changelog and the metainfo disagree";
    const std::string weekdays = "SunMonTueWedThuFriSat";
    const std::chrono::weekday weekday{std::chrono::sys_days(day)};
    EXPECT_EQ(m[1].str(), weekdays.substr(weekday.c_encoding() * 3, 3)) << "a wrong day of the week";
}

// --- the Debian package ------------------------------------------------------------------------
// CPack makes the package from the same build into a folder of the test's own; lintian, Debian's
// package checker, must find nothing to call an error or a warning.
class DebianPackage : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new TempDir("skyrake-deb");
        made_ = new Result(run({SKYRAKE_CPACK, "-G", "DEB", "--config",
                                std::string(SKYRAKE_BUILD_DIR) + "/CPackConfig.cmake", "-B",
                                dir_->path()}));
        for (const auto& e : fs::directory_iterator(dir_->path()))
            if (e.path().extension() == ".deb") deb_ = new fs::path(e.path());
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        delete made_;
        delete deb_;
        dir_ = nullptr;
        deb_ = nullptr;
        made_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(made_->status, 0) << made_->output;
        ASSERT_TRUE(deb_) << "cpack made no .deb:\n" << made_->output;
    }
    static TempDir* dir_;
    static fs::path* deb_;
    static Result* made_;
};
TempDir* DebianPackage::dir_ = nullptr;
fs::path* DebianPackage::deb_ = nullptr;
Result* DebianPackage::made_ = nullptr;

TEST_F(DebianPackage, LintianFindsNoErrorAndNoWarning)
{
    const Result r = run({"lintian", "--fail-on", "error,warning", deb_->string()});
    std::vector<std::string> faults;
    for (const std::string& line : lines_of(r.output))
        if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) faults.push_back(line);
    EXPECT_TRUE(faults.empty()) << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.status, 127) << "lintian is not installed (scripts/deps.sh test installs it)";
}

// lintian's hardening tags for the programs: none where the build has Debian's hardening flags;
// in a build without them (the sanitizers'), immediate binding is missing from each program.
TEST_F(DebianPackage, LintianFindsTheProgramsHardenedAsTheBuildIs)
{
    const Result r = run({"lintian", "-I", "--pedantic", "--tags",
                          "hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-relro,"
                          "hardening-no-pie",
                          deb_->string()});
    ASSERT_NE(r.status, 127) << "lintian is not installed (scripts/deps.sh test installs it)";
    std::set<std::string> tags;
    for (const std::string& line : lines_of(r.output))
        if (line.find(": hardening-") != std::string::npos) tags.insert(line);
    std::vector<std::string> programs = {"skyrake-run"};
    if (has_game) programs.push_back("skyrake");
    if (hardened) {
        EXPECT_TRUE(tags.empty()) << r.output;
    } else {
        for (const std::string& p : programs)
            EXPECT_EQ(tags.count("I: skyrake: hardening-no-bindnow [usr/libexec/skyrake/" + p + "]"), 1u)
                << r.output;
    }
}

// Made without dpkg-shlibdeps, the package names by hand what its programs link, the C library
// and GCC's runtime among them, and lintian passes it all the same.
TEST(DebianPackageByHand, NamesTheCLibraryAndPassesLintian)
{
    const TempDir dir("skyrake-deb-by-hand");
    const Result made = run({SKYRAKE_CPACK, "-G", "DEB", "-D", "CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF",
                             "--config", std::string(SKYRAKE_BUILD_DIR) + "/CPackConfig.cmake", "-B",
                             dir.path()});
    ASSERT_EQ(made.status, 0) << made.output;
    fs::path deb;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << "cpack made no .deb:\n" << made.output;
    const Result depends = run({"dpkg-deb", "--field", deb.string(), "Depends"});
    std::set<std::string> names;
    std::stringstream list(depends.output);
    for (std::string item; std::getline(list, item, ',');) {
        const size_t first = item.find_first_not_of(" \n");
        if (first == std::string::npos) continue;
        names.insert(item.substr(first, item.find_first_of(" \n(", first) - first));
    }
    for (const char* needed : {"libc6", "libgcc-s1", "libstdc++6", "libpng16-16", "zlib1g"})
        EXPECT_EQ(names.count(needed), 1u) << "no " << needed << " in: " << depends.output;
    const Result lint = run({"lintian", "--fail-on", "error,warning", deb.string()});
    EXPECT_EQ(lint.status, 0) << lint.output;
}

TEST_F(DebianPackage, IsAGameWithItsProgramsWhereDebianPutsGames)
{
    const Result section = run({"dpkg-deb", "--field", deb_->string(), "Section"});
    EXPECT_EQ(section.output, "games\n");
    const Result list = run({"dpkg-deb", "--contents", deb_->string()});
    ASSERT_EQ(list.status, 0) << list.output;
    std::vector<std::string> wanted = {"./usr/games/skyrake-run", "./usr/share/games/skyrake/SR.LEV",
                                       "./usr/share/man/man6/skyrake-run.6.gz",
                                       "./usr/share/doc/skyrake/copyright",
                                       "./usr/share/doc/skyrake/changelog.gz"};
    if (has_game) {
        wanted.push_back("./usr/games/skyrake");
        wanted.push_back("./usr/share/man/man6/skyrake.6.gz");
    }
    std::set<std::string> paths;
    for (const std::string& line : lines_of(list.output))
        if (const size_t at = line.find(" ./"); at != std::string::npos) paths.insert(line.substr(at + 1));
    for (const std::string& w : wanted) EXPECT_EQ(paths.count(w), 1u) << "no " << w << " in\n" << list.output;
    for (const std::string& p : paths)
        EXPECT_TRUE(p.rfind("./usr/bin/", 0) != 0) << p << ": a game's commands go in /usr/games";
}

} // namespace
