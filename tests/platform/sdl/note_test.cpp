// note_test.cpp -- the note over the window's picture: its letters, its band, its fitting
#include "platform/sdl/sdl_backend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(SdlNoteFont, EveryPrintableCharacterHasALetterOfItsOwn)
{
    std::set<std::vector<uint8_t>> seen;
    for (int c = ' '; c <= '~'; ++c) {
        int drop = -1;
        // A glyph is seven rows of one byte each, with the five columns in the low bits. The drop
        // says how many rows lower it is drawn: 0, or 2 for letters that hang below the line.
        const uint8_t* rows = note_glyph(static_cast<char>(c), &drop);
        ASSERT_NE(rows, nullptr) << c;
        EXPECT_TRUE(drop == 0 || drop == 2) << static_cast<char>(c);
        std::vector<uint8_t> shape(rows, rows + 7);
        bool ink = false;
        for (uint8_t r : shape) {
            EXPECT_EQ(r & ~0x1F, 0) << static_cast<char>(c) << ": five columns";
            ink = ink || r != 0;
        }
        // Only the space may be blank; another blank glyph would be a character that nobody can
        // see.
        EXPECT_EQ(ink, c != ' ') << static_cast<char>(c);
        // The drop counts as part of the shape, so two letters may share their rows if they stand
        // at different heights.
        shape.push_back(static_cast<uint8_t>(drop));
        EXPECT_TRUE(seen.insert(shape).second) << static_cast<char>(c) << " looks like another";
    }
    int drop = 0;
    EXPECT_EQ(note_glyph('\n', &drop), nullptr);
    EXPECT_EQ(note_glyph('\x7f', &drop), nullptr);
    // Where char is signed this value is negative, so it has to be refused before it can serve as
    // an index.
    EXPECT_EQ(note_glyph(static_cast<char>(0xC3), &drop), nullptr);
}

constexpr uint32_t BACKGROUND = 0x906030;
// A third of the background in each channel: 0x90 becomes 0x30, 0x60 becomes 0x20 and 0x30 becomes
// 0x10.
constexpr uint32_t DARKENED = 0x302010;

