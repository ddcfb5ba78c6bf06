// camera_test.cpp -- set_camera, the scrolls and their page shifts, the end of the level, the loop
#include "game/level/camera.h"

#include "game/actors/actor.h"
#include "game/display/surface.h"
#include "game/display/tiles.h"
#include "game/level/level.h"
#include "platform/headless/headless.h"
#include "tests/common/world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

uint8_t level_tile(int16_t col, int16_t row)
{
    return static_cast<uint8_t>(col * 15 + row);   // distinct over any page
}

// Returns a copy, so a grid taken before a call can be compared with the live one after it. g is
// the grid's index, as held in front_grid and back_grid.
std::vector<uint8_t> grid(int16_t g)
{
    return std::vector<uint8_t>(&dirty_grid[g * GRID_CELLS], &dirty_grid[g * GRID_CELLS] + GRID_CELLS);
}

// The front page painted for the camera, the grids holding a pattern each.
void prepare_pages()
{
    // Painted for the current camera, so the caller must set cam_col and cam_row before calling
    // this.
    std::vector<uint8_t> page = world_paint_page(cam_col, cam_row);
    std::memcpy(world_pixels() + front_top * SURFACE_WIDTH, page.data(), page.size());
    // The back page and back grid get fills that no correct result contains: a tile that a shift
    // fails to paint stays 0xEE, and a cell it does not copy stays 0xFF.
    std::memset(world_pixels() + back_top * SURFACE_WIDTH, 0xEE, page.size());
    for (int c = 0; c < GRID_CELLS; ++c) {
        // Marks every seventh cell. As 7 does not divide the 15 rows of a column, neighbouring
        // columns differ and a copy from the wrong column or row is noticed.
        dirty_grid[front_grid * GRID_CELLS + c] = static_cast<uint8_t>(c % 7 == 0);
        dirty_grid[back_grid * GRID_CELLS + c] = 0xFF;
    }
}

// The view shows this frame's front page from (fine_x, fine_y) on.
void expect_view_is_front_page()
{
    // This is the last frame presented, so the check only makes sense after a flip and before the
    // page or the fine offsets change again.
    const HeadlessFrame& frame = headless_last_frame();
    ASSERT_EQ(frame.width, VIEW_WIDTH);
    ASSERT_EQ(frame.height, VIEW_HEIGHT);
    const uint8_t* page = world_pixels() + front_top * SURFACE_WIDTH;
    for (int32_t y = 0; y < VIEW_HEIGHT; ++y)
        ASSERT_EQ(std::memcmp(&frame.indices[static_cast<size_t>(y * VIEW_WIDTH)],
                              page + (fine_y + y) * SURFACE_WIDTH + fine_x, VIEW_WIDTH),
                  0)
            << "view row " << y;
}

class CameraTest : public ::testing::Test {
protected:
    // The level is built after the reset and before the test body sets its camera.
    void SetUp() override
    {
        world_reset();
        world_make_level(100, 30, level_tile);    // 122 columns, the last 22 repeat 54..75
    }
};

// A view position in world pixels and the split into camera tile and fine offset expected from it.
struct PlaceCase {
    const char* name;
    int16_t x, y;
    int16_t cam_col, fine_x, cam_row, fine_y;
};
void PrintTo(const PlaceCase& k, std::ostream* os) { *os << k.name; }

class SetCameraTest : public CameraTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(SetCameraTest, PlacesTheViewAndRepaintsBothPages)
{
    const PlaceCase& k = GetParam();
    // Both grids start fully marked, so the zeros expected below prove that each of them was
    // cleared.
    std::memset(dirty_grid, 1, sizeof dirty_grid);
    set_camera(k.x, k.y);
    EXPECT_EQ(cam_col, k.cam_col);
    EXPECT_EQ(fine_x, k.fine_x);
    EXPECT_EQ(cam_row, k.cam_row);
    EXPECT_EQ(fine_y, k.fine_y);
    // The rule behind every row of the table: tile position times 16 plus fine offset gives back
    // the requested pixel.
    EXPECT_EQ(cam_col * 16 + fine_x, k.x);
    EXPECT_EQ(cam_row * 16 + fine_y, k.y);
    EXPECT_EQ(front_top, 240);                    // flipped once
    std::vector<uint8_t> painted = world_paint_page(k.cam_col, k.cam_row);
    EXPECT_EQ(world_page(front_top), painted);
    // The hidden page must match too, since later scrolls and flips build on both pages showing
    // the same camera.
    EXPECT_EQ(world_page(back_top), painted);
    EXPECT_EQ(grid(0), std::vector<uint8_t>(GRID_CELLS, 0));
    EXPECT_EQ(grid(1), std::vector<uint8_t>(GRID_CELLS, 0));
    EXPECT_EQ(headless_present_count(), 1u);
    expect_view_is_front_page();
}

