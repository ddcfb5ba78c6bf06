// hostile_test.cpp -- damaged data files through the real program and through the decoder
//
// Each case of the hostile table replaces one file of the default data in a fresh directory and
// runs skyrake-run there (`--ticks 5 --seed 1`): a damaged SR.LEV or SR.BMP must end with
// "SkyRake: <its text>" and status 1, a file at a limit must play, and a damaged picture must
// be passed over like a missing one, or show only the lines that decode, while the game goes
// on; a picture without its palette block shows its pixels in the colours in force before it.
// Nothing may hang or make a sanitizer speak. The pictures also go straight through the
// decoder into an area filled with 0xFF, which shows every pixel it writes.
#include "tests/system/hostile/hostile_files.h"

#include "platform/core/pcx.h"
#include "tests/common/picture.h"
#include "tests/common/process.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const DATA_FILES[] = {"SR.LEV", "SR.BMP", "SR.PCX", "SR1.PCX"};

// A snapshot of the runner: the presented view's palette indices and its colours.
struct Snap {
    int width = 0, height = 0;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> colours;      // 768 bytes
    bool read = false;
};

// The snapshot at path; read is false when it is missing or no 8-bit palette PNG.
Snap read_snap(const std::string& path)
{
    Snap snap;
    TestPicture png;
    snap.read = read_png(path, &png) && png.indexed();
    if (snap.read) {
        snap.width = png.width;
        snap.height = png.height;
        snap.indices = png.indices;
        snap.colours = png.palette;
    }
    return snap;
}

bool same_row(const Snap& a, const Snap& b, int y)
{
    return std::memcmp(a.indices.data() + size_t(y) * size_t(a.width),
                       b.indices.data() + size_t(y) * size_t(b.width), size_t(a.width)) == 0;
}

bool static_colours_equal(const Snap& a, const Snap& b)
{
    for (int i = 0; i < 256; ++i)
        if ((i < 10 || i > 245) &&
            std::memcmp(&a.colours[size_t(i) * 3], &b.colours[size_t(i) * 3], 3) != 0)
            return false;
    return true;
}

struct GameRun {
    int status = -1;          // exit status; -1 when it crashed or was stopped for hanging
    std::string err;
    Snap opening;             // present 1: the opening picture
    Snap level;               // present 2: the camera's first flip, the level in its tiles
};

// What the program wrote to a text stream, its lines ended by \n alone (on Windows such a
// stream ends them with \r\n).
std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

// skyrake-run in a fresh directory holding the default data with `file` replaced by `bytes`
// (or left out when remove is set). Snapshots only when the game is to go on.
GameRun run_game(const std::string& file, const Bytes* bytes, bool snaps)
{
    TempDir temp("skyrake-hostile");
    const fs::path dir = temp.path();
    fs::create_directories(dir / "data");
    for (const char* name : DATA_FILES)
        if (file != name)
            fs::copy_file(fs::path(SKYRAKE_DEFAULT_DATA) / name, dir / "data" / name);
    if (bytes)
        temp.write("data/" + file, *bytes);
    // A run that does not end by itself is ended after two minutes.
    ProcessSpec spec;
    spec.argv = {SKYRAKE_RUN, "--ticks", "5", "--seed", "1", "--data", (dir / "data").string()};
    spec.timeout_seconds = 120;
    if (snaps)
        spec.argv.insert(spec.argv.end(), {"--snap", "1", (dir / "opening.png").string(), "--snap",
                                           "2", (dir / "level.png").string()});
    spec.out = (dir / "out.txt").string();
    spec.err = (dir / "err.txt").string();
    GameRun run;
    run.status = run_process(spec);
    run.err = read_text(dir / "err.txt");
    if (snaps) {
        run.opening = read_snap((dir / "opening.png").string());
        run.level = read_snap((dir / "level.png").string());
    }
    return run;
}

const DefaultData& default_data()
{
    static DefaultData data;
    static bool read = read_default_data(SKYRAKE_DEFAULT_DATA, &data);
    (void)read;
    return data;
}

std::vector<HostileFile> table()
{
    const DefaultData& data = default_data();
    if (data.level.empty() || data.sprites.empty() || data.sheet.empty() || data.opening.empty())
        return {};
    return hostile_files(data);
}

