// data_test.cpp -- the default data: generated, loaded by the game's own readers, checked
//
// The generator runs once into a fresh directory; the game's loaders read the files from there
// as they do at start-up. The checks are what the game relies on: counts, slots and anchors,
// sizes that keep every image inside the page where the game draws it, the loop's seam, and
// pictures that other decoders read the same way.
#include "game/level/level.h"
#include "platform/core/pcx.h"
#include "platform/platform.h"
#include "game/sprites/sprites.h"
#include "tests/common/process.h"
#include "tests/common/temp_dir.h"
#include "tools/mkdata/formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const data_files[] = {"SR.LEV", "SR.BMP", "SR.PCX", "SR1.PCX"};

std::vector<uint8_t> read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

bool run_generator(const std::string& dir)
{
    TempDir io("skyrake-mkdata-io");
    ProcessSpec spec;
    spec.argv = {SKYRAKE_MKDATA, dir};
    spec.out = io.file("out");
    return run_process(spec) == 0;
}

// A program on the PATH, or "" when there is none.
std::string find_program(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "";
    size_t start = 0;
    while (start <= all.size()) {
        const size_t end = all.find(':', start);
        const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

// What a program writes to standard output (its standard error is set aside).
std::vector<uint8_t> program_output(const std::vector<std::string>& argv)
{
    TempDir io("skyrake-decode-io");
    ProcessSpec spec;
    spec.argv = argv;
    spec.out = io.file("out");
    spec.err = io.file("err");
    run_process(spec);
    const std::string out = read_whole_file(spec.out);
    return std::vector<uint8_t>(out.begin(), out.end());
}

// The box test of the tile painter: an actor whose sprite box (one pixel wider and taller than
// the image) leaves the page of 22 x 15 tiles is not drawn at all.
bool drawn(const SpriteInfo* s, int x, int y, int cam_col, int cam_row)
{
    const int left = x + s->x_offset, bottom = y + s->y_offset;
    const int c0 = left / 16 - cam_col, c1 = (left + s->width) / 16 - cam_col;
    const int r0 = (bottom - s->height) / 16 - cam_row, r1 = bottom / 16 - cam_row;
    return c0 >= 0 && c1 <= 21 && r0 >= 0 && r1 <= 14;
}

// Pixel (column, row from the top) of a loaded sprite; 0 outside it.
uint8_t pixel(const SpriteInfo* s, int col, int row)
{
    if (col < 0 || row < 0 || col >= s->width || row >= s->height) return 0;
    return s->pixels[size_t(s->height - 1 - row) * size_t(s->width) + size_t(col)];
}

// Whether the image shows something within `reach` pixels of (col, row).
bool opaque_near(const SpriteInfo* s, int col, int row, int reach)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (pixel(s, col + dx, row + dy)) return true;
    return false;
}

int opaque_count(const SpriteInfo* s)
{
    int n = 0;
    for (int i = 0; i < s->width * s->height; ++i) n += s->pixels[i] != 0;
    return n;
}

class GeneratedData : public ::testing::Test {
protected:
    static inline TempDir* temp = nullptr;
    static inline std::string dir;
    static inline char old_dir[4096] = {};
    static inline int16_t file_cols = 0;
    static inline std::vector<uint8_t> surface_copy;   // after both pictures were displayed
    static inline PALETTEENTRY colours[256] = {};
    static inline bool ready = false;

    static void SetUpTestSuite()
    {
        temp = new TempDir("skyrake-data");
        dir = temp->path();
        ASSERT_TRUE(run_generator(dir))
            << "skyrake-mkdata (" << SKYRAKE_MKDATA << ") did not write the data into " << dir;
        ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        const std::vector<uint8_t> lev = read_file("SR.LEV");
        ASSERT_GE(lev.size(), 4u);
        file_cols = int16_t(lev[0] | (lev[1] << 8));
        load_level();
        load_sprites();
        // the pictures, as the game's set-up displays them
        const HPALETTE palette = kit_default_palette();
        kit_realize_palette(palette);
        kit_surface_init();
        const int16_t surface = kit_surface_alloc(352, 727);
        ASSERT_GE(surface, 0);
        kit_surface_open(surface);
        kit_surface_colours();
        kit_move(0, 0);
        ASSERT_EQ(kit_pcx_display("SR1.PCX", 10), 0);
        kit_move(0, 480);
        ASSERT_EQ(kit_pcx_display("SR.PCX", 10), 0);
        const uint8_t* px = kit_surface_pixels(surface);
        ASSERT_NE(px, nullptr);
        surface_copy.assign(px, px + 352 * 727);
        const PALETTEENTRY* entries = kit_palette_entries(palette);
        ASSERT_NE(entries, nullptr);
        std::copy(entries, entries + 256, colours);
        kit_surface_close();
        kit_surface_free(surface);
        kit_surface_finish();
        DeleteObject(palette);
        ready = true;
    }

    static void TearDownTestSuite()
    {
        if (old_dir[0] && chdir(old_dir) != 0) std::perror("chdir");
        delete temp;
        temp = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(ready) << "the generated data could not be set up"; }

    static uint8_t surface_at(int x, int y) { return surface_copy[size_t(y) * 352 + size_t(x)]; }
    static uint8_t tile_at(int c, int r) { return level_map[size_t(c) * 60 + size_t(r)]; }
    static bool tile_drawn(int t)
    {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (surface_at((t % 20) * 16 + x, 480 + (t / 20) * 16 + y) != 0) return true;
        return false;
    }
};

// ---------------------------------------------------------------------------------------------
// The level

TEST_F(GeneratedData, LevelSizeIsWithinTheLimitsOfTheStoreAndTheCamera)
{
    EXPECT_EQ(file_cols % 2, 0) << "an odd last column would be dropped by the loader";
    EXPECT_GE(file_cols, 76);
    EXPECT_LE(file_cols, 258);
    EXPECT_EQ(level_cols, file_cols + 22);
    EXPECT_GE(level_rows, 20) << "the start view shows rows 5 to 19";
    EXPECT_LE(level_rows, 60);
    EXPECT_EQ(level_max_y, level_rows * 16 - 1);
}

TEST_F(GeneratedData, EveryTileTheLevelUsesIsDrawnAndNoneIsTheScoreStrip)
{
    std::vector<bool> used(256, false);
    for (int c = 0; c < level_cols; ++c)
        for (int r = 0; r < level_rows; ++r) used[tile_at(c, r)] = true;
    for (int t = 0; t < 256; ++t) {
        if (!used[size_t(t)]) continue;
        EXPECT_FALSE(t >= 240 && t <= 243) << "tile " << t << " is overwritten by the score";
        EXPECT_TRUE(tile_drawn(t)) << "tile " << t << " is used but blank in the sheet";
    }
}

TEST_F(GeneratedData, TheLoopSeamJoinsLikeColumn53IntoColumn54)
{
    const int last = file_cols - 1, copy_of_54 = file_cols;
    for (int r = 0; r < level_rows; ++r) {
        EXPECT_EQ(tile_at(copy_of_54, r), tile_at(54, r)) << "row " << r;
        EXPECT_EQ(tile_at(last, r), tile_at(53, r))
            << "row " << r << ": the pair at the seam differs from the pair at columns 53, 54";
    }
}

TEST_F(GeneratedData, StartViewAndWholeHeightAreScenery)
{
    // the start view (rows 5..19 from column 0) and every row band use a variety of tiles,
    // not one repeated fill
    const auto distinct = [](int c0, int c1, int r0, int r1) {
        std::vector<bool> seen(256, false);
        int n = 0;
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r)
                if (!seen[tile_at(c, r)]) { seen[tile_at(c, r)] = true; ++n; }
        return n;
    };
    EXPECT_GE(distinct(0, 21, 5, 19), 30);
    for (int r = 0; r + 5 <= level_rows; r += 5)
        EXPECT_GE(distinct(0, level_cols - 1, r, r + 4), 8) << "rows " << r << ".." << r + 4;
}

