// kit_test.cpp -- the graphics kit: surfaces, transfer, fill, images, capture, bitmaps, present
#include "tests/common/platform_support.h"

#include "platform/core/core.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class Kit : public FreshPlatform {
protected:
    int16_t s = -1;

    // A surface of this size, current, every pixel set to the value given.
    int16_t make(int16_t w, int16_t h, uint8_t value = 0)
    {
        int16_t handle = kit_surface_alloc(w, h);
        EXPECT_GE(handle, 0);
        std::memset(kit_surface_pixels(handle), value, static_cast<size_t>(w) * h);
        kit_surface_open(handle);
        return handle;
    }
    void SetUp() override
    {
        FreshPlatform::SetUp();
        kit_surface_init();
        s = make(16, 12);
    }
    uint8_t at(int x, int y, int16_t handle = -1) const
    {
        int16_t h = handle < 0 ? s : handle;
        return kit_surface_pixels(h)[y * kit_surface_width(h) + x];
    }
    void put(int x, int y, uint8_t v) { kit_surface_pixels(s)[y * kit_surface_width(s) + x] = v; }
    // Each pixel its own value, so a wrong copy shows.
    void number_pixels(int16_t handle)
    {
        int n = kit_surface_width(handle) * kit_surface_height(handle);
        for (int i = 0; i < n; ++i)
            kit_surface_pixels(handle)[i] = static_cast<uint8_t>(1 + i % 251);
    }
    // Rows top to bottom, one character a pixel ('.' for 0, else 'a' + value - 1).
    std::string rows(int x0, int x1, int y0, int y1) const
    {
        std::string out;
        for (int y = y0; y <= y1; ++y) {
            if (y > y0)
                out += '/';
            for (int x = x0; x <= x1; ++x)
                out += at(x, y) == 0 ? '.' : static_cast<char>('a' + at(x, y) - 1);
        }
        return out;
    }
};

// ---------------------------------------------------------------------------------------------
// Surfaces

TEST_F(Kit, AllocationGivesZeroedSurfacesOrANegativeHandle)
{
    int16_t big = kit_surface_alloc(352, 727);
    ASSERT_GE(big, 0);
    EXPECT_EQ(kit_surface_width(big), 352);
    EXPECT_EQ(kit_surface_height(big), 727);
    std::vector<uint8_t> zero(352 * 727, 0);
    EXPECT_EQ(std::memcmp(kit_surface_pixels(big), zero.data(), zero.size()), 0);

    struct Case { const char* what; int16_t w, h; } cases[] = {
        {"zero width", 0, 10}, {"zero height", 10, 0}, {"negative", -5, 10},
        {"far too large", 32767, 32767},
    };
    for (const Case& c : cases)
        EXPECT_LT(kit_surface_alloc(c.w, c.h), 0) << c.what;

    EXPECT_EQ(kit_surface_pixels(99), nullptr);
    EXPECT_EQ(kit_surface_width(-1), 0);
}

TEST_F(Kit, FreeRefusesTheCurrentSurfaceUntilItIsClosed)
{
    EXPECT_LT(kit_surface_free(s), 0);
    EXPECT_NE(kit_surface_pixels(s), nullptr);
    kit_surface_close();
    EXPECT_EQ(kit_surface_free(s), 0);
    EXPECT_EQ(kit_surface_pixels(s), nullptr);
    EXPECT_LT(kit_surface_free(s), 0);               // twice is refused too
    // Drawing with no current surface does nothing and does not fail.
    kit_fill(0, 5, 0, 5);
    kit_draw_image(reinterpret_cast<const uint8_t*>("ab"), 2, 1);
}

// ---------------------------------------------------------------------------------------------
// Transfer

TEST_F(Kit, TransferPlacesTheLowerLeftPixelOnTheDestinationPoint)
{
    int16_t src = make(10, 8);
    number_pixels(src);
    kit_surface_open(s);
    // Columns 2..4, rows 3..4 (inclusive) to lower-left (7, 9): top-left lands on (7, 8).
    kit_transfer(2, 4, 3, 4, 7, 9, src, s);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 7 && x <= 9 && y >= 8 && y <= 9;
            uint8_t want = inside ? at(x - 7 + 2, y - 8 + 3, src) : 0;
            ASSERT_EQ(at(x, y), want) << x << "," << y;
        }
}

