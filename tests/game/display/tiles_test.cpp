// tiles_test.cpp -- put_tile, the box test of draw_actor, sprite drawing, repair and grid shifts
#include "game/display/tiles.h"

#include "game/actors/actor.h"
#include "game/display/surface.h"
#include "game/level/camera.h"
#include "game/level/level.h"
#include "game/sprites/sprites.h"
#include "tests/common/world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Column times 15 plus row follows the order in which a page's cells are numbered, and the cast
// wraps at 256. Level cell (4, 3) gives 63 and (25, 17) gives 392 - 256 = 136.
uint8_t level_tile(int16_t col, int16_t row)
{
    return static_cast<uint8_t>(col * 15 + row);   // distinct over any page
}

// The grids are stored column by column, 15 rows each, so cell (2, 7) is entry 37 of its grid.
// back_grid is read on every call, so the reference belongs to whichever grid is the back one at
// that moment.
uint8_t& back_cell(int16_t c, int16_t r) { return dirty_grid[back_grid * GRID_CELLS + c * 15 + r]; }
uint8_t& front_cell(int16_t c, int16_t r) { return dirty_grid[front_grid * GRID_CELLS + c * 15 + r]; }

// top is the surface row where a page starts, and x and y count from that page's top-left corner.
// Nothing is range-checked: a negative x lands in the row above, so callers test the coordinates
// first.
uint8_t page_pixel(int16_t top, int32_t x, int32_t y)
{
    return world_pixels()[(top + y) * SURFACE_WIDTH + x];
}

class TilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first so that no camera, page or grid state from an earlier test reaches
        // the level built next.
        world_reset();
        world_make_level(100, 30, level_tile);
    }
};

TEST_F(TilesTest, PutTilePaintsTheCamerasTileIntoTheBackPage)
{
    cam_col = 4;
    cam_row = 3;
    // Copied before painting, because put_tile may write to the back page only and the front page
    // is compared with this copy afterwards.
    std::vector<uint8_t> front_before = world_page(front_top);
    // The two opposite corners of the page and one cell inside it. With the camera at (4, 3), cell
    // (21, 14) shows level cell (25, 17).
    struct { int16_t col, row; } cells[] = {{0, 0}, {21, 14}, {5, 9}};
    for (const auto& k : cells) {
        put_tile(k.col, k.row);
        uint8_t t = level_tile(static_cast<int16_t>(4 + k.col), static_cast<int16_t>(3 + k.row));
        for (int16_t y = 0; y < 16; ++y)
            for (int16_t x = 0; x < 16; ++x)
                ASSERT_EQ(page_pixel(back_top, k.col * 16 + x, k.row * 16 + y), world_sheet_pixel(t, x, y))
                    << "cell " << k.col << "," << k.row << " pixel " << x << "," << y;
    }
    EXPECT_EQ(world_page(front_top), front_before);
    // Next to a painted tile the page is untouched (still colour 0).
    EXPECT_EQ(page_pixel(back_top, 16, 0), 0);
}

TEST_F(TilesTest, TilesOfTheSheetsLastRowComeFromTheirPlace)
{
    // Entry 0 is the level's top-left cell, which page cell (0, 0) shows here. The sheet holds 20
    // tiles to a row: 255 = 12 * 20 + 15. Checking the first and last pixel of the tile catches a
    // wrong start as well as a wrong row stride.
    level_map[0] = 255;                         // sheet column 15, sheet row 12
    put_tile(0, 0);
    EXPECT_EQ(page_pixel(back_top, 0, 0), world_sheet_pixel(255, 0, 0));
    EXPECT_EQ(page_pixel(back_top, 15, 15), world_sheet_pixel(255, 15, 15));
}

// The box test: which cells a sprite marks, or that it is not drawn at all.
struct BoxCase {
    const char* name;
    int16_t cam_col, cam_row;
    int16_t x, y;                 // the actor; the sprite has no offsets, so left and bottom
    int16_t width, height;
    bool drawn;
    int16_t c0, c1, r0, r1;       // marked cells when drawn
};
// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const BoxCase& k, std::ostream* os) { *os << k.name; }