TEST_F(GeneratedData, TheScoreReadsWhiteOnTheStartViewSky)
{
    // the label covers view columns 8..67 and rows 6..10; the start view begins at world y 96
    const auto lum = [](const PALETTEENTRY& e) {
        return 0.2126 * e.red / 255.0 + 0.7152 * e.green / 255.0 + 0.0722 * e.blue / 255.0;
    };
    for (int wy = 102; wy <= 106; ++wy)
        for (int wx = 8; wx <= 67; ++wx) {
            const uint8_t t = tile_at(wx / 16, wy / 16);
            const uint8_t v = surface_at((t % 20) * 16 + wx % 16, 480 + (t / 20) * 16 + wy % 16);
            const double contrast = (1.05) / (lum(colours[v]) + 0.05);
            EXPECT_GE(contrast, 3.0) << "at world " << wx << ", " << wy;
        }
}

// ---------------------------------------------------------------------------------------------
// The sprites

TEST_F(GeneratedData, SpritesFillTheSlotsTheGameReads)
{
    EXPECT_GE(nsprites, MIN_SPRITES);
    EXPECT_LE(nsprites, MAX_SPRITES);
    const int pose_slots[SHIP_POSES] = {0, 9, 1, 10, 3, 11, 2, 12};
    for (int k = 0; k < SHIP_POSES; ++k) {
        ASSERT_NE(ship_pose[k], nullptr);
        EXPECT_EQ(ship_pose[k], sprite_table[pose_slots[k]]) << "pose " << k;
    }
    for (int i = 0; i < BLAST_FRAMES; ++i) ASSERT_EQ(blast_frames[i], sprite_table[14 + i]);
    for (int s = 0; s < nsprites; ++s) {
        ASSERT_NE(sprite_table[s], nullptr);
        EXPECT_GT(opaque_count(sprite_table[s]), 0) << "slot " << s << " is empty";
    }
}