// Whole rows of one surface onto another lie back to back in memory only when both have the
// same width; otherwise each row must land on its own row of the destination.
TEST_F(Kit, WholeRowsLandRowByRowWhateverTheWidths)
{
    struct Case {
        const char* what;
        int16_t src_w, src_h;
        int16_t miny, maxy, newy;
    } cases[] = {
        {"a narrower surface's rows", 10, 8, 2, 5, 9},
        {"a wider surface's rows", 20, 8, 1, 6, 11},
        {"rows of a surface as wide", 16, 8, 0, 7, 7},
        {"rows past the destination's foot", 16, 30, 0, 29, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int16_t src = make(c.src_w, c.src_h);
        number_pixels(src);
        std::memset(kit_surface_pixels(s), 0, 16 * 12);
        kit_surface_open(s);
        kit_transfer(0, static_cast<int16_t>(c.src_w - 1), c.miny, c.maxy, 0, c.newy, src, s);
        const int top = c.newy - (c.maxy - c.miny);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const int sy = y - top + c.miny;
                const bool inside = x < c.src_w && sy >= c.miny && sy <= c.maxy;
                ASSERT_EQ(at(x, y), inside ? at(x, sy, src) : 0) << x << "," << y;
            }
        kit_surface_close();
        kit_surface_free(src);
    }
}

TEST_F(Kit, TransferWithinOneSurfaceCopiesAsIfThroughABuffer)
{
    struct Case { const char* what; int16_t minx, maxx, miny, maxy, newx, newy; } cases[] = {
        {"a page down by one row", 0, 15, 0, 9, 0, 10},
        {"a page up by one row", 0, 15, 1, 10, 0, 9},
        {"two columns left", 2, 15, 0, 11, 0, 11},
        {"two columns right, one row down", 0, 13, 0, 10, 2, 11},
        {"a tile onto itself", 4, 7, 4, 7, 4, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        number_pixels(s);
        std::vector<uint8_t> before(kit_surface_pixels(s), kit_surface_pixels(s) + 16 * 12);
        kit_transfer(c.minx, c.maxx, c.miny, c.maxy, c.newx, c.newy, s, s);
        int top = c.newy - (c.maxy - c.miny);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                int sx = x - c.newx + c.minx, sy = y - top + c.miny;
                bool inside = sx >= c.minx && sx <= c.maxx && sy >= c.miny && sy <= c.maxy;
                uint8_t want = inside ? before[sy * 16 + sx] : before[y * 16 + x];
                ASSERT_EQ(at(x, y), want) << x << "," << y;
            }
    }
}

TEST_F(Kit, TransferKeepsInsideBothSurfacesWhateverItIsAsked)
{
    // The game never asks for these; they must copy the part that exists and touch nothing else.
    int16_t src = make(6, 5);
    number_pixels(src);
    kit_surface_open(s);
    kit_transfer(-3, 8, -2, 7, 13, 3, src, s);     // source beyond every edge, destination too
    // Source columns 0..5 rows 0..4 exist; the lower-left (-3, 7) goes to (13, 3), so source
    // (0, 0) lands on (16, -4): nothing of it is inside the destination.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(at(x, y), 0);
    kit_transfer(-3, 8, -2, 7, 0, 11, src, s);     // source (0, 0) on (3, 4)
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 3 && x <= 8 && y >= 4 && y <= 8;
            ASSERT_EQ(at(x, y), inside ? at(x - 3, y - 4, src) : 0) << x << "," << y;
        }
    kit_transfer(0, 5, 0, 4, 0, 4, src, 77);        // no such surface
    kit_transfer(5, 0, 0, 4, 0, 4, src, s);         // an empty rectangle
}

// ---------------------------------------------------------------------------------------------
// Fill, image draw, capture, bitmap draw

