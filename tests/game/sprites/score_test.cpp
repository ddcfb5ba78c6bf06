// score_test.cpp -- the bitmap font, the score text and the label's strip
#include "game/actors/actor.h"
#include "game/level/camera.h"
#include "platform/platform.h"
#include "game/sprites/score.h"
#include "game/sprites/sprites.h"
#include "game/support/memory.h"
#include "tests/common/actors_world.h"
#include "tests/common/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Pixels per row of the page, the stride that at() uses to find a row.
constexpr int16_t WIDTH = 352;

class ScoreLabel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The world is reset before init_world sets up the label's actor. If either ASSERT fails,
        // GoogleTest skips the test body but still runs TearDown.
        world_reset();
        init_world();
        ASSERT_NE(score_actor, nullptr);
        pixels = world_pixels();
        ASSERT_NE(pixels, nullptr);
    }
    void TearDown() override { actors_world_end(); }

    // y grows downwards. The index is computed as int, so rows near 700 (700 * 352 = 246400) do
    // not overflow the int16_t arguments.
    uint8_t& at(int16_t x, int16_t y) { return pixels[y * WIDTH + x]; }

    // The w x 5 block whose lower-left pixel is (x, y), top row first, '#' for colour, '.' for 0.
    std::string picture(int16_t x, int16_t y, int16_t w)
    {
        std::string rows;
        // Counts down to 0, so r has to be signed. With y = 110 the rows read are 106 to 110, and
        // the slash goes between rows, not after the last. Any non-zero colour counts as '#'.
        for (int16_t r = 4; r >= 0; --r) {
            for (int16_t c = 0; c < w; ++c)
                rows += at(static_cast<int16_t>(x + c), static_cast<int16_t>(y - r)) ? '#' : '.';
            if (r)
                rows += '/';
        }
        return rows;
    }

    // Leaves `colour` as the current colour, so a test has to call kit_set_colour again before it
    // draws text.
    void fill(int16_t colour, int16_t minx, int16_t maxx, int16_t miny, int16_t maxy)
    {
        kit_set_colour(colour);
        kit_fill(minx, maxx, miny, maxy);
    }

    uint8_t* pixels = nullptr;
};

// Glyph pictures copied by hand from the font's table, top row first.
struct FontCase {
    const char* what;
    const char* text;
    // Each string is five rows of five pixels with a slash between rows, 29 characters in all;
    // join() relies on that layout.
    std::vector<std::string> glyphs;   // one per character, "....." rows for no glyph
};

// In the last case "\xC1" and "2" are separate literals because a hex escape takes in every hex
// digit that follows; written together, the 2 would become part of the escape.
const FontCase font_cases[] = {
    {"letters", "AZ", {"..#../.#.#./#...#/#####/#...#", "#####/...#./..#../.#.../#####"}},
    {"lower case shares upper case", "gq",
     {".####/#..../#..##/#...#/.###.", ".###./#...#/#...#/#.#.#/.####"}},
    {"digits", "0459",
     {".###./#...#/#...#/#...#/.###.", "#..#./#..#./####./...#./...#.",
      "#####/#..../####./....#/.###.", ".###./#...#/.####/....#/...#."}},
    {"marks", ",.-:?=",
     {"...../...../...../.#.../#....", "...../...../...../...../.#...",
      "...../...../.###./...../.....", "...../.#.../...../...../.#...",
      "..##./.#..#/...#./...../...#.", "...../.###./...../.###./....."}},
    {"a space and unmapped bytes leave gaps", "1 @\xC1" "2",
     {"..#../.##../..#../..#../.###.", "...../...../...../...../.....",
      "...../...../...../...../.....", "...../...../...../...../.....",
      ".##../#..#./..#../.#.../####."}},
};

// The glyphs side by side, 6 pixels apart: each row of each glyph and one blank column.
std::string join(const std::vector<std::string>& glyphs)
{
    std::string rows;
    for (int r = 0; r < 5; ++r) {
        for (const std::string& g : glyphs)
            rows += g.substr(static_cast<size_t>(r) * 6, 5) + ".";
        if (r < 4)
            rows += '/';
    }
    return rows;
}

