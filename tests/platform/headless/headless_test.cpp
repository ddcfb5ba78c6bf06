// headless_test.cpp -- the headless back end: the virtual clock, kept frames and their PNGs
#include "tests/common/picture.h"
#include "tests/common/platform_support.h"
#include "tests/common/temp_dir.h"


#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Checks the headless back end by presenting a small surface and looking at what comes out: the
// clock's count, the kept frame, the hook's calls and the PNG written from a frame. Each test
// starts on a fresh platform with an open surface of 8 x 6 pixels. Time here comes from presents
// and waits and not from a real clock, so the counts can be worked out exactly. headless_reset()
// clears the clock, the frame numbers and the hook, but the surface stays usable, so a test can
// reset and present again.
class Headless : public FreshPlatform {
protected:
    int16_t s = -1;
    void SetUp() override
    {
        FreshPlatform::SetUp();
        s = kit_surface_alloc(8, 6);
        kit_surface_open(s);
    }
    // Shows the whole surface. The ranges are first and last column, then first and last row, with
    // both ends included, so 0 to 391 and 0 to 222 mean a client area of 392 x 223.
    void present() { kit_present(0, 7, 0, 5, 0, 391, 0, 222); }
};

// ---------------------------------------------------------------------------------------------
// Clock

TEST_F(Headless, ClockFollowsThePresentsExactly)
{
    // The clock makes 18.2 ticks a second, so the count is presents * 182 / (fps * 10), rounded
    // down. At 60 a second, 60 presents are 10920 / 600 = 18.2, which gives 18, and 300 give
    // exactly 91. The fraction must be carried along, or the longer runs would drift.
    struct Case {
        const char* what;
        uint32_t start;
        int16_t fps;
        int presents;
        uint32_t count;
    } cases[] = {
        {"at the start", 0, 60, 0, 0},
        {"not yet a tick: 3 x 182 < 600", 0, 60, 3, 0},
        {"the first tick: 4 x 182 >= 600", 0, 60, 4, 1},
        {"one second of presents is 18.2 ticks", 0, 60, 60, 18},
        {"five seconds are 91 ticks", 0, 60, 300, 91},
        {"from a start count", 1000, 60, 300, 1091},
        {"one present a second", 5, 1, 10, 5 + 182},
        {"a thousand a second", 0, 1000, 10000, 182},
        {"the count wraps at 32 bits", 0xFFFFFFFFu, 60, 4, 0},
    };
    for (const Case& c : cases) {
        // Drops the part of a tick left over from the case before, which would otherwise bring the
        // first change forward.
        headless_reset();
        headless_set_clock(c.start, c.fps);
        for (int i = 0; i < c.presents; ++i)
            present();
        EXPECT_EQ(kit_clock(), c.count) << c.what;
    }
}

TEST_F(Headless, TickWaitJumpsToTheMomentOfItsNthChange)
{
    headless_set_clock(0, 60);
    kit_tick_wait(30);                               // the opening picture's wait
    EXPECT_EQ(kit_clock(), 30u);
    // Halfway into a tick the next change is nearer: 4 presents (728 units) are count 1, and
    // a wait of 2 ends exactly at 1800 units, count 3, with no time to spare.
    headless_reset();
    headless_set_clock(0, 60);
    for (int i = 0; i < 4; ++i)
        present();
    kit_tick_wait(2);
    EXPECT_EQ(kit_clock(), 3u);
    for (int i = 0; i < 3; ++i)                      // 546 more units: still short of 2400
        present();
    EXPECT_EQ(kit_clock(), 3u);
    present();                                       // 728 more: past it
    EXPECT_EQ(kit_clock(), 4u);

    // A wait of zero or less must return at once and leave the count alone.
    uint32_t before = kit_clock();
    kit_tick_wait(0);
    kit_tick_wait(-5);
    EXPECT_EQ(kit_clock(), before);
}