TEST_F(Kit, FillCoversTheInclusiveRectangleOnly)
{
    kit_set_colour(3);
    kit_fill(2, 4, 1, 2);
    EXPECT_EQ(rows(1, 5, 0, 3), "...../.ccc./.ccc./.....");
    kit_set_colour(2);
    kit_fill(6, 6, 5, 5);                           // one pixel
    EXPECT_EQ(rows(5, 7, 4, 6), ".../.b./...");
    kit_fill(14, 40, -3, 0);                        // cut at the surface
    EXPECT_EQ(rows(13, 15, 0, 1), ".bb/...");
    kit_fill(5, 4, 0, 11);                          // empty
    EXPECT_EQ(at(4, 5), 0);
}

TEST_F(Kit, ImageDrawsBottomRowFirstWithZeroTransparent)
{
    put(3, 5, 9);
    // 3 x 2, bottom row first: bottom "a.b", top "cdc".
    const uint8_t image[] = {1, 0, 2, 3, 4, 3};
    kit_move(2, 5);
    kit_draw_image(image, 3, 2);
    EXPECT_EQ(rows(1, 5, 3, 6), "...../.cdc./.aib./.....");
}

TEST_F(Kit, ImageClippingIsExactAtEveryEdgeAndClipRectangle)
{
    // A 5 x 4 image, no zero in it, drawn at every position around the surface and around a
    // clip rectangle, against the plain per-pixel rule.
    uint8_t image[20];
    for (int i = 0; i < 20; ++i)
        image[i] = static_cast<uint8_t>(i + 1);
    struct Clip { const char* what; int16_t minx, maxx, miny, maxy; } clips[] = {
        {"whole surface", 0, 15, 0, 11},
        {"a clip rectangle", 3, 9, 2, 7},
        {"a one-pixel clip", 6, 6, 5, 5},
    };
    for (const Clip& c : clips) {
        kit_set_clip(c.minx, c.maxx, c.miny, c.maxy);
        for (int16_t py = -2; py <= 16; ++py)
            for (int16_t px = -7; px <= 18; ++px) {
                std::memset(kit_surface_pixels(s), 0, 16 * 12);
                kit_move(px, py);
                kit_draw_image(image, 5, 4);
                for (int y = 0; y < 12; ++y)
                    for (int x = 0; x < 16; ++x) {
                        int i = x - px, r = py - y;
                        bool shown = i >= 0 && i < 5 && r >= 0 && r < 4 && x >= c.minx &&
                                     x <= c.maxx && y >= c.miny && y <= c.maxy;
                        ASSERT_EQ(at(x, y), shown ? image[r * 5 + i] : 0)
                            << c.what << " at " << px << "," << py << " pixel " << x << "," << y;
                    }
            }
    }
}

TEST_F(Kit, CaptureStoresBottomRowFirstAndZeroOutsideTheSurface)
{
    number_pixels(s);
    uint8_t buffer[3 * 2];
    kit_move(4, 6);
    kit_capture(buffer, 3, 2);
    const uint8_t want[] = {at(4, 6), at(5, 6), at(6, 6), at(4, 5), at(5, 5), at(6, 5)};
    EXPECT_EQ(std::memcmp(buffer, want, 6), 0);

    // Lower-left at (14, 0): the right column and the upper row lie outside.
    std::memset(buffer, 0xEE, sizeof buffer);
    kit_move(14, 0);
    kit_capture(buffer, 3, 2);
    const uint8_t edge[] = {at(14, 0), at(15, 0), 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(buffer, edge, 6), 0);

    // What capture takes, image draw puts back.
    kit_move(4, 6);
    kit_capture(buffer, 3, 2);
    int16_t other = make(16, 12);
    kit_move(4, 6);
    kit_draw_image(buffer, 3, 2);
    EXPECT_EQ(at(5, 5, other), at(5, 5, s));
}

TEST_F(Kit, BitmapSetsBitsInTheCurrentColourLeavingClearBits)
{
    std::memset(kit_surface_pixels(s), 1, 16 * 12);     // 'a' everywhere
    // Two bytes a row, two rows, first row the bottom one.
    const uint8_t bits[] = {0x81, 0x40,                 // bottom: bit 7, bit 0, then bit 6
                            0xF0, 0x01};                // top: four from the left, last column
    kit_set_colour(3);
    kit_move(0, 5);
    kit_draw_bitmap(bits, 2, 2);
    EXPECT_EQ(rows(0, 15, 4, 5), "ccccaaaaaaaaaaac/caaaaaacacaaaaaa");
    // Cut at the surface: drawn with its left half off the surface and its top row above it.
    kit_set_colour(2);
    kit_move(-8, 0);
    kit_draw_bitmap(bits, 2, 2);
    EXPECT_EQ(rows(0, 7, 0, 0), "abaaaaaa");
}

