// score.cpp -- the score, the label that shows it and its 5 x 5 bitmap font
//
// The label is an actor whose sprite is a 60 x 5 bitmap. render_score writes the score into the
// scratch strip of the surface with the font below and captures the strip into the label's
// pixels; place_score then only keeps the label 8 pixels right of and 10 rows below the view's
// top-left corner.
#include "game/sprites/score.h"

#include "game/actors/actor.h"
#include "game/level/camera.h"
#include "platform/platform.h"
#include "game/sprites/sprites.h"
#include "game/support/narrow.h"

#include <cstdint>

int32_t score = 0;

// Each glyph is five rows, bottom row first; bit 7 is the leftmost of its five columns.
const uint8_t font_glyphs[FONT_GLYPHS * 5] = {
    0x00, 0x00, 0x00, 0x00, 0x00,   //  0 blank, never selected
    0x88, 0xF8, 0x88, 0x50, 0x20,   //  1 A
    0xF0, 0x88, 0xF0, 0x88, 0xF0,   //  2 B
    0x78, 0x80, 0x80, 0x80, 0x78,   //  3 C
    0xF0, 0x88, 0x88, 0x88, 0xF0,   //  4 D
    0xF8, 0x80, 0xF0, 0x80, 0xF8,   //  5 E
    0x80, 0x80, 0xF0, 0x80, 0xF0,   //  6 F
    0x70, 0x88, 0x98, 0x80, 0x78,   //  7 G
    0x88, 0x88, 0xF8, 0x88, 0x88,   //  8 H
    0x70, 0x20, 0x20, 0x20, 0x70,   //  9 I
    0x60, 0x90, 0x10, 0x10, 0x38,   // 10 J
    0x88, 0x90, 0xE0, 0x90, 0x88,   // 11 K
    0xF8, 0x80, 0x80, 0x80, 0x80,   // 12 L
    0x88, 0xA8, 0xA8, 0xD8, 0x88,   // 13 M
    0x88, 0x98, 0xA8, 0xC8, 0x88,   // 14 N
    0x70, 0x88, 0x88, 0x88, 0x70,   // 15 O
    0x80, 0x80, 0xF0, 0x88, 0xF0,   // 16 P
    0x78, 0xA8, 0x88, 0x88, 0x70,   // 17 Q
    0x90, 0xA0, 0xF0, 0x88, 0xF0,   // 18 R
    0xF0, 0x08, 0x70, 0x80, 0x78,   // 19 S
    0x20, 0x20, 0x20, 0x20, 0xF8,   // 20 T
    0x70, 0x88, 0x88, 0x88, 0x88,   // 21 U
    0x20, 0x50, 0x88, 0x88, 0x88,   // 22 V
    0x88, 0xD8, 0xA8, 0xA8, 0x88,   // 23 W
    0x88, 0x50, 0x20, 0x50, 0x88,   // 24 X
    0x20, 0x20, 0x20, 0x50, 0x88,   // 25 Y
    0xF8, 0x40, 0x20, 0x10, 0xF8,   // 26 Z
    0x70, 0x88, 0x88, 0x88, 0x70,   // 27 0
    0x70, 0x20, 0x20, 0x60, 0x20,   // 28 1
    0xF0, 0x40, 0x20, 0x90, 0x60,   // 29 2
    0xE0, 0x10, 0x60, 0x10, 0xE0,   // 30 3
    0x10, 0x10, 0xF0, 0x90, 0x90,   // 31 4
    0x70, 0x08, 0xF0, 0x80, 0xF8,   // 32 5
    0x70, 0x88, 0xF0, 0x80, 0x70,   // 33 6
    0x40, 0x40, 0x20, 0x10, 0xF8,   // 34 7
    0x70, 0x88, 0x70, 0x88, 0x70,   // 35 8
    0x10, 0x08, 0x78, 0x88, 0x70,   // 36 9
    0x80, 0x40, 0x00, 0x00, 0x00,   // 37 ,
    0x40, 0x00, 0x00, 0x00, 0x00,   // 38 .
    0x00, 0x00, 0x70, 0x00, 0x00,   // 39 -
    0x40, 0x00, 0x00, 0x40, 0x00,   // 40 :
    0x10, 0x00, 0x10, 0x48, 0x30,   // 41 ?
    0x00, 0x70, 0x00, 0x70, 0x00,   // 42 =
};

