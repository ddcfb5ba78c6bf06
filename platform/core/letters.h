// letters.h -- the platform's one font, and drawing on a picture of the window in its own pixels
//
// Whatever the platform writes over the window's picture (the screenshot note, the menu, the
// first start's card) uses these 5 x 7 letters of printable ASCII, enlarged by whole numbers so
// they stay crisp at any window size. Pixels are 0x00RRGGBB. Nothing here draws into the
// game's surface.
#pragma once

#include <cstdint>
#include <string>

// --- constants --------------------------------------------------------------------------------
// A letter's cell at the smallest size: the 5 x 7 glyph, two rows for descenders, a column and
// a row of space.
constexpr int32_t LETTER_CELL_WIDTH = 6;
constexpr int32_t LETTER_CELL_HEIGHT = 10;

// --- types ------------------------------------------------------------------------------------
// A picture of the window: width x height pixels, rows stride pixels apart.
struct Canvas {
    uint32_t* pixels = nullptr;
    int32_t stride = 0, width = 0, height = 0;
};

// --- public routines --------------------------------------------------------------------------
// The glyph of a printable ASCII character: 7 rows of 5 bits, bit 4 the leftmost pixel, and
// how many rows it sits lower (descenders: 2). Null for any other character.
const uint8_t* letter_glyph(char c, int* drop);
// The text as it fits in columns characters: its middle given up for "..." when too long (the
// end, a file's name say, keeps the larger part).
std::string fit_text(const std::string& text, int32_t columns);
// Draws text with its first cell's top-left at (x, y), each letter scale times its size, in
// colour; a character with no glyph shows as '?'. Clipped to the canvas.
void draw_letters(const Canvas& canvas, int32_t x, int32_t y, int32_t scale,
                  const std::string& text, uint32_t colour);
// Fills a rectangle, clipped to the canvas.
void fill_box(const Canvas& canvas, int32_t x, int32_t y, int32_t width, int32_t height,
              uint32_t colour);
// Divides every channel of every pixel by divisor (3: a third as bright).
void darken_canvas(const Canvas& canvas, int32_t divisor);