// The target points into this picture's own pixels, so it must not be used after the picture is
// gone.
struct Picture {
    int32_t width, height;
    std::vector<uint32_t> pixels;
    Picture(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * size_t(h), BACKGROUND) {}
    PixelTarget target() { return PixelTarget{pixels.data(), width, width, height}; }
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Whether the cell'th letter of the band drawn at this scale is the glyph of c.
bool cell_is(const Picture& p, const StretchRect& band, int32_t scale, int cell, char c)
{
    // The character has to be one with a glyph, because rows is read without a check for null.
    int drop = 0;
    const uint8_t* rows = note_glyph(c, &drop);
    // Three pixels of margin, enlarged with the letters, come before the first cell. With cells
    // six wide, cell 1 at scale 2 begins 6 + 12 = 18 pixels from the band's left edge.
    int32_t left = band.x + 3 * scale + cell * NOTE_CELL_WIDTH * scale;
    int32_t top = band.y + 3 * scale;
    for (int r = 0; r < 9; ++r)
        for (int col = 0; col < NOTE_CELL_WIDTH; ++col) {
            // Nine rows hold the seven of the glyph and the largest drop of 2. With a drop of 0
            // the last two rows stay empty, with 2 the first two.
            int glyph_row = r - drop;
            // The column after the five is the gap between letters and never has ink. The leftmost
            // column is the bit 0x10.
            bool ink = col < 5 && glyph_row >= 0 && glyph_row < 7 &&
                       (rows[glyph_row] & (0x10 >> col)) != 0;
            uint32_t want = ink ? 0xFFFFFFu : DARKENED;
            // Every pixel of the enlarged cell.
            for (int32_t dy = 0; dy < scale; ++dy)
                for (int32_t dx = 0; dx < scale; ++dx)
                    if (p.at(left + col * scale + dx, top + r * scale + dy) != want)
                        return false;
        }
    return true;
}

// The scales agree with the whole times 320 x 200 fits into the window, up to three: 700 x 1200
// gives 2, as 700 / 320 is 2 although 1200 / 200 is 6.
TEST(SdlNote, ABandOfLettersAtTheBottomLeftScaledToTheWindow)
{
    struct Case {
        const char* name;
        int32_t width, height;
        int32_t scale;
    } cases[] = {
        {"the original's window", 392, 223, 1},
        {"640 x 400", 640, 400, 2},
        {"960 x 600", 960, 600, 3},
        {"fullscreen: never larger than three times", 1920, 1200, 3},
        {"tall and narrow: the narrow side decides", 700, 1200, 2},
    };
    for (const Case& c : cases) {
        Picture p(c.width, c.height);
        StretchRect band = draw_note(p.target(), "Ag ~/x.png");
        int32_t margin = 3 * c.scale;
        EXPECT_EQ(band.x, 0) << c.name;
        EXPECT_EQ(band.height, NOTE_CELL_HEIGHT * c.scale + 2 * margin) << c.name;
        EXPECT_EQ(band.y + band.height, c.height) << c.name;
        EXPECT_EQ(band.width, 10 * NOTE_CELL_WIDTH * c.scale + 2 * margin) << c.name;
        const char* text = "Ag ~/x.png";
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(cell_is(p, band, c.scale, i, text[i])) << c.name << ": letter " << i;
        EXPECT_EQ(p.at(0, band.y), DARKENED) << c.name << ": the band's corner";
        // This is the first column past the band, and the next check the first row above it, so a
        // band drawn one pixel too large would be caught.
        EXPECT_EQ(p.at(band.width, c.height - 1), BACKGROUND) << c.name << ": right of it";
        EXPECT_EQ(p.at(0, band.y - 1), BACKGROUND) << c.name << ": above it";
    }
}

TEST(SdlNote, ALongTextTakesSmallerLettersBeforeItGivesUpItsMiddle)
{
    // 60 letters: at 640 x 400 twice the size holds (640 - 12) / 12 = 52 of them, once 104.
    std::string text = "Screenshot saved: ~/.local/share/skyrake/screenshots/sky.png";
    ASSERT_EQ(text.size(), 60u);
    Picture p(640, 400);
    StretchRect band = draw_note(p.target(), text);
    // The height shows which scale was chosen. At twice the size the text would need 60 * 12 + 12
    // = 732 pixels of the 640; at once it needs 366.
    EXPECT_EQ(band.height, NOTE_CELL_HEIGHT + 6);
    EXPECT_EQ(band.width, 60 * NOTE_CELL_WIDTH + 6);
    for (int i = 0; i < 60; ++i)
        EXPECT_TRUE(cell_is(p, band, 1, i, text[static_cast<size_t>(i)])) << i;
}

TEST(SdlNote, ATooLongTextGivesUpItsMiddleAndOddBytesShowAsQuestionMarks)
{
    Picture p(392, 223);
    // (392 - 6) / 6 = 64 letters: 20 of the start, "...", the last 41.
    std::string text = std::string(100, 'a') + std::string(100, 'Z');
    StretchRect band = draw_note(p.target(), text);
    EXPECT_EQ(band.width, 64 * NOTE_CELL_WIDTH + 6);
    EXPECT_TRUE(cell_is(p, band, 1, 0, 'a'));
    EXPECT_TRUE(cell_is(p, band, 1, 19, 'a'));
    for (int i = 20; i < 23; ++i)
        EXPECT_TRUE(cell_is(p, band, 1, i, '.')) << i;
    // Cells 19 and 23 are the letters on either side of the dots and 63 is the last, so a cut that
    // is off by one shows. The longer share goes to the end, where a path has its file name.
    EXPECT_TRUE(cell_is(p, band, 1, 23, 'Z'));
    EXPECT_TRUE(cell_is(p, band, 1, 63, 'Z'));

    Picture q(392, 223);
    // The first two bytes are a single letter in UTF-8, but the note counts bytes, so they take
    // two cells; the tab takes the third.
    StretchRect odd = draw_note(q.target(), "\xC3\xA9\t!");
    EXPECT_EQ(odd.width, 4 * NOTE_CELL_WIDTH + 6);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(cell_is(q, odd, 1, i, '?')) << i;
    EXPECT_TRUE(cell_is(q, odd, 1, 3, '!'));
}

// Eleven pixels less the two margins of three leave five, one short of a cell.
TEST(SdlNote, NothingIsDrawnWhereNothingFits)
{
    struct Case {
        const char* name;
        int32_t width, height;
        const char* text;
    } cases[] = {
        {"too low", 392, 15, "saved"},
        {"too narrow for one letter", 11, 223, "saved"},
        {"no text", 392, 223, ""},
    };
    for (const Case& c : cases) {
        Picture p(c.width, c.height);
        StretchRect band = draw_note(p.target(), c.text);
        // An empty band may have either side at 0, so the product is checked.
        EXPECT_EQ(band.width * band.height, 0) << c.name;
        // Not even the darkening may have begun. The assert stops at the first wrong pixel instead
        // of reporting thousands.
        for (uint32_t pixel : p.pixels)
            ASSERT_EQ(pixel, BACKGROUND) << c.name;
    }
    // An empty target has no pixels to draw on, so the call has to return before it touches them.
    EXPECT_EQ(draw_note(PixelTarget{}, "saved").width, 0);
}

} // namespace