// ---------------------------------------------------------------------------------------------
// Palettes and the present

TEST_F(Kit, DefaultPaletteHasTheStaticColoursAndReservedBlack)
{
    HPALETTE p = kit_default_palette();
    ASSERT_NE(p, 0);
    const PALETTEENTRY* e = kit_palette_entries(p);
    ASSERT_NE(e, nullptr);
    struct Case { int index; uint8_t r, g, b; } statics[] = {
        {0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},       {3, 128, 128, 0},
        {4, 0, 0, 128},       {5, 128, 0, 128},     {6, 0, 128, 128},     {7, 192, 192, 192},
        {8, 192, 220, 192},   {9, 166, 202, 240},   {246, 255, 251, 240}, {247, 160, 160, 164},
        {248, 128, 128, 128}, {249, 255, 0, 0},     {250, 0, 255, 0},     {251, 255, 255, 0},
        {252, 0, 0, 255},     {253, 255, 0, 255},   {254, 0, 255, 255},   {255, 255, 255, 255},
    };
    for (const Case& c : statics) {
        EXPECT_EQ(e[c.index].red, c.r) << c.index;
        EXPECT_EQ(e[c.index].green, c.g) << c.index;
        EXPECT_EQ(e[c.index].blue, c.b) << c.index;
        EXPECT_EQ(e[c.index].flags, 0) << c.index;
    }
    for (int i = 10; i <= 245; ++i) {
        EXPECT_EQ(e[i].red | e[i].green | e[i].blue, 0) << i;
        EXPECT_EQ(e[i].flags, PC_RESERVED) << i;
    }
    EXPECT_EQ(DeleteObject(p), 1);
    EXPECT_EQ(kit_palette_entries(p), nullptr);
}

TEST_F(Kit, PresentSendsTheRectangleItsColoursAndTheClientArea)
{
    number_pixels(s);
    HPALETTE p = kit_default_palette();
    kit_realize_palette(0);                          // before any palette: selects nothing
    kit_realize_palette(p);
    kit_surface_colours();
    kit_palette_entries(p)[at(3, 2)] = PALETTEENTRY{10, 20, 30, PC_RESERVED};

    kit_present(3, 6, 2, 4, 0, 391, 0, 222);
    ASSERT_EQ(headless_present_count(), 1u);
    const HeadlessFrame& f = headless_last_frame();
    EXPECT_EQ(f.number, 1u);
    EXPECT_EQ(f.width, 4);
    EXPECT_EQ(f.height, 3);
    EXPECT_EQ(f.client_width, 392);
    EXPECT_EQ(f.client_height, 223);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(f.indices[y * 4 + x], at(3 + x, 2 + y)) << x << "," << y;
    EXPECT_EQ(f.colours[at(3, 2)].red, 10);
    EXPECT_EQ(f.colours[at(3, 2)].blue, 30);
    EXPECT_EQ(f.colours[255].green, 255);

    // A change after a present shows at the next one; the frame kept keeps its colours.
    kit_palette_entries(p)[at(3, 2)].red = 99;
    EXPECT_EQ(headless_last_frame().colours[at(3, 2)].red, 10);
    kit_present(3, 6, 2, 4, 0, 639, 0, 399);
    EXPECT_EQ(headless_last_frame().colours[at(3, 2)].red, 99);
    EXPECT_EQ(headless_last_frame().client_width, 640);

    // A minimised window still gets its present (the back end paces there).
    kit_present(3, 6, 2, 4, 0, -1, 0, -1);
    EXPECT_EQ(headless_present_count(), 3u);
    EXPECT_EQ(headless_last_frame().client_width, 0);
    EXPECT_EQ(headless_last_frame().client_height, 0);

    // Nothing is current: nothing is presented.
    kit_surface_close();
    kit_present(3, 6, 2, 4, 0, 391, 0, 222);
    EXPECT_EQ(headless_present_count(), 3u);
}