class BoxTest : public TilesTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxTest, MarksTheCellsUnderTheBoxOrDrawsNothing)
{
    const BoxCase& k = GetParam();
    cam_col = k.cam_col;
    cam_row = k.cam_row;
    // Every pixel is 9 because colour 0 is left out when drawing. A solid image lets any corner
    // prove where it was placed. The sprite only points at this buffer, so the vector has to
    // outlive the draw_actor call.
    std::vector<uint8_t> pixels(static_cast<size_t>(k.width * k.height), 9);
    SpriteInfo sprite{pixels.data(), k.width, k.height, 0, 0};
    Actor actor{};
    actor.x = k.x;
    actor.y = k.y;
    actor.sprite = &sprite;
    std::vector<uint8_t> before = world_page(back_top);
    // The front grid is copied too, since a draw may mark cells of the back grid alone.
    std::vector<uint8_t> front_grid_before(&dirty_grid[front_grid * GRID_CELLS],
                                           &dirty_grid[front_grid * GRID_CELLS] + GRID_CELLS);

    draw_actor(&actor);

    for (int16_t c = 0; c < PAGE_COLS; ++c)
        for (int16_t r = 0; r < PAGE_ROWS; ++r) {
            // For a case that is not drawn this is false everywhere, so a rejected sprite must
            // leave no mark at all.
            bool inside = k.drawn && c >= k.c0 && c <= k.c1 && r >= k.r0 && r <= k.r1;
            ASSERT_EQ(back_cell(c, r), inside ? 1 : 0) << "cell " << c << "," << r;
        }
    EXPECT_EQ(std::vector<uint8_t>(&dirty_grid[front_grid * GRID_CELLS],
                                   &dirty_grid[front_grid * GRID_CELLS] + GRID_CELLS),
              front_grid_before);
    if (!k.drawn) {
        EXPECT_EQ(world_page(back_top), before);
        return;
    }
    // The image's bottom-left pixel, where it is on the page.
    int32_t px = k.x - k.cam_col * 16;
    // Page coordinates depend on the camera's tile position only; the fine offsets play no part in
    // drawing. y is the image's bottom row, so the top row is height - 1 above it.
    int32_t py = k.y - k.cam_row * 16;
    int32_t right = px + k.width - 1;
    int32_t top = py - k.height + 1;
    // A sprite that starts left of the page has its first columns clipped, so its left edge has no
    // pixel to read.
    if (px >= 0) {
        EXPECT_EQ(page_pixel(back_top, px, py), 9);
    }
    // The top-right corner can be off the page in two ways: x -15 with width 4 ends at column -12,
    // and y 4 with height 19 starts at row -14.
    if (right >= 0 && top >= 0) {
        EXPECT_EQ(page_pixel(back_top, right, top), 9);
    }
    // The pixel just right of the image must not be painted, although the box, one pixel wider
    // than the image, may mark the cell it lies in. The guard keeps the read from running into the
    // next surface row.
    if (px + k.width < SURFACE_WIDTH) {
        EXPECT_NE(page_pixel(back_top, px + k.width, py), 9);
    }
}

