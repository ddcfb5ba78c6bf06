// surface_test.cpp -- set-up of the surface and pictures, the page flip and the back-page sync
#include "game/display/surface.h"

#include "game/app/app.h"
#include "game/display/tiles.h"
#include "game/level/camera.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "game/support/random.h"
#include "tests/common/temp_dir.h"
#include "tests/common/world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Neighbouring pixels differ by 3 across and 7 down, and the same spot on the other page, 240 rows
// away, differs by 1680 mod 256 = 144, so a view shifted by one pixel or taken from the wrong page
// does not match.
uint8_t pattern(int32_t x, int32_t y)
{
    return static_cast<uint8_t>(x * 3 + y * 7 + 1);
}

// Takes surface rows, not page rows, and fills their full width. The 32-bit indices matter because
// 479 * 352 is far beyond 16 bits.
void fill_rows(int16_t first, int16_t count)
{
    for (int32_t y = first; y < first + count; ++y)
        for (int32_t x = 0; x < SURFACE_WIDTH; ++x)
            world_pixels()[y * SURFACE_WIDTH + x] = pattern(x, y);
}

// The presented frame is the view: 320 x 200 pixels of the surface from (x, y) on.
void expect_frame_shows(int16_t x, int16_t y)
{
    const HeadlessFrame& frame = headless_last_frame();
    // The size is asserted before any index is used, so the loop cannot run past a smaller frame.
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(frame.width, VIEW_WIDTH);
    ASSERT_EQ(frame.height, VIEW_HEIGHT);
    // ASSERT rather than EXPECT ends the comparison at the first wrong pixel instead of reporting
    // up to 64000 of them.
    for (int32_t row = 0; row < VIEW_HEIGHT; ++row)
        for (int32_t col = 0; col < VIEW_WIDTH; ++col)
            ASSERT_EQ(frame.indices[static_cast<size_t>(row * VIEW_WIDTH + col)],
                      pattern(x + col, y + row))
                << "view pixel " << col << "," << row;
}

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { world_reset(); }
};

TEST_F(SurfaceTest, FirstFlipShowsTheLowerPageAndSwapsTheGrids)
{
    // Both pages get the pattern, so one fill serves both flips below.
    fill_rows(0, 480);
    fine_x = 5;
    fine_y = 7;
    flip_pages();
    EXPECT_EQ(front_top, 240);
    EXPECT_EQ(front_bottom, 479);
    EXPECT_EQ(back_top, 0);
    EXPECT_EQ(back_bottom, 239);
    EXPECT_EQ(front_grid, 1);
    EXPECT_EQ(back_grid, 0);
    EXPECT_EQ(headless_present_count(), 1u);
    // The lower page starts at row 240, so fine_y = 7 puts the view's top at 247.
    expect_frame_shows(5, 247);

    // The view then ends at column 32 + 320 - 1 = 351 and page row 40 + 200 - 1 = 239, the last of
    // each.
    fine_x = 32;
    fine_y = 40;     // the largest offsets still show only the front page
    flip_pages();
    EXPECT_EQ(front_top, 0);
    EXPECT_EQ(front_bottom, 239);
    EXPECT_EQ(back_top, 240);
    EXPECT_EQ(back_bottom, 479);
    EXPECT_EQ(front_grid, 0);
    EXPECT_EQ(back_grid, 1);
    expect_frame_shows(32, 40);
}

// An empty client area must not hold back the swap of pages and grids.
TEST_F(SurfaceTest, FlipIntoAMinimisedWindowStillSwaps)
{
    client_w = 0;
    client_h = 0;
    flip_pages();
    EXPECT_EQ(front_top, 240);
    EXPECT_EQ(back_top, 0);
    EXPECT_EQ(front_grid, 1);
    EXPECT_EQ(back_grid, 0);
}

TEST_F(SurfaceTest, FlipStretchesTheViewOverTheClientArea)
{
    client_w = 640;
    client_h = 400;
    flip_pages();
    EXPECT_EQ(headless_last_frame().client_width, 640);
    EXPECT_EQ(headless_last_frame().client_height, 400);
}

// The parameter is the number of flips made before the sync, so the copy is tested from either
// page to the other.
class SyncTest : public SurfaceTest, public ::testing::WithParamInterface<int> {};