TEST_F(GeneratedData, ShipPosesShareTheRollAxisAndFitTheFlightRange)
{
    const int centre_of_2 = ship_pose[2]->height / 2;
    for (int k = 0; k < SHIP_POSES; ++k) {
        const SpriteInfo* s = ship_pose[k];
        SCOPED_TRACE("pose " + std::to_string(k));
        EXPECT_EQ(s->x_offset, 0);
        EXPECT_EQ(s->y_offset, s->height / 2 - centre_of_2);
        EXPECT_LE(s->y_offset, 3) << "the ship's y goes down to level_max_y - 3";
        EXPECT_LE(s->height - s->y_offset, 32) << "the ship's y goes up to 32";
        EXPECT_GE(s->width, 39) << "shots start at x + 38";
        // The ship is at most 262 pixels into the view (the right key adds 7 a tick only up to
        // page column 16) and the view starts up to 32 pixels into the page: page x 294. Step
        // 9 of the flight keeps it from falling behind page x 0.
        const int rows_bottom = level_rows - 15;
        for (int px : {0, 294}) {
            EXPECT_TRUE(drawn(s, 10 * 16 + px, 32, 10, 0)) << "top, page x " << px;
            EXPECT_TRUE(drawn(s, 10 * 16 + px, level_max_y - 3, 10, rows_bottom))
                << "bottom, page x " << px;
        }
    }
    EXPECT_EQ(ship_pose[0]->height, ship_pose[4]->height);
    EXPECT_EQ(ship_pose[2]->height, ship_pose[6]->height);
    EXPECT_GT(ship_pose[2]->height, ship_pose[1]->height);
    EXPECT_GT(ship_pose[1]->height, ship_pose[0]->height);
}

TEST_F(GeneratedData, ShipGunsSitWhereItsShotsStart)
{
    struct Case {
        int pose;
        std::vector<int> offsets;     // subtracted from y + y_offset
    } cases[] = {
        {0, {2}}, {4, {12}}, {2, {2, 26}}, {6, {2, 26}},
        {1, {2, 20}}, {3, {2, 20}}, {5, {2, 20}}, {7, {2, 20}},
    };
    for (const Case& c : cases) {
        const SpriteInfo* s = ship_pose[c.pose];
        for (int off : c.offsets) {
            // the shot's row in image rows from the top: bottom row is height - 1
            const int row = s->height - 1 - off;
            EXPECT_GE(row, 0) << "pose " << c.pose << " offset " << off;
            EXPECT_TRUE(opaque_near(s, 36, row, 2)) << "no gun at pose " << c.pose << " offset " << off;
        }
    }
}