// The box spans columns x / 16 to (x + width) / 16 and rows (y - height) / 16 to y / 16, less the
// camera, so it reaches one pixel past the image at the right and top. At x 32, width 16 gives 48
// / 16 = 3 and width 15 gives 47 / 16 = 2. Division truncates toward zero, so -15 still counts as
// column 0 and -16 is the first to fall outside. A box even partly outside columns 0..21 or rows
// 0..14 drops the whole sprite.
const BoxCase box_cases[] = {
    {"sixteen_wide_at_32_reaches_column_3", 0, 0, 32, 31, 16, 16, true, 2, 3, 0, 1},
    {"fifteen_wide_at_32_stays_in_column_2", 0, 0, 32, 31, 15, 15, true, 2, 2, 1, 1},
    {"box_ending_in_column_21_is_drawn", 0, 0, 335, 100, 16, 4, true, 20, 21, 6, 6},
    {"box_reaching_column_22_is_not_drawn", 0, 0, 336, 100, 16, 4, false, 0, 0, 0, 0},
    {"bottom_in_row_14_is_drawn", 0, 0, 100, 239, 4, 16, true, 6, 6, 13, 14},
    {"bottom_in_row_15_is_not_drawn", 0, 0, 100, 240, 4, 16, false, 0, 0, 0, 0},
    {"left_at_minus_5_truncates_to_column_0", 0, 0, -5, 50, 16, 8, true, 0, 0, 2, 3},
    {"left_at_minus_15_still_truncates_to_column_0", 0, 0, -15, 50, 4, 8, true, 0, 0, 2, 3},
    {"left_at_minus_16_is_not_drawn", 0, 0, -16, 50, 20, 8, false, 0, 0, 0, 0},
    {"left_of_the_camera_is_not_drawn", 2, 0, 31, 50, 4, 8, false, 0, 0, 0, 0},
    {"left_at_the_camera_is_drawn", 2, 0, 32, 50, 4, 8, true, 0, 0, 2, 3},
    {"box_top_above_the_camera_is_not_drawn", 0, 1, 50, 31, 4, 16, false, 0, 0, 0, 0},
    {"box_top_at_the_camera_is_drawn", 0, 1, 50, 32, 4, 16, true, 3, 3, 0, 1},
    {"image_at_row_0_has_its_box_in_row_0", 0, 0, 50, 15, 4, 15, true, 3, 3, 0, 0},
    {"image_14_rows_above_row_0_is_drawn", 0, 0, 50, 4, 4, 19, true, 3, 3, 0, 0},
    {"image_15_rows_above_row_0_is_not_drawn", 0, 0, 50, 4, 4, 20, false, 0, 0, 0, 0},
};
// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Edges, BoxTest, ::testing::ValuesIn(box_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TilesTest, SpriteIsDrawnBottomRowFirstWithItsOffsetsAndColourZeroLeftOut)
{
    // 3 x 2: bottom row 1 2 3, top row 4 0 6.
    std::vector<uint8_t> pixels = {1, 2, 3, 4, 0, 6};
    // The offsets are added to the actor's position: 102 - 2 = 100 and 45 + 5 = 50.
    SpriteInfo sprite{pixels.data(), 3, 2, -2, 5};
    Actor actor{};
    actor.x = 102;
    actor.y = 45;
    actor.sprite = &sprite;
    cam_col = 2;
    cam_row = 1;
    // This has to come before the sprite. On an unpainted page the background is 0 as well, and a
    // skipped pixel could not be told from one drawn with colour 0.
    put_tile(4, 2);   // the tile under the image's top-middle pixel
    draw_actor(&actor);
    // left 100, bottom 50 in the world; on the page 68, 34.
    int16_t top = back_top;
    EXPECT_EQ(page_pixel(top, 68, 34), 1);
    EXPECT_EQ(page_pixel(top, 70, 34), 3);
    EXPECT_EQ(page_pixel(top, 68, 33), 4);
    EXPECT_EQ(page_pixel(top, 70, 33), 6);
    // Page pixel (69, 33) is pixel (5, 1) of page cell (4, 2), which shows level cell (6, 3). The
    // sprite's 0 there must let the tile through.
    EXPECT_EQ(page_pixel(top, 69, 33), world_sheet_pixel(level_tile(6, 3), 5, 1));
}