// Past the first tile the camera starts at least one tile before the one holding the position,
// which leaves room to scroll either way. x 40 is tile 2 plus 8 and becomes column 1 with fine
// offset 24; x 9 has no tile before it and stays at column 0. y 470 is tile 29 plus 6 and becomes
// row 27 with 38.
const PlaceCase place_cases[] = {
    {"start_of_the_game", 0, 96, 0, 0, 5, 16},
    {"inside_the_first_tiles", 9, 15, 0, 9, 0, 15},
    {"odd_column_keeps_the_remainder", 40, 20, 1, 24, 0, 20},
    {"last_row_but_one", 300, 463, 17, 28, 27, 31},
    {"inside_the_last_row", 300, 470, 17, 28, 27, 38},
};
INSTANTIATE_TEST_SUITE_P(Positions, SetCameraTest, ::testing::ValuesIn(place_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// One scroll from a given camera: its result, the new camera, and the page shift it made.
struct ScrollCase {
    const char* name;
    // Two arguments, so that scroll_up_right fits directly; the scrolls that take one go through
    // the adapters below.
    int16_t (*scroll)(int16_t a, int16_t b);
    int16_t a, b;                                  // the call's arguments
    // Negative values are placeholders because the table is built before any level exists. The
    // test body turns them into real positions.
    int16_t cam_col, cam_row, fine_x, fine_y;      // before; cam_col -1: the level's last page,
                                                   // cam_row -1: its last row
    int16_t result;
    int16_t shift_cols, shift_rows;                // the camera change; 0, 0: no shift
    int16_t new_fine_x, new_fine_y;
};
void PrintTo(const ScrollCase& k, std::ostream* os) { *os << k.name; }

// These adapters drop the unused second argument so that the functions fit the table's pointer
// type.
int16_t right(int16_t step, int16_t) { return scroll_right(step); }
int16_t view(int16_t dy, int16_t) { return scroll_view(dy); }

class ScrollTest : public CameraTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollTest, MovesTheFineOffsetsOrShiftsThePage)
{
    const ScrollCase& k = GetParam();
    // For this level the last page starts at column 122 - 22 = 100.
    cam_col = k.cam_col < 0 ? static_cast<int16_t>(level_cols - 22) : k.cam_col;
    cam_row = k.cam_row < 0 ? static_cast<int16_t>(level_rows - 15) : k.cam_row;
    fine_x = k.fine_x;
    fine_y = k.fine_y;
    // The old camera is kept because the scroll may change it, and the front page must still show
    // the old position afterwards.
    int16_t col = cam_col, row = cam_row;
    // Has to follow the camera assignments, since the front page is painted from them.
    prepare_pages();
    std::vector<uint8_t> surface_before(world_pixels(), world_pixels() + SURFACE_WIDTH * SURFACE_HEIGHT);
    std::vector<uint8_t> front_cells = grid(front_grid);
    std::vector<uint8_t> back_cells = grid(back_grid);

    EXPECT_EQ(k.scroll(k.a, k.b), k.result);

    EXPECT_EQ(fine_x, k.new_fine_x);
    EXPECT_EQ(fine_y, k.new_fine_y);
    EXPECT_EQ(cam_col, col + k.shift_cols);
    EXPECT_EQ(cam_row, row + k.shift_rows);
    // A scroll builds the shifted picture in the back page and does not flip, so the front page
    // and its grid must stay as they were.
    EXPECT_EQ(grid(front_grid), front_cells);
    EXPECT_EQ(std::vector<uint8_t>(world_pixels() + front_top * SURFACE_WIDTH,
                                   world_pixels() + (front_top + PAGE_HEIGHT) * SURFACE_WIDTH),
              world_paint_page(col, row));
    bool shifted = k.shift_cols != 0 || k.shift_rows != 0;
    EXPECT_EQ(page_scrolled, shifted ? 1 : 0);
    if (!shifted) {
        // Without a shift only the fine offsets may move, so the whole surface is compared, both
        // pages included.
        EXPECT_EQ(std::vector<uint8_t>(world_pixels(), world_pixels() + SURFACE_WIDTH * SURFACE_HEIGHT),
                  surface_before);
        EXPECT_EQ(grid(back_grid), back_cells);
        return;
    }
    // Tiles shared with the old view and those newly in sight must both be right, so the page is
    // compared with one painted from scratch.
    EXPECT_EQ(world_page(back_top), world_paint_page(cam_col, cam_row));
    for (int16_t c = 0; c < PAGE_COLS; ++c)
        for (int16_t r = 0; r < PAGE_ROWS; ++r) {
            int16_t fc = static_cast<int16_t>(c + k.shift_cols);
            int16_t fr = static_cast<int16_t>(r + k.shift_rows);
            // After a shift right by two, back columns 20 and 21 have no front cell to take a mark
            // from and keep 0xFF.
            bool carried = fc < PAGE_COLS && fr >= 0 && fr < PAGE_ROWS;
            uint8_t want = carried ? front_cells[static_cast<size_t>(fc * 15 + fr)] : 0xFF;
            ASSERT_EQ(dirty_grid[back_grid * GRID_CELLS + c * 15 + r], want) << "cell " << c << "," << r;
        }
}

// fine_x may reach 32 and fine_y 0..40; beyond that the camera shifts. 32 + 8 = 40 becomes two
// columns on and 40 - 32 = 8; 38 + 3 = 41 becomes one row down and 25; 2 - 4 = -2 becomes one row
// up and 14. scroll_view also goes 8 right each time. At the top or bottom row the vertical
// request is dropped whole, so 38 + 4 leaves 38. On the last page any needed shift, even a
// vertical one, returns -1 and moves nothing.
const ScrollCase scroll_cases[] = {
    // scroll_right
    {"right_8_from_24_reaches_32", right, 8, 0, 10, 3, 24, 5, 1, 0, 0, 32, 5},
    {"right_8_from_32_shifts", right, 8, 0, 10, 3, 32, 5, 1, 2, 0, 8, 5},
    {"right_12_from_24_shifts_to_4", right, 12, 0, 10, 3, 24, 5, 1, 2, 0, 4, 5},
    {"right_at_the_end_without_a_shift_moves", right, 8, 0, -1, 3, 24, 5, 1, 0, 0, 32, 5},
    {"right_at_the_end_is_the_end", right, 8, 0, -1, 3, 32, 5, -1, 0, 0, 32, 5},
    // scroll_view downward
    {"down_within_the_page", view, 3, 0, 10, 3, 16, 30, 1, 0, 0, 24, 33},
    {"down_to_fine_y_40", view, 4, 0, 10, 3, 16, 36, 1, 0, 0, 24, 40},
    {"down_shift", view, 3, 0, 10, 3, 16, 38, 1, 0, 1, 24, 25},
    {"right_and_down_shift", view, 3, 0, 10, 3, 32, 38, 1, 2, 1, 8, 25},
    {"right_shift_going_down", view, 3, 0, 10, 3, 32, 20, 1, 2, 0, 8, 23},
    {"down_16_shifts_and_keeps_fine_y_40", view, 16, 0, 10, 3, 0, 40, 1, 0, 1, 8, 40},
    {"down_16_within_the_page", view, 16, 0, 10, 3, 8, 24, 1, 0, 0, 16, 40},
    {"bottom_drops_the_request", view, 4, 0, 10, -1, 8, 38, 1, 0, 0, 16, 38},
    {"bottom_moves_both_ways_without_a_shift", view, 4, 0, 10, -1, 8, 36, 1, 0, 0, 16, 40},
    {"bottom_drops_the_request_and_shifts_right", view, 4, 0, 10, -1, 32, 38, 1, 2, 0, 8, 38},
    {"down_at_the_end_is_the_end", view, 3, 0, -1, 3, 8, 39, -1, 0, 0, 8, 39},
    {"down_at_the_end_within_the_page_moves", view, 3, 0, -1, 3, 8, 30, 1, 0, 0, 16, 33},
    // scroll_view straight on
    {"straight_at_the_end_is_the_end", view, 0, 0, -1, 3, 32, 5, -1, 0, 0, 32, 5},
    {"straight_shifts", view, 0, 0, 10, 3, 28, 5, 1, 2, 0, 4, 5},
    // scroll_view upward
    {"up_within_the_page", view, -4, 0, 10, 3, 8, 4, 1, 0, 0, 16, 0},
    {"up_shift", view, -4, 0, 10, 3, 8, 2, 1, 0, -1, 16, 14},
    {"right_and_up_shift", view, -4, 0, 10, 3, 32, 2, 1, 2, -1, 8, 14},
    {"right_shift_going_up", view, -4, 0, 10, 3, 32, 10, 1, 2, 0, 8, 6},
    {"up_16_shifts_and_keeps_fine_y_0", view, -16, 0, 10, 3, 0, 0, 1, 0, -1, 8, 0},
    {"top_drops_the_request", view, -4, 0, 10, 0, 8, 2, 1, 0, 0, 16, 2},
    {"top_drops_the_request_and_shifts_right", view, -4, 0, 10, 0, 32, 2, 1, 2, 0, 8, 2},
    {"up_at_the_end_is_the_end", view, -3, 0, -1, 3, 8, 1, -1, 0, 0, 8, 1},
    // scroll_up_right with its own step
    {"up_right_12_shift_both", scroll_up_right, 12, -4, 10, 3, 24, 2, 1, 2, -1, 4, 14},
    {"up_right_4_within_the_page", scroll_up_right, 4, -4, 10, 3, 28, 4, 1, 0, 0, 32, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, ScrollTest, ::testing::ValuesIn(scroll_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The camera jumps 32 pixels while fine_x falls by 24, so the view still advances by just the step
// of 8.
TEST_F(CameraTest, RightShiftMovesTheViewsWorldPositionBy8)
{
    cam_col = 10;
    fine_x = 32;
    prepare_pages();
    ASSERT_EQ(cam_col * 16 + fine_x, 192);
    EXPECT_EQ(scroll_right(8), 1);
    EXPECT_EQ(cam_col, 12);
    EXPECT_EQ(fine_x, 8);
    EXPECT_EQ(page_scrolled, 1);
    EXPECT_EQ(cam_col * 16 + fine_x, 200);
}

TEST_F(CameraTest, LoopMovesThePlayerAndEveryActorBackAndSetsColumn54)
{
    // The player is kept out of the actor list here, so its move has to come from the player
    // pointer and not from the walk over the list.
    Actor ship{}, first{}, second{};
    ship.x = 1800;
    ship.dx = 7;
    ship.y = 100;
    first.x = 1700;
    first.dx = -3;
    first.y = 50;
    second.x = 1900;
    second.dx = 27;
    first.next = &second;
    second.prev = &first;
    player = &ship;
    actor_head = &first;
    actor_tail = &second;
    cam_col = 100;
    cam_row = 4;
    fine_x = 12;
    fine_y = 30;
    std::vector<uint8_t> pixels(world_pixels(), world_pixels() + SURFACE_WIDTH * SURFACE_HEIGHT);

    // Column 100 is pixel 1600 and column 54 is pixel 864, so everything moves back by 736, and
    // each actor's own dx is taken off as well. For second that is 1900 - 736 - 27 = 1137.
    loop_level();

    EXPECT_EQ(ship.x, 1057);                  // 1800 - 1600 + 864 - 7
    EXPECT_EQ(first.x, 1700 - 1600 + 864 + 3);
    EXPECT_EQ(second.x, 1900 - 1600 + 864 - 27);
    EXPECT_EQ(ship.y, 100);
    EXPECT_EQ(first.y, 50);
    EXPECT_EQ(cam_col, 54);
    EXPECT_EQ(cam_row, 4);
    EXPECT_EQ(fine_x, 12);
    EXPECT_EQ(fine_y, 30);
    EXPECT_EQ(page_scrolled, 0);
    // No repaint is needed, because the level's last 22 columns repeat columns 54..75 and the
    // pages already show the right tiles.
    EXPECT_EQ(std::vector<uint8_t>(world_pixels(), world_pixels() + SURFACE_WIDTH * SURFACE_HEIGHT), pixels);
    // These globals point at locals of this test and must be cleared before the locals go away.
    // The checks above are EXPECTs, so a failure still gets here.
    player = nullptr;
    actor_head = actor_tail = nullptr;
}

// Flies the view through the level as play does, one scroll, flip and sync a tick, and checks
// after every tick that both pages hold exactly the page painted from scratch at the camera.
void fly_loops(int16_t loops)
{
    set_camera(0, 96);
    // Down until the bottom drops the request, then up until the top does, and so on: steps of
    // 1 to 4 like the ship's and every seventh tick straight on.
    int16_t loops_done = 0;
    // The flight goes on until both edges have been met, even if the loops are already done, so
    // the dropped requests are always exercised.
    bool reached_top = false, reached_bottom = false;
    bool going_down = true;
    for (int32_t tick = 0; loops_done < loops || !reached_top || !reached_bottom; ++tick) {
        // An upper bound, so that a scroll that never reaches the end fails the test instead of
        // hanging it.
        ASSERT_LT(tick, 20000) << "the flight never looped or never reached the top and the bottom";
        // Tick 3 asks for 4 pixels, tick 5 for 2 and tick 7 for none.
        int16_t size = static_cast<int16_t>(tick % 7 == 0 ? 0 : 1 + tick % 4);
        int16_t dy = going_down ? size : static_cast<int16_t>(-size);
        // Taken before the scroll, because the checks below compare the movement and not the
        // absolute position.
        int32_t world_x = cam_col * 16 + fine_x;
        int32_t world_y = cam_row * 16 + fine_y;
        if (scroll_view(dy) == -1) {
            // The end may be reported on the last page only, and with the height unchanged. After
            // the loop the tick goes on to the flip and the page checks like any other.
            ASSERT_EQ(cam_col, level_cols - 22);
            ASSERT_EQ(cam_row * 16 + fine_y, world_y);
            loop_level();
            ++loops_done;
        } else {
            ASSERT_EQ(cam_col * 16 + fine_x, world_x + 8) << "tick " << tick;
            int32_t moved_y = cam_row * 16 + fine_y - world_y;
            // A request is either followed in full or dropped in full; a partial move fails the
            // next check.
            if (moved_y != dy) {
                // Only a request the page cannot follow is dropped, at the top or the bottom.
                ASSERT_EQ(moved_y, 0) << "tick " << tick;
                ASSERT_TRUE(cam_row == 0 || cam_row == level_rows - 15) << "tick " << tick;
                reached_top = reached_top || cam_row == 0;
                reached_bottom = reached_bottom || cam_row == level_rows - 15;
                // Turns the flight round: down again after the top, up after the bottom.
                going_down = cam_row == 0;
            }
        }
        // The fine offsets must stay in these ranges for the view to lie wholly inside the page.
        ASSERT_GE(fine_x, 0);
        ASSERT_LE(fine_x, 32);
        ASSERT_GE(fine_y, 0);
        ASSERT_LE(fine_y, 40);
        ASSERT_GE(cam_row, 0);
        ASSERT_LE(cam_row, level_rows - 15);
        // The flip comes first: it brings the shifted back page to the front, and the page now
        // behind still shows the old camera. sync_back_page then brings that one up to date, and
        // clearing page_scrolled keeps the next tick from syncing without a shift.
        flip_pages();
        if (page_scrolled) {
            sync_back_page();
            page_scrolled = 0;
        }
        std::vector<uint8_t> painted = world_paint_page(cam_col, cam_row);
        ASSERT_EQ(world_page(front_top), painted) << "tick " << tick;
        ASSERT_EQ(world_page(back_top), painted) << "tick " << tick;
        // A fatal failure inside a helper only leaves that helper, so the macro is needed to end
        // the flight at the first bad frame.
        ASSERT_NO_FATAL_FAILURE(expect_view_is_front_page()) << "tick " << tick;
    }
}

TEST_F(CameraTest, FlyingSeveralLoopsKeepsBothPagesExact)
{
    fly_loops(3);
}

// The same flight over the level file from the build. There is no fixture here, so the test does
// its own reset.
TEST(DefaultLevel, FlyingSeveralLoopsKeepsBothPagesExact)
{
    const std::filesystem::path file = SKYRAKE_DEFAULT_LEVEL;
    // Checked first, so that a file that was not built gives a clear message instead of a failure
    // somewhere in the flight.
    ASSERT_TRUE(std::filesystem::is_regular_file(file))
        << "no default level at " << file << ": the build's sr_data target writes it";
    world_reset();
    std::filesystem::path old = std::filesystem::current_path();
    // load_level takes no path, so the file's directory is made current for the call. It is put
    // back straight after, because the working directory is shared by all tests in the process.
    std::filesystem::current_path(file.parent_path());
    load_level();
    std::filesystem::current_path(old);
    fly_loops(3);
}

} // namespace