TEST_F(Kit, SurfaceWithoutColoursShowsTheSystemColours)
{
    HPALETTE p = kit_default_palette();
    kit_palette_entries(p)[20] = PALETTEENTRY{1, 2, 3, PC_RESERVED};
    kit_present(0, 15, 0, 11, 0, 15, 0, 11);         // no colours given to the surface yet
    EXPECT_EQ(headless_last_frame().colours[20].red, 0);
    EXPECT_EQ(headless_last_frame().colours[9].blue, 240);
    kit_realize_palette(p);
    kit_surface_colours();
    kit_present(0, 15, 0, 11, 0, 15, 0, 11);
    EXPECT_EQ(headless_last_frame().colours[20].red, 1);

    // Finishing puts back what the context held before: a surface given colours afterwards
    // shows the system colours again.
    kit_surface_finish();
    int16_t later = make(4, 4);
    kit_surface_colours();
    kit_present(0, 3, 0, 3, 0, 3, 0, 3);
    EXPECT_EQ(headless_last_frame().colours[20].red, 0);
    EXPECT_EQ(kit_surface_width(later), 4);
}

TEST_F(Kit, ExpandPixelsLooksEachIndexUpInTheColours)
{
    PALETTEENTRY colours[256] = {};
    colours[1] = {0x12, 0x34, 0x56, 0};
    colours[200] = {0xFF, 0x00, 0x80, PC_RESERVED};
    const uint8_t src[] = {1, 200, 0, 9, 9, 9, 200, 1, 0};   // stride 3, two rows of 2 used
    uint32_t dst[2 * 4];
    std::fill(std::begin(dst), std::end(dst), 0xDEADBEEFu);
    core_expand_pixels(src, 3, 2, 2, colours, dst, 4);
    const uint32_t want[] = {0x123456, 0xFF0080, 0xDEADBEEF, 0xDEADBEEF,
                             0x000000, 0x000000, 0xDEADBEEF, 0xDEADBEEF};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dst[i], want[i]) << i;
}

// ---------------------------------------------------------------------------------------------
// Pictures through the kit

TEST_F(Kit, PcxDisplayPlacesTheTopLeftCutsAtTheEdgesAndTakesEntries10To245)
{
    HPALETTE p = kit_default_palette();
    kit_realize_palette(p);
    int16_t small = make(20, 9, 0xFF);
    kit_surface_colours();
    Ppm ppm = read_ppm(fixture_path("many23x11.ppm"));
    std::vector<uint8_t> file = read_bytes(fixture_path("many23x11_netpbm.pcx"));
    ASSERT_GT(file.size(), 769u);
    const uint8_t* file_palette = file.data() + file.size() - 768;

    kit_move(4, 2);
    EXPECT_EQ(kit_pcx_display(fixture_path("many23x11_netpbm.pcx").c_str(), 10), 0);
    // The picture is 23 x 11: it reaches column 19 and row 8 and is cut there.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t v = at(x, y, small);
            if (x < 4 || y < 2) {
                ASSERT_EQ(v, 0xFF) << x << "," << y;
                continue;
            }
            uint32_t rgb = file_palette[3 * v] << 16 | file_palette[3 * v + 1] << 8 |
                           file_palette[3 * v + 2];
            ASSERT_EQ(rgb, ppm.rgb[(y - 2) * ppm.width + (x - 4)]) << x << "," << y;
        }
    const PALETTEENTRY* e = kit_palette_entries(p);
    for (int i = 0; i < 256; ++i) {
        bool taken = i >= 10 && i <= 245;
        const uint8_t* want = file_palette + 3 * i;
        if (taken) {
            EXPECT_EQ(e[i].red, want[0]) << i;
            EXPECT_EQ(e[i].green, want[1]) << i;
            EXPECT_EQ(e[i].blue, want[2]) << i;
            EXPECT_EQ(e[i].flags, PC_RESERVED) << i;
        }
    }
    EXPECT_EQ(e[0].red, 0);
    EXPECT_EQ(e[9].red, 166);
    EXPECT_EQ(e[246].blue, 240);
    EXPECT_EQ(e[255].red, 255);
    // And the surface shows them from the next present on.
    kit_present(0, 19, 0, 8, 0, 19, 0, 8);
    EXPECT_EQ(headless_last_frame().colours[100].red, file_palette[300]);
}