TEST_F(TilesTest, ImageAboveTheBackPageStaysOffTheOtherPage)
{
    // Back page rows 240..479: an image starting 14 rows above world row 0 passes the box test.
    // Its rows above the page are clipped, so the bottom of the front page keeps its pixels (the
    // original let them land there).
    ASSERT_EQ(back_top, 240);
    // Fills the last 40 rows of the front page with a colour the sprite does not use, so a single
    // stray pixel shows up in the loop below.
    std::memset(world_pixels() + 200 * SURFACE_WIDTH, 77, 40 * SURFACE_WIDTH);
    std::vector<uint8_t> pixels(16 * 19, 9);
    SpriteInfo sprite{pixels.data(), 16, 19, 0, 0};
    Actor actor{};
    actor.x = 40;
    actor.y = 4;            // rows -14 .. 4; the box's top is -15 / 16 = 0
    actor.sprite = &sprite;
    draw_actor(&actor);
    // The actor's left edge 40 / 16 gives column 2. The cell in row 0 must be marked although most
    // of the image lies above the page.
    EXPECT_EQ(back_cell(2, 0), 1);
    EXPECT_EQ(page_pixel(back_top, 40, 0), 9);
    EXPECT_EQ(page_pixel(back_top, 40, 4), 9);
    for (int32_t y = 200; y < 240; ++y)
        for (int32_t x = 0; x < SURFACE_WIDTH; ++x)
            ASSERT_EQ(world_pixels()[y * SURFACE_WIDTH + x], 77) << x << "," << y;
}

TEST_F(TilesTest, RestoreRepaintsOnlyMarkedTilesAndClearsTheirMarks)
{
    cam_col = 6;
    cam_row = 2;
    // A fill that stands for stale pixels: whatever still holds 0xEE after the restore was not
    // repainted.
    std::memset(world_pixels() + back_top * SURFACE_WIDTH, 0xEE, PAGE_HEIGHT * SURFACE_WIDTH);
    restore_dirty_tiles();           // a clean grid paints nothing
    EXPECT_EQ(world_page(back_top), std::vector<uint8_t>(SURFACE_WIDTH * PAGE_HEIGHT, 0xEE));

    back_cell(0, 0) = 1;
    back_cell(21, 14) = 1;
    back_cell(7, 3) = 1;
    // A mark in the front grid must neither cause a repaint of the back page nor be cleared, as it
    // belongs to the other page.
    front_cell(9, 9) = 1;
    restore_dirty_tiles();
    std::vector<uint8_t> painted = world_paint_page(6, 2);
    std::vector<uint8_t> page = world_page(back_top);
    for (int16_t c = 0; c < PAGE_COLS; ++c)
        for (int16_t r = 0; r < PAGE_ROWS; ++r) {
            bool marked = (c == 0 && r == 0) || (c == 21 && r == 14) || (c == 7 && r == 3);
            // One pixel per tile, 5 in from its left and top, is enough to tell a repainted tile
            // from the fill.
            size_t at = static_cast<size_t>((r * 16 + 5) * SURFACE_WIDTH + c * 16 + 5);
            ASSERT_EQ(page[at], marked ? painted[at] : 0xEE) << "cell " << c << "," << r;
            ASSERT_EQ(back_cell(c, r), 0);
        }
    EXPECT_EQ(front_cell(9, 9), 1);
}

TEST_F(TilesTest, RestoreErasesDrawnSprites)
{
    cam_col = 10;
    world_make_sprites({});
    // The whole page needs its background first, because the restore puts back tiles and the
    // result is compared with this painted state.
    for (int16_t c = 0; c < PAGE_COLS; ++c)
        for (int16_t r = 0; r < PAGE_ROWS; ++r)
            put_tile(c, r);
    std::vector<uint8_t> clean = world_page(back_top);
    Actor a{}, b{};
    a.x = 10 * 16 + 40;
    a.y = 60;
    a.sprite = sprite_table[5];
    b.x = 10 * 16 + 44;                // over the same tiles
    b.y = 62;
    b.sprite = sprite_table[7];
    draw_actor(&a);
    draw_actor(&b);
    // Makes sure the sprites left something to erase; otherwise the final comparison would pass
    // even if nothing had been drawn.
    ASSERT_NE(world_page(back_top), clean);
    restore_dirty_tiles();
    EXPECT_EQ(world_page(back_top), clean);
}

TEST_F(TilesTest, ClearDirtyGridClearsOnlyTheBackGrid)
{
    // dirty_grid is an array holding both grids, so sizeof covers the two of them.
    std::memset(dirty_grid, 1, sizeof dirty_grid);
    clear_dirty_grid();
    for (int16_t c = 0; c < PAGE_COLS; ++c)
        for (int16_t r = 0; r < PAGE_ROWS; ++r) {
            ASSERT_EQ(back_cell(c, r), 0);
            ASSERT_EQ(front_cell(c, r), 1);
        }
}