TEST_F(ScoreLabel, FontMatchesTheGlyphsDrawnByHand)
{
    for (const FontCase& c : font_cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case drew, since all the cases share one spot on the page.
        fill(0, 0, 200, 100, 120);
        kit_set_colour(9);
        const int16_t length = static_cast<int16_t>(std::string(c.text).size());
        EXPECT_EQ(draw_text(c.text, length, 10, 110), 0);
        EXPECT_EQ(picture(10, 110, static_cast<int16_t>(6 * length)), join(c.glyphs));
        EXPECT_EQ(at(10, 105), 0);   // the row above the glyphs' top stays clear
    }
}

TEST_F(ScoreLabel, DrawTextUsesTheCurrentColourAndLeavesClearBits)
{
    // A background of 3 rather than 0 tells a clear bit that is skipped from one that is written
    // as 0.
    fill(3, 0, 20, 100, 120);
    kit_set_colour(9);
    draw_text("T", 1, 0, 110);
    // T's top row is full, its stem is the middle column.
    for (int16_t x = 0; x < 5; ++x)
        EXPECT_EQ(at(x, 106), 9) << x;
    EXPECT_EQ(at(2, 110), 9);
    EXPECT_EQ(at(0, 110), 3);
    EXPECT_EQ(at(5, 106), 3);   // the blank column between glyphs

    // A length of zero or less must draw nothing, even though the text holds a character. The
    // check covers the whole 6 x 5 cell, blank column included, and reports once per length.
    for (int16_t length : {int16_t{0}, int16_t{-1}}) {
        fill(3, 0, 20, 100, 120);
        kit_set_colour(9);
        draw_text("T", length, 0, 110);
        bool untouched = true;
        for (int16_t y = 106; y <= 110; ++y)
            for (int16_t x = 0; x < 6; ++x)
                untouched &= at(x, y) == 3;
        EXPECT_TRUE(untouched) << length;
    }
}