TEST_F(Kit, PcxDisplayWithoutAPaletteBlockShowsThePixelsInTheColoursInForce)
{
    HPALETTE p = kit_default_palette();
    kit_realize_palette(p);
    const int16_t area = make(23, 11, 0xFF);
    kit_surface_colours();
    // First a whole picture, whose colours are then in force.
    const std::vector<uint8_t> first = read_bytes(fixture_path("many23x11_netpbm.pcx"));
    ASSERT_GT(first.size(), 769u);
    const uint8_t* in_force = first.data() + first.size() - 768;
    kit_move(0, 0);
    ASSERT_EQ(kit_pcx_display(fixture_path("many23x11_netpbm.pcx").c_str(), 10), 0);

    // Then a picture of its own, once without its block and once with its marker spoiled.
    const std::vector<uint8_t> whole = read_bytes(fixture_path("odd7x5_netpbm.pcx"));
    ASSERT_GT(whole.size(), 769u);
    const uint8_t* own = whole.data() + whole.size() - 768;
    const Ppm ppm = read_ppm(fixture_path("odd7x5.ppm"));
    std::vector<uint8_t> no_block(whole.begin(), whole.end() - 769);
    std::vector<uint8_t> spoiled = whole;
    spoiled[whole.size() - 769] = 0;
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("skyrake-kit-" + std::to_string(getpid()) + ".pcx")).string();
    struct Case { const char* what; const std::vector<uint8_t>* bytes; } cases[] = {
        {"no block", &no_block}, {"marker 0", &spoiled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file's last 768 bytes, if it has so many, would be other colours, so taking them
        // would show.
        if (c.bytes->size() >= 768) {
            const uint8_t* last = c.bytes->data() + c.bytes->size() - 768;
            ASSERT_NE(std::memcmp(last + 30, in_force + 30, 3 * 236), 0);
        }
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes->data()), std::streamsize(c.bytes->size()));
        std::memset(kit_surface_pixels(area), 0xFF, 23 * 11);
        kit_move(1, 2);
        EXPECT_EQ(kit_pcx_display(path.c_str(), 10), 0);
        // Its pixels, unchanged: in its own colours they are the source picture's.
        for (int y = 0; y < ppm.height; ++y)
            for (int x = 0; x < ppm.width; ++x) {
                uint8_t v = at(1 + x, 2 + y, area);
                uint32_t rgb = own[3 * v] << 16 | own[3 * v + 1] << 8 | own[3 * v + 2];
                ASSERT_EQ(rgb, ppm.rgb[y * ppm.width + x]) << x << "," << y;
            }
        EXPECT_EQ(at(0, 0, area), 0xFF);
        EXPECT_EQ(at(8, 7, area), 0xFF);
        // The colours in force stay.
        const PALETTEENTRY* e = kit_palette_entries(p);
        for (int i = 10; i <= 245; ++i) {
            ASSERT_EQ(e[i].red, in_force[3 * i]) << i;
            ASSERT_EQ(e[i].green, in_force[3 * i + 1]) << i;
            ASSERT_EQ(e[i].blue, in_force[3 * i + 2]) << i;
        }
    }
    std::filesystem::remove(path);
}

TEST_F(Kit, PcxDisplayPassesOverMissingAndForeignFiles)
{
    HPALETTE p = kit_default_palette();
    kit_realize_palette(p);
    kit_surface_colours();
    std::memset(kit_surface_pixels(s), 0xFF, 16 * 12);
    std::string ppm = fixture_path("odd7x5.ppm");
    struct Case { const char* what; std::string path; } cases[] = {
        {"a missing file", fixture_path("no such picture.pcx")},
        {"not a PCX file", ppm},
        {"a directory", fixture_path("")},
    };
    for (const Case& c : cases) {
        kit_move(0, 0);
        EXPECT_LT(kit_pcx_display(c.path.c_str(), 10), 0) << c.what;
        for (int i = 0; i < 16 * 12; ++i)
            ASSERT_EQ(kit_surface_pixels(s)[i], 0xFF) << c.what;
        for (int i = 10; i <= 245; ++i)
            ASSERT_EQ(kit_palette_entries(p)[i].red, 0) << c.what;
    }
}

} // namespace