TEST_P(SyncTest, BackPageAndItsGridBecomeCopiesOfTheFrontOnes)
{
    for (int i = 0; i < GetParam(); ++i)
        flip_pages();
    // Only the front page gets the pattern.
    fill_rows(front_top, PAGE_HEIGHT);
    // Snapshots are taken before the sync, so a copy in the wrong direction shows up as a changed
    // front page.
    std::vector<uint8_t> front = world_page(front_top);
    // The rows from 480 on hold the tile sheet, next to the lower page; a copy running too far
    // would damage them.
    std::vector<uint8_t> sheet(world_pixels() + 480 * SURFACE_WIDTH,
                               world_pixels() + SURFACE_HEIGHT * SURFACE_WIDTH);
    // Cell 3 is marked only in front, cell 5 only in back and cell 15 in both. A sync that merged
    // marks instead of copying them would leave cell 5 set and fail.
    for (int c = 0; c < GRID_CELLS; ++c) {
        dirty_grid[front_grid * GRID_CELLS + c] = static_cast<uint8_t>(c % 3 == 0);
        dirty_grid[back_grid * GRID_CELLS + c] = static_cast<uint8_t>(c % 5 == 0);
    }
    std::vector<uint8_t> front_cells(&dirty_grid[front_grid * GRID_CELLS],
                                     &dirty_grid[front_grid * GRID_CELLS] + GRID_CELLS);

    sync_back_page();

    EXPECT_EQ(world_page(back_top), front);
    EXPECT_EQ(world_page(front_top), front);
    EXPECT_EQ(std::vector<uint8_t>(world_pixels() + 480 * SURFACE_WIDTH,
                                   world_pixels() + SURFACE_HEIGHT * SURFACE_WIDTH),
              sheet);
    EXPECT_EQ(std::vector<uint8_t>(&dirty_grid[back_grid * GRID_CELLS],
                                   &dirty_grid[back_grid * GRID_CELLS] + GRID_CELLS),
              front_cells);
    EXPECT_EQ(std::vector<uint8_t>(&dirty_grid[front_grid * GRID_CELLS],
                                   &dirty_grid[front_grid * GRID_CELLS] + GRID_CELLS),
              front_cells);
}

INSTANTIATE_TEST_SUITE_P(Pages, SyncTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "front_is_page_0" : "front_is_page_1"; });

// A version-5 8-bit PCX picture with its 256-colour block (or without, when colour is null):
// pixel (x, y) = value(x, y), colour i = colour(i).
std::vector<uint8_t> pcx_file(int16_t width, int16_t height, uint8_t (*value)(int, int),
                              PALETTEENTRY (*colour)(int))
{
    // Sizes go into single header bytes here, so width must stay at or below 254 and height at or
    // below 256.
    std::vector<uint8_t> bytes(128, 0);
    // PCX rows have an even number of bytes: width 3 gives 4 / 2 * 2 = 4, and width 4 stays 4.
    int16_t line = static_cast<int16_t>((width + 1) / 2 * 2);
    bytes[0] = 0x0A;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = 8;
    bytes[8] = static_cast<uint8_t>(width - 1);
    bytes[10] = static_cast<uint8_t>(height - 1);
    bytes[65] = 1;
    bytes[66] = static_cast<uint8_t>(line);
    bytes[68] = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < line; ++x) {
            uint8_t v = x < width ? value(x, y) : 0;
            // A byte with its two top bits set is read as a run count, so such a value needs a run
            // of one before it: 200 is stored as C1 C8.
            if (v >= 0xC0)
                bytes.push_back(0xC1);
            bytes.push_back(v);
        }
    if (colour == nullptr)
        return bytes;
    // The byte 12 announces the 768 colour bytes that end the file.
    bytes.push_back(12);
    for (int i = 0; i < 256; ++i) {
        PALETTEENTRY c = colour(i);
        bytes.insert(bytes.end(), {c.red, c.green, c.blue});
    }
    return bytes;
}

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world_reset();
        core_reset();
        headless_reset();
        // 40000 is above 0x7FFF, so the seed checks also cover the masking: 40000 - 32768 = 7232.
        headless_set_clock(40000, 60);
    }
    // Members are built in this order and destroyed in reverse, so dir must stay declared before
    // here, which uses its path.
    TempDir dir;
    InDirectory here{dir.path()};
};