TEST_F(GeneratedData, ShotsFitThePageWhereTheyFly)
{
    const SpriteInfo* shot = sprite_table[SHOT_SPRITE];
    // made at the ship's page x + 38 (at most 332) and drawn until it passes page x 336
    for (int px : {38, 332, 336})
        EXPECT_TRUE(drawn(shot, 10 * 16 + px, 100, 10, 0)) << "page x " << px;
    // the highest shot: pose 2's upper gun with the ship at the top of its range
    EXPECT_TRUE(drawn(shot, 10 * 16 + 40, 32 + ship_pose[2]->y_offset - 26, 10, 0));
    EXPECT_TRUE(drawn(shot, 10 * 16 + 40, level_max_y - 3 + ship_pose[0]->y_offset - 2, 10,
                      level_rows - 15));
}

TEST_F(GeneratedData, EnemiesAndTheirShotsFitTheirFirstTicks)
{
    // An enemy starts at page x 280 and its first move brings it to 287; it gains 7 a tick on
    // the page until the view's next page shift, which comes within four ticks: page x 287,
    // 294, 301. It starts at the page's bottom row or with its top at the page's top.
    struct Kind {
        int slot, shot_slot, shot_dx, shot_dy;
    } kinds[] = {{ENEMY_A_SPRITE, ENEMY_A_SHOT_SPRITE, 0, -22}, {ENEMY_B_SPRITE, ENEMY_B_SHOT_SPRITE, 26, -2}};
    const int cam_col = 30, cam_row = 3;
    for (const Kind& k : kinds) {
        const SpriteInfo* e = sprite_table[k.slot];
        const SpriteInfo* shot = sprite_table[k.shot_slot];
        SCOPED_TRACE("enemy slot " + std::to_string(k.slot));
        EXPECT_LE(e->width, 64);
        for (int px : {287, 294, 301})
            for (int py : {239, int(e->height)}) {
                const int x = cam_col * 16 + px, y = cam_row * 16 + py;
                EXPECT_TRUE(drawn(e, x, y, cam_col, cam_row)) << px << ", " << py;
                EXPECT_TRUE(drawn(shot, x + k.shot_dx, y + k.shot_dy, cam_col, cam_row))
                    << "its shot at " << px << ", " << py;
                // the blast: frames 0..3 stick to the enemy at (x + 16, y - 4)
                for (int f = 0; f <= 3; ++f)
                    EXPECT_TRUE(drawn(blast_frames[f], x + 16, y - 4, cam_col, cam_row))
                        << "blast frame " << f << " at " << px << ", " << py;
            }
    }
}

TEST_F(GeneratedData, EnemyGunsSitWhereTheirShotsStart)
{
    const SpriteInfo* a = sprite_table[ENEMY_A_SPRITE];
    const SpriteInfo* b = sprite_table[ENEMY_B_SPRITE];
    // kind A fires from (x, y - 22): its cannon's mouth is at its left edge
    EXPECT_TRUE(opaque_near(a, 0, a->height - 1 - 22, 1));
    // kind B fires from (x + 26, y - 2): its turret is under its belly
    EXPECT_TRUE(opaque_near(b, 27, b->height - 1 - 3, 1));
    // and the two kinds are told apart by their colours: they share almost none
    const auto colours_of = [](const SpriteInfo* s) {
        std::set<uint8_t> used;
        for (int i = 0; i < s->width * s->height; ++i)
            if (s->pixels[i]) used.insert(s->pixels[i]);
        return used;
    };
    const std::set<uint8_t> ca = colours_of(a), cb = colours_of(b);
    int shared = 0;
    for (uint8_t v : ca) shared += int(cb.count(v));
    EXPECT_LT(shared * 5, int(std::min(ca.size(), cb.size())));
}