// The runs every picture case is measured against: the default data, and each picture missing.
struct References {
    GameRun good, no_sheet, no_opening;
};
const References& references()
{
    static References refs = [] {
        References r;
        r.good = run_game("", nullptr, true);
        r.no_sheet = run_game("SR.PCX", nullptr, true);
        r.no_opening = run_game("SR1.PCX", nullptr, true);
        return r;
    }();
    return refs;
}

std::string sanitizer_report(const std::string& err)
{
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        if (err.find(mark) != std::string::npos)
            return err;
    return "";
}

std::vector<HostileFile> picture_table()
{
    std::vector<HostileFile> pictures;
    for (HostileFile& c : table())
        if (c.outcome != Outcome::loads && c.outcome != Outcome::fatal)
            pictures.push_back(std::move(c));
    return pictures;
}

class Hostile : public ::testing::TestWithParam<HostileFile> {};
class HostilePicture : public ::testing::TestWithParam<HostileFile> {};

TEST(HostileTable, DefaultDataAndReferenceRunsAreSound)
{
    const DefaultData& data = default_data();
    ASSERT_FALSE(data.level.empty() || data.sprites.empty() || data.sheet.empty() ||
                 data.opening.empty())
        << "the default data in " << SKYRAKE_DEFAULT_DATA << " cannot be read";
    const References& r = references();
    for (const GameRun* run : {&r.good, &r.no_sheet, &r.no_opening}) {
        EXPECT_EQ(run->status, 0) << run->err;
        EXPECT_TRUE(run->opening.read && run->level.read) << "a reference run made no snapshots";
    }
    // The references tell the cases apart: each missing picture changes what is shown.
    EXPECT_NE(r.good.opening.indices, r.no_opening.opening.indices);
    EXPECT_NE(r.good.level.indices, r.no_sheet.level.indices);
}

TEST_P(Hostile, GameEndsClearlyOrGoesOn)
{
    const HostileFile& c = GetParam();
    const bool picture = c.outcome != Outcome::loads && c.outcome != Outcome::fatal;
    GameRun run = run_game(c.file, &c.bytes, picture);
    ASSERT_NE(run.status, -1) << c.file << " " << c.name << ": the game hung or crashed";
    ASSERT_EQ(sanitizer_report(run.err), "") << c.file << " " << c.name << ": a sanitizer spoke";

    if (c.outcome == Outcome::fatal) {
        EXPECT_EQ(run.status, 1) << c.name << ": a damaged " << c.file << " must end with status 1";
        std::string first_line = run.err.substr(0, run.err.find('\n'));
        EXPECT_EQ(first_line, "SkyRake: " + c.message) << c.name;
        return;
    }
    ASSERT_EQ(run.status, 0) << c.name << ": the game did not go on: " << run.err;
    EXPECT_EQ(run.err, "") << c.name;
    if (!picture)
        return;

    const References& refs = references();
    const bool opening = c.file == "SR1.PCX";
    const Snap& shown = opening ? run.opening : run.level;
    const Snap& good = opening ? refs.good.opening : refs.good.level;
    const Snap& missing = opening ? refs.no_opening.opening : refs.no_sheet.level;
    ASSERT_TRUE(shown.read) << c.name << ": no snapshot of the picture";
    // The system's colours stay whatever a picture holds.
    EXPECT_TRUE(static_colours_equal(run.level, refs.good.level))
        << c.name << ": palette entries 0..9 or 246..255 changed";

    // A picture that shows gives its colours, unless it has no palette block: then the colours
    // are those a missing picture leaves. (The default pictures share one palette, so for
    // SR1.PCX, and for a spoiled marker before SR.PCX's real colours, either is the same.)
    if (c.outcome == Outcome::same || c.outcome == Outcome::partial) {
        if (c.no_palette) {
            EXPECT_EQ(shown.colours, missing.colours)
                << c.name << ": colours taken from a file without a palette";
        } else {
            EXPECT_EQ(shown.colours, good.colours)
                << c.name << ": the picture's colours are not in force";
        }
    }

    switch (c.outcome) {
    case Outcome::dropped:
        EXPECT_EQ(shown.indices, missing.indices) << c.name << ": not passed over like a missing picture";
        EXPECT_EQ(shown.colours, missing.colours) << c.name << ": its palette was taken";
        break;
    case Outcome::same:
        EXPECT_EQ(shown.indices, good.indices) << c.name << ": it does not show as the default";
        break;
    case Outcome::partial:
        if (opening) {
            // Whole lines of the picture, at most one line begun, then nothing but what a
            // missing picture leaves.
            int y = 0;
            while (y < shown.height && same_row(shown, good, y))
                ++y;
            EXPECT_GT(y, 0) << c.name << ": not even the first line shows";
            EXPECT_LT(y, shown.height) << c.name << ": the whole picture shows";
            for (int r = y + 1; r < shown.height; ++r)
                if (!same_row(shown, missing, r)) {
                    ADD_FAILURE() << c.name << ": line " << r << " shows pixels the data never gave";
                    break;
                }
        }
        break;
    default:
        break;
    }
}