TEST_F(GraphicsTest, PicturesGoToThePageAndTheSheetAndTheSheetsColoursWin)
{
    dir.write("SR1.PCX", pcx_file(4, 2, [](int x, int y) { return static_cast<uint8_t>(1 + x + 4 * y); },
                                  [](int i) { return PALETTEENTRY{static_cast<uint8_t>(i), 0, 0, 0}; }));
    dir.write("SR.PCX", pcx_file(3, 2, [](int x, int y) { return static_cast<uint8_t>(200 + x + 3 * y); },
                                 [](int i) { return PALETTEENTRY{0, static_cast<uint8_t>(i), 9, 0}; }));
    init_graphics();
    ASSERT_GE(surface, 0);
    const uint8_t* pixels = kit_surface_pixels(surface);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(kit_surface_width(surface), 352);
    EXPECT_EQ(kit_surface_height(surface), 727);
    EXPECT_EQ(pixels[0], 1);
    // Pixel (3, 1) is 1 + 3 + 4 = 8; column 4 lies just past the picture and stays 0.
    EXPECT_EQ(pixels[3 + 1 * SURFACE_WIDTH], 8);
    EXPECT_EQ(pixels[4], 0);
    EXPECT_EQ(pixels[480 * SURFACE_WIDTH], 200);
    // The sheet's pixel (2, 1) is 200 + 2 + 3 = 205 and lands on surface row 480 + 1.
    EXPECT_EQ(pixels[2 + 481 * SURFACE_WIDTH], 205);
    EXPECT_EQ(pixels[479 * SURFACE_WIDTH], 0);
    const PALETTEENTRY* colours = kit_palette_entries(palette);
    ASSERT_NE(colours, nullptr);
    // Windows keeps ten static colours at each end of the palette, so only entries 10 to 245 are
    // compared. Green i with blue 9 can come only from the sheet's colours.
    for (int i = 10; i <= 245; ++i) {
        ASSERT_EQ(colours[i].green, i) << "entry " << i;
        ASSERT_EQ(colours[i].blue, 9) << "entry " << i;
    }
    EXPECT_EQ(colours[0].red, 0);          // the system's black stays
    EXPECT_EQ(rng_state, 40000 & 0x7FFF);  // seeded from the clock
}

TEST_F(GraphicsTest, ASheetWithoutItsPaletteShowsItsTilesInTheOpeningPicturesColours)
{
    dir.write("SR1.PCX", pcx_file(4, 2, [](int x, int y) { return static_cast<uint8_t>(1 + x + 4 * y); },
                                  [](int i) { return PALETTEENTRY{static_cast<uint8_t>(i), 0, 7, 0}; }));
    dir.write("SR.PCX", pcx_file(3, 2, [](int x, int y) { return static_cast<uint8_t>(200 + x + 3 * y); },
                                 nullptr));
    init_graphics();
    ASSERT_GE(surface, 0);
    const uint8_t* pixels = kit_surface_pixels(surface);
    EXPECT_EQ(pixels[0], 1);
    EXPECT_EQ(pixels[480 * SURFACE_WIDTH], 200);
    EXPECT_EQ(pixels[2 + 481 * SURFACE_WIDTH], 205);
    EXPECT_EQ(pixels[3 + 481 * SURFACE_WIDTH], 0);
    const PALETTEENTRY* colours = kit_palette_entries(palette);
    // Red i with blue 7 marks the opening picture's colours.
    for (int i = 10; i <= 245; ++i) {
        ASSERT_EQ(colours[i].red, i) << "entry " << i;
        ASSERT_EQ(colours[i].blue, 7) << "entry " << i;
    }
}

// With neither file in the folder, init_graphics still returns with a surface and a seeded
// generator.
TEST_F(GraphicsTest, WithoutPicturesTheSurfaceStaysColourZero)
{
    init_graphics();
    ASSERT_GE(surface, 0);
    const uint8_t* pixels = kit_surface_pixels(surface);
    std::vector<uint8_t> all(pixels, pixels + SURFACE_WIDTH * SURFACE_HEIGHT);
    EXPECT_EQ(all, std::vector<uint8_t>(all.size(), 0));
    EXPECT_EQ(rng_state, 40000 & 0x7FFF);
}

TEST_F(GraphicsTest, NoSurfaceToBeHadIsOutOfVirtualBufferMemory)
{
    kit_surface_init();
    int32_t made = 0;
    // Takes surfaces until a negative handle reports failure; the bound turns an endless loop into
    // a failed test.
    while (kit_surface_alloc(1, 1) >= 0)
        ASSERT_LT(++made, 10000) << "the kit never runs out of surfaces";
    EXPECT_EXIT(init_graphics(), ::testing::ExitedWithCode(1), "SkyRake: Out of virtual buffer memory\\.");
}

} // namespace