TEST_F(GeneratedData, BlastFramesGrowThenFade)
{
    EXPECT_EQ(blast_frames[0]->x_offset, 0);
    EXPECT_EQ(blast_frames[0]->y_offset, 0);
    // light: the sum of the frame's pixel brightness; mean: light per drawn pixel
    const auto light = [](const SpriteInfo* s, bool mean) {
        double sum = 0;
        int n = 0;
        for (int i = 0; i < s->width * s->height; ++i)
            if (s->pixels[i]) {
                const PALETTEENTRY& e = colours[s->pixels[i]];
                sum += e.red + e.green + e.blue;
                ++n;
            }
        return mean ? (n ? sum / n : 0.0) : sum;
    };
    for (int i = 1; i < BLAST_FRAMES; ++i) {
        const SpriteInfo* f = blast_frames[i];
        // centred on the top-right corner of frame 0's area
        EXPECT_EQ(f->x_offset, blast_frames[0]->width - f->width / 2) << "frame " << i;
        EXPECT_EQ(f->y_offset, f->height / 2 - blast_frames[0]->height) << "frame " << i;
        if (i > 1) {
            EXPECT_GE(f->width, blast_frames[i - 1]->width) << "frame " << i;
            EXPECT_GE(f->height, blast_frames[i - 1]->height) << "frame " << i;
        }
    }
    for (int i = 2; i <= 6; ++i)
        EXPECT_GT(opaque_count(blast_frames[i]), opaque_count(blast_frames[i - 1])) << "frame " << i;
    for (int i = 7; i < BLAST_FRAMES; ++i)
        EXPECT_LT(light(blast_frames[i], false), light(blast_frames[i - 1], false)) << "frame " << i;
    EXPECT_LT(light(blast_frames[10], true), light(blast_frames[3], true) * 0.6)
        << "the last frame is smoke, far darker than the fire";
}

// ---------------------------------------------------------------------------------------------
// The pictures

struct PictureFile {
    const char* name;
    int width, height;
    int surface_top;     // where the game displays it
};
const PictureFile pictures[] = {{"SR1.PCX", 320, 200, 0}, {"SR.PCX", 320, 208, 480}};

TEST_F(GeneratedData, PicturesAreEightBitVersion5WithThePaletteBlock)
{
    for (const PictureFile& p : pictures) {
        const std::vector<uint8_t> f = read_file(p.name);
        ASSERT_GT(f.size(), 128u + 769u) << p.name;
        EXPECT_EQ(f[0], 10);
        EXPECT_EQ(f[1], 5);
        EXPECT_EQ(f[2], 1);
        EXPECT_EQ(f[3], 8);
        EXPECT_EQ(f[65], 1) << "one plane";
        EXPECT_EQ(f[f.size() - 769], 12) << "the 256-colour block's marker";
        PcxInfo info;
        EXPECT_EQ(pcx_inspect(f.data(), f.size(), &info), PcxStatus::ok) << p.name;
        EXPECT_EQ(info.width, p.width) << p.name;
        EXPECT_EQ(info.height, p.height) << p.name;
        EXPECT_LE(p.surface_top + info.height, 727) << p.name;
        // the game takes entries 10..245 of the block
        for (int e = 10; e <= 245; ++e) {
            EXPECT_EQ(colours[e].red, f[f.size() - 768 + size_t(e) * 3]) << "entry " << e;
            EXPECT_EQ(colours[e].green, f[f.size() - 767 + size_t(e) * 3]) << "entry " << e;
            EXPECT_EQ(colours[e].blue, f[f.size() - 766 + size_t(e) * 3]) << "entry " << e;
        }
    }
}

// What an independent decoder makes of a picture, as RGB rows; empty when it fails.
std::vector<uint8_t> decode_elsewhere(const std::string& program, const char* file, bool ppm)
{
    if (!ppm) return program_output({program, file, "rgb:-"});
    std::vector<uint8_t> out = program_output({program, file});
    // P6 <w> <h> <max>\n then the pixels
    int fields = 0;
    size_t i = 0;
    while (i < out.size() && fields < 4) {
        while (i < out.size() && std::isspace(out[i])) ++i;
        while (i < out.size() && !std::isspace(out[i])) ++i;
        ++fields;
    }
    if (fields < 4 || i >= out.size()) return {};
    return std::vector<uint8_t>(out.begin() + long(i) + 1, out.end());
}