// Straight into the decoder: an area filled with 0xFF shows which pixels it wrote.
TEST_P(HostilePicture, DecoderWritesOnlyWhatItDecodes)
{
    const HostileFile& c = GetParam();
    constexpr int32_t W = 352, H = 247;     // the tile sheet's place in the surface
    std::vector<uint8_t> area(size_t(W) * H, 0xFF);
    PcxTarget target{area.data(), W, W, H, 0, 0};
    PcxInfo info;
    PcxStatus status = pcx_decode(c.bytes.data(), c.bytes.size(), &target, &info);

    const Bytes& base = c.file == "SR1.PCX" ? default_data().opening : default_data().sheet;
    std::vector<uint8_t> good(size_t(W) * H, 0xFF);
    PcxTarget good_target{good.data(), W, W, H, 0, 0};
    ASSERT_EQ(pcx_decode(base.data(), base.size(), &good_target, nullptr), PcxStatus::ok);

    // A picture that shows has a palette exactly when its block is where it belongs.
    if (c.outcome == Outcome::same || c.outcome == Outcome::partial) {
        EXPECT_EQ(info.has_palette, !c.no_palette) << c.name;
        if (info.has_palette) {
            EXPECT_EQ(std::memcmp(info.palette, c.bytes.data() + c.bytes.size() - 768, 768), 0)
                << c.name << ": the palette is not the block's";
        }
    }

    switch (c.outcome) {
    case Outcome::dropped:
        EXPECT_FALSE(info.has_palette) << c.name << ": a picture passed over gave colours";
        EXPECT_EQ(area, std::vector<uint8_t>(area.size(), 0xFF)) << c.name << ": a refused picture wrote";
        break;
    case Outcome::same: {
        // The default picture's place; a wider picture may add columns beside it.
        PcxInfo base_info;
        ASSERT_EQ(pcx_inspect(base.data(), base.size(), &base_info), PcxStatus::ok);
        for (int32_t y = 0; y < std::min(base_info.height, H); ++y)
            ASSERT_EQ(std::memcmp(&area[size_t(y) * W], &good[size_t(y) * W],
                                  size_t(std::min(base_info.width, W))), 0)
                << c.name << ": line " << y << " differs from the default picture";
        break;
    }
    case Outcome::partial: {
        ASSERT_TRUE(status == PcxStatus::short_data || status == PcxStatus::ok) << c.name;
        ASSERT_LT(info.lines_done, H) << c.name;
        for (int32_t y = 0; y < info.lines_done; ++y)
            ASSERT_EQ(std::memcmp(&area[size_t(y) * W], &good[size_t(y) * W], W), 0)
                << c.name << ": decoded line " << y << " differs from the picture";
        for (int32_t y = info.lines_done + 1; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                ASSERT_EQ(area[size_t(y) * W + size_t(x)], 0xFF)
                    << c.name << ": pixel (" << x << ", " << y << ") past the decoded lines written";
        break;
    }
    default:
        break;
    }
}

std::string case_name(const ::testing::TestParamInfo<HostileFile>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Files, Hostile, ::testing::ValuesIn(table()), case_name);
INSTANTIATE_TEST_SUITE_P(Pictures, HostilePicture, ::testing::ValuesIn(picture_table()),
                         case_name);

} // namespace

// gtest names a case by what it shows, not by its bytes.
void PrintTo(const HostileFile& c, std::ostream* os)
{
    *os << c.file << " " << c.name;
}