TEST_F(Headless, TickWaitAcrossTheWrapOfTheCount)
{
    headless_set_clock(0xFFFFFFF0u, 60);
    // 0xFFFFFFF0 + 0x20 wraps to 0x10. The end of the wait is then a smaller number than its
    // start, so a plain "less than" on the counts would not wait at all.
    kit_tick_wait(0x20);
    EXPECT_EQ(kit_clock(), 0x10u);
    kit_tick_wait(1);
    EXPECT_EQ(kit_clock(), 0x11u);
}

// ---------------------------------------------------------------------------------------------
// Frames

TEST_F(Headless, EveryPresentIsNumberedKeptAndHandedToTheHook)
{
    uint8_t* pixels = kit_surface_pixels(s);
    // Each of the 48 pixels gets its own index, so a pixel out of place can be told from its
    // neighbours.
    for (int i = 0; i < 48; ++i)
        pixels[i] = static_cast<uint8_t>(i);
    struct Seen { std::vector<uint32_t> numbers; std::vector<uint8_t> first_row; } seen;
    // The hook is a plain function, so it reaches seen through the context pointer, and seen must
    // live until the reset removes the hook.
    headless_on_present(
        [](const HeadlessFrame& f, void* context) {
            Seen& s = *static_cast<Seen*>(context);
            s.numbers.push_back(f.number);
            s.first_row.assign(f.indices.begin(), f.indices.begin() + f.width);
        },
        &seen);
    kit_present(2, 4, 3, 4, 0, 99, 0, 49);
    kit_present(0, 7, 0, 5, 0, 0, 0, 0);
    ASSERT_EQ(seen.numbers, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(seen.first_row.size(), 8u);
    EXPECT_EQ(headless_present_count(), 2u);
    const HeadlessFrame& f = headless_last_frame();
    EXPECT_EQ(f.client_width, 1);
    EXPECT_EQ(f.client_height, 1);
    // The kept frame holds the full 8 x 6 surface shown by the second present, although its client
    // area is a single pixel.
    EXPECT_EQ(f.indices.size(), 48u);
    EXPECT_EQ(f.indices[47], 47);

    headless_reset();
    EXPECT_EQ(headless_present_count(), 0u);
    present();
    EXPECT_EQ(headless_last_frame().number, 1u);
    EXPECT_TRUE(seen.numbers.size() == 2);           // the hook went with the reset
}

TEST_F(Headless, FramesWriteAsIndexedPngsWithAll256Colours)
{
    uint8_t* pixels = kit_surface_pixels(s);
    // The largest value is 47 * 5 = 235, so no index wraps and all stay distinct.
    for (int i = 0; i < 48; ++i)
        pixels[i] = static_cast<uint8_t>(i * 5);
    HPALETTE p = kit_default_palette();
    kit_realize_palette(p);
    kit_surface_colours();
    // Changes the entry in place after the palette was realized. The present that follows must
    // pick it up, as the PNG's colour 100 shows.
    kit_palette_entries(p)[100] = PALETTEENTRY{1, 2, 3, PC_RESERVED};
    kit_present(1, 7, 2, 5, 0, 391, 0, 222);          // 7 x 4

    TempDir dir;
    std::string path = dir.path() + "/frame.png";
    ASSERT_TRUE(headless_write_png(headless_last_frame(), path.c_str()));
    TestPicture png;
    std::string why;
    ASSERT_TRUE(read_png(path, &png, &why)) << why;
    ASSERT_TRUE(png.indexed());
    EXPECT_EQ(png.width, 7);
    EXPECT_EQ(png.height, 4);
    ASSERT_EQ(png.palette_entries, 256);
    EXPECT_EQ(png.palette[100 * 3], 1);
    EXPECT_EQ(png.palette[100 * 3 + 2], 3);
    EXPECT_EQ(png.palette[9 * 3 + 1], 202);
    // The frame began at column 1, row 2, so PNG pixel (0, 0) is surface byte 2 * 8 + 1 = 17.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(png.at(x, y), pixels[(y + 2) * 8 + x + 1]) << x << "," << y;

    // A file that cannot be written gives false and a message naming its path; capturing it allows
    // the check.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(headless_write_png(headless_last_frame(), "/nonexistent-dir/frame.png"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent-dir/frame.png"),
              std::string::npos);
}

} // namespace