TEST_F(GeneratedData, PicturesDecodeTheSameInTheGameAndInOtherTools)
{
    struct Tool {
        const char* program;
        const char* package;
        bool ppm;
    } tools[] = {{"convert", "imagemagick", false}, {"pcxtoppm", "netpbm", true}};
    for (const Tool& tool : tools) {
        const std::string program = find_program(tool.program);
        if (program.empty()) {
            ADD_FAILURE() << tool.program << " is not on the PATH: install the Debian package "
                          << tool.package << " (scripts/deps.sh test)";
            continue;
        }
        for (const PictureFile& p : pictures) {
            SCOPED_TRACE(std::string(tool.program) + " " + p.name);
            const std::vector<uint8_t> rgb = decode_elsewhere(program, p.name, tool.ppm);
            const std::vector<uint8_t> f = read_file(p.name);
            ASSERT_EQ(rgb.size(), size_t(p.width) * size_t(p.height) * 3);
            const uint8_t* block = f.data() + f.size() - 768;
            int mismatches = 0;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    const uint8_t v = surface_at(x, p.surface_top + y);
                    const uint8_t* c = &rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3];
                    // the game's colours for the art, the file's for the system colours
                    const uint8_t want[3] = {
                        v >= 10 && v <= 245 ? colours[v].red : block[v * 3],
                        v >= 10 && v <= 245 ? colours[v].green : block[v * 3 + 1],
                        v >= 10 && v <= 245 ? colours[v].blue : block[v * 3 + 2]};
                    if (c[0] != want[0] || c[1] != want[1] || c[2] != want[2]) ++mismatches;
                }
            EXPECT_EQ(mismatches, 0);
        }
    }
}

TEST_F(GeneratedData, PaletteEntriesAreDistinctSoColoursNameTheirIndex)
{
    const std::vector<uint8_t> f = read_file("SR.PCX");
    ASSERT_GT(f.size(), 769u);
    const uint8_t* block = f.data() + f.size() - 768;
    for (int a = 0; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b)
            EXPECT_FALSE(block[a * 3] == block[b * 3] && block[a * 3 + 1] == block[b * 3 + 1] &&
                         block[a * 3 + 2] == block[b * 3 + 2])
                << "entries " << a << " and " << b;
    EXPECT_EQ(block[0] + block[1] + block[2], 0) << "entry 0 is black";
    EXPECT_EQ(block[255 * 3] + block[255 * 3 + 1] + block[255 * 3 + 2], 3 * 255) << "255 is white";
}

TEST_F(GeneratedData, TwoRunsWriteTheSameBytes)
{
    TempDir again("skyrake-data-again");
    ASSERT_TRUE(run_generator(again.path()));
    for (const char* name : data_files) {
        const std::vector<uint8_t> first = read_file(dir + "/" + name);
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_TRUE(first == read_file(again.file(name))) << name << " differs between runs";
    }
}

// ---------------------------------------------------------------------------------------------
// The PCX writer on its own: runs longer than a count byte holds and values that look like
// count bytes must come back unchanged.

TEST(PcxWriter, RunsAndCountLikeBytesDecodeUnchanged)
{
    Image img(130, 3);
    for (int x = 0; x < 130; ++x) {
        img.at(x, 0) = 0xC7;                                   // one run of 130: 63 + 63 + 4
        img.at(x, 1) = static_cast<uint8_t>(x % 2 ? 0xC0 : 0xFF); // single count-like values
        img.at(x, 2) = static_cast<uint8_t>(x < 64 ? 5 : x);   // a run of 64, then singles
    }
    Palette pal{};
    for (int i = 0; i < 256; ++i) pal.colours[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
    const std::vector<uint8_t> f = encode_pcx(img, pal);
    std::vector<uint8_t> out(130 * 3, 0);
    PcxTarget target{out.data(), 130, 130, 3, 0, 0};
    PcxInfo info;
    ASSERT_EQ(pcx_decode(f.data(), f.size(), &target, &info), PcxStatus::ok);
    EXPECT_EQ(out, img.pixels);
    EXPECT_EQ(info.palette[200 * 3 + 1], 55);
    EXPECT_THROW(encode_pcx(Image(3, 2), pal), std::exception) << "odd widths need padding";
}

} // namespace