namespace {

constexpr int16_t GLYPH_ROWS = 5;
constexpr int16_t GLYPH_PITCH = 6;        // five columns and one blank between neighbours
constexpr int16_t LABEL_LEFT = 8;         // the label's lower-left pixel in the view
constexpr int16_t LABEL_BOTTOM = 10;
constexpr int16_t TEXT_COLOUR = 255;
constexpr int16_t STRIP_COLOUR = 0;

// The most negative value whose text still fits the label's ten characters.
constexpr int32_t LOWEST_SHOWN = -999'999'999;

// Writes value as signed decimal text (no leading zeros, "0" for zero) into text, which has room
// for LABEL_CHARS characters, and returns its length. The score only grows from 0 and saturates
// at the largest 32-bit value, whose ten digits fit; a value below LOWEST_SHOWN would need eleven
// characters and is shown as LOWEST_SHOWN, so the text never runs past the label's bitmap.
int16_t score_text(int32_t value, char (&text)[LABEL_CHARS])
{
    if (value < LOWEST_SHOWN)
        value = LOWEST_SHOWN;
    const bool negative = value < 0;
    uint32_t magnitude = negative ? static_cast<uint32_t>(-static_cast<int64_t>(value))
                                  : static_cast<uint32_t>(value);
    char digits[LABEL_CHARS];
    int16_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && count < LABEL_CHARS);

    int16_t length = 0;
    if (negative)
        text[length++] = '-';
    while (count > 0 && length < LABEL_CHARS)
        text[length++] = digits[--count];
    return length;
}

} // namespace

int16_t glyph_index(uint8_t c)
{
    if (c >= 'A' && c <= 'Z')
        return to_int16(c - 64);
    if (c >= 'a' && c <= 'z')
        return to_int16(c - 96);
    if (c >= '0' && c <= '9')
        return to_int16(c - 21);
    switch (c) {
    case ',': return 37;
    case '.': return 38;
    case '-': return 39;
    case ':': return 40;
    case '?': return 41;
    case '=': return 42;
    default: return 0;
    }
}

int16_t draw_text(const char* text, int16_t length, int16_t x, int16_t y)
{
    for (int16_t i = 0; i < length; ++i) {
        const int16_t glyph = glyph_index(static_cast<uint8_t>(text[i]));
        kit_move(x, y);
        if (glyph != 0)
            kit_draw_bitmap(&font_glyphs[glyph * GLYPH_ROWS], 1, GLYPH_ROWS);
        // A character without a glyph leaves a gap of the same width.
        x = to_int16(x + GLYPH_PITCH);
    }
    return 0;
}

void render_score(Actor* label)
{
    char text[LABEL_CHARS];
    const int16_t length = score_text(score, text);

    // Clear the whole strip, so no digit of a longer earlier score is captured.
    kit_set_colour(STRIP_COLOUR);
    kit_fill(STRIP_LEFT, STRIP_RIGHT, STRIP_TOP, STRIP_BOTTOM);
    kit_set_colour(TEXT_COLOUR);
    draw_text(text, length, STRIP_LEFT, STRIP_BOTTOM);

    SpriteInfo* image = label->sprite;
    image->width = to_int16(GLYPH_PITCH * length);
    kit_move(STRIP_LEFT, STRIP_BOTTOM);
    kit_capture(image->pixels, image->width, image->height);

    place_score(label);
    label->action = place_score;
}

void place_score(Actor* label)
{
    label->x = to_int16(cam_col * 16 + fine_x + LABEL_LEFT);
    label->y = to_int16(cam_row * 16 + fine_y + LABEL_BOTTOM);
}