// One grid shift and the offset from a back cell to the front cell it is filled from.
struct ShiftCase {
    const char* name;
    void (*shift)();
    int16_t dc, dr;              // back (c, r) := front (c + dc, r + dr) where that exists
};
void PrintTo(const ShiftCase& k, std::ostream* os) { *os << k.name; }

class GridShiftTest : public TilesTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(GridShiftTest, CopiesFrontCellsAndKeepsTheRest)
{
    const ShiftCase& k = GetParam();
    for (int16_t c = 0; c < PAGE_COLS; ++c)
        for (int16_t r = 0; r < PAGE_ROWS; ++r) {
            // Values run from 1 to 250, so a copied cell can be neither 0 nor the 0xFF that stands
            // for an untouched back cell.
            front_cell(c, r) = static_cast<uint8_t>((c * 15 + r) % 250 + 1);
            back_cell(c, r) = 0xFF;
        }
    std::vector<uint8_t> front(&dirty_grid[front_grid * GRID_CELLS],
                               &dirty_grid[front_grid * GRID_CELLS] + GRID_CELLS);
    k.shift();
    for (int16_t c = 0; c < PAGE_COLS; ++c)
        for (int16_t r = 0; r < PAGE_ROWS; ++r) {
            int16_t fc = static_cast<int16_t>(c + k.dc);
            int16_t fr = static_cast<int16_t>(r + k.dr);
            // A left shift has no source for back columns 20 and 21, and a shift up or down has
            // none for row 14 or row 0. Those cells keep their value. fc needs no lower check
            // because dc is 0 or 2.
            bool written = fc < PAGE_COLS && fr >= 0 && fr < PAGE_ROWS;
            uint8_t want = written ? front[static_cast<size_t>(fc * 15 + fr)] : 0xFF;
            ASSERT_EQ(back_cell(c, r), want) << "back cell " << c << "," << r;
        }
    EXPECT_EQ(std::vector<uint8_t>(&dirty_grid[front_grid * GRID_CELLS],
                                   &dirty_grid[front_grid * GRID_CELLS] + GRID_CELLS),
              front);
}

// Horizontal shifts go by two columns and vertical ones by one row, the same steps as the
// camera's.
const ShiftCase shift_cases[] = {
    {"left", shift_grid_left, 2, 0},
    {"up", shift_grid_up, 0, 1},
    {"down", shift_grid_down, 0, -1},
    {"left_up", shift_grid_left_up, 2, 1},
    {"left_down", shift_grid_left_down, 2, -1},
};
INSTANTIATE_TEST_SUITE_P(Shifts, GridShiftTest, ::testing::ValuesIn(shift_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TilesTest, ShiftLeftMovesAMarkFromFrontColumnTwoToBackColumnZero)
{
    front_cell(1, 4) = 1;
    front_cell(2, 7) = 1;
    // Columns 20 and 21 would need front columns 22 and 23, which do not exist, so these marks
    // have to survive.
    back_cell(20, 3) = 1;
    back_cell(21, 14) = 1;
    back_cell(0, 4) = 1;
    shift_grid_left();
    EXPECT_EQ(back_cell(0, 7), 1);
    EXPECT_EQ(back_cell(0, 4), 0);       // front column 1 is gone; the old back mark too
    EXPECT_EQ(back_cell(20, 3), 1);      // columns 20 and 21 keep their marks
    EXPECT_EQ(back_cell(21, 14), 1);
    int marks = 0;
    // Summing the grid catches stray marks elsewhere: only (0, 7), (20, 3) and (21, 14) may
    // remain, each worth 1.
    for (uint8_t v : std::vector<uint8_t>(&dirty_grid[back_grid * GRID_CELLS],
                                          &dirty_grid[back_grid * GRID_CELLS] + GRID_CELLS))
        marks += v;
    EXPECT_EQ(marks, 3);
}

} // namespace