// Letters of either case give 1 to 26, digits 27 to 36, the six marks 37 to 42, and 0 means no
// glyph. The bytes just outside the ranges, such as '@' before 'A' and '[' after 'Z', catch a
// bound that is off by one. 0xC1 is 'A' with the top bit set, so a lookup that masked that bit
// would fail.
TEST_F(ScoreLabel, GlyphIndexAtTheEdgesOfEachRange)
{
    struct Case {
        uint8_t c;
        int16_t glyph;
    } cases[] = {
        {'A', 1}, {'Z', 26}, {'a', 1}, {'z', 26}, {'0', 27}, {'9', 36},
        {',', 37}, {'.', 38}, {'-', 39}, {':', 40}, {'?', 41}, {'=', 42},
        {'@', 0}, {'[', 0}, {'`', 0}, {'{', 0}, {'/', 0}, {';', 0}, {' ', 0}, {0, 0},
        {0xC1, 0}, {0xFF, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glyph_index(c.c), c.glyph) << "byte " << int(c.c);
}

struct RenderCase {
    const char* what;
    int32_t score;
    const char* text;
};

// The strip is 60 columns wide, room for ten characters of 6. INT32_MIN has eleven with its sign
// and would need 66, so the expected text is the lowest value of ten characters.
const RenderCase render_cases[] = {
    {"zero", 0, "0"},
    {"a thousand", 1000, "1000"},
    {"five digits", 99999, "99999"},
    {"six digits", 100000, "100000"},
    {"ten digits fill the strip", 1234567890, "1234567890"},
    {"the widest score", INT32_MAX, "2147483647"},
    {"a negative score", -5, "-5"},
    {"the most negative that fits", -999999999, "-999999999"},
    {"too negative to fit is shown as the lowest that fits", INT32_MIN, "-999999999"},
};

TEST_F(ScoreLabel, RenderWritesTheTextAndCapturesIt)
{
    for (const RenderCase& c : render_cases) {
        SCOPED_TRACE(c.what);
        score = c.score;
        // Set again for each case, because render_score leaves place_score as the action.
        score_actor->action = render_score;
        score_actor->action(score_actor);

        const int16_t length = static_cast<int16_t>(std::string(c.text).size());
        // Read after the action has run, so that it describes this case's text: "1000" must give a
        // width of 24.
        SpriteInfo* image = score_actor->sprite;
        EXPECT_EQ(image->width, 6 * length);
        EXPECT_EQ(image->height, 5);
        EXPECT_EQ(score_actor->action, place_score);

        // The strip holds exactly what the expected text draws elsewhere.
        fill(0, 0, 59, 696, 700);
        // The reference text goes to rows 696 to 700, clear of the strip in rows 680 to 684.
        // picture() compares only shapes; the loop below compares the exact bytes with the label's
        // copy.
        kit_set_colour(255);
        draw_text(c.text, length, 0, 700);
        EXPECT_EQ(picture(0, 684, 60), picture(0, 700, 60));

        // The label is the strip's first 6n columns, bottom row first.
        bool same = true;
        for (int16_t row = 0; row < 5; ++row)
            for (int16_t col = 0; col < image->width; ++col)
                same &= image->pixels[row * image->width + col] ==
                        at(col, static_cast<int16_t>(684 - row));
        EXPECT_TRUE(same);
    }
}

TEST_F(ScoreLabel, StripIsClearedOverAllSixtyColumnsAndNothingElse)
{
    // The 7s reach past the strip on the right, above and below, so a clear that goes too far
    // shows, and so does a strip pixel left unwritten.
    fill(7, 0, 70, 676, 688);
    // Ten digits first, then one: whatever the long score drew beyond the first glyph has to be
    // gone after the second call.
    score = 1234567890;
    render_score(score_actor);
    score = 5;
    render_score(score_actor);

    EXPECT_EQ(score_actor->sprite->width, 6);
    for (int16_t y = 680; y <= 684; ++y) {
        for (int16_t x = 0; x < 60; ++x) {
            const uint8_t v = at(x, y);
            EXPECT_TRUE(v == 0 || v == 255) << x << "," << y;
            // The single glyph uses columns 0 to 4, so from column 5 on only cleared pixels may
            // remain.
            if (x >= 5) {
                EXPECT_EQ(v, 0) << x << "," << y;
            }
        }
        EXPECT_EQ(at(60, y), 7) << y;
    }
    for (int16_t x = 0; x <= 60; ++x) {
        EXPECT_EQ(at(x, 679), 7) << x;
        EXPECT_EQ(at(x, 685), 7) << x;
    }
}

// The expected place is 16 pixels per camera tile, plus the fine offset, plus a margin of 8 across
// and 10 down. Column 54 with fine_x 17 gives 864 + 17 + 8 = 889; row 6 with fine_y 9 gives 96 + 9
// + 10 = 115.
TEST_F(ScoreLabel, LabelSitsAtTheViewsTopLeftWhateverTheCamera)
{
    struct Case {
        int16_t col, row, fx, fy, x, y;
    } cases[] = {
        {0, 0, 0, 0, 8, 10},
        {0, 6, 0, 0, 8, 106},
        {54, 6, 17, 9, 54 * 16 + 25, 96 + 19},
        {200, 40, 32, 40, 3200 + 40, 640 + 50},
    };
    for (const Case& c : cases) {
        cam_col = c.col;
        cam_row = c.row;
        fine_x = c.fx;
        fine_y = c.fy;
        place_score(score_actor);
        EXPECT_EQ(score_actor->x, c.x) << c.col << "," << c.row;
        EXPECT_EQ(score_actor->y, c.y) << c.col << "," << c.row;
        EXPECT_EQ(score_actor->action, render_score);   // placing alone does not hand over
    }
    // The camera variables are globals and outlive this test.
    cam_col = cam_row = fine_x = fine_y = 0;
}

} // namespace
