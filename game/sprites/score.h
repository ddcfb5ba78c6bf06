// score.h -- the score, the label that shows it and its 5 x 5 bitmap font
#pragma once

#include <cstdint>

struct Actor;

// --- constants --------------------------------------------------------------------------------
constexpr int16_t FONT_GLYPHS = 43;
constexpr int16_t LABEL_CHARS = 10;          // the label's bitmap holds 60 x 5 pixels
constexpr int16_t STRIP_LEFT = 0, STRIP_RIGHT = 59, STRIP_TOP = 680, STRIP_BOTTOM = 684;

// --- public variables -------------------------------------------------------------------------
extern int32_t score;            // the player's score; saturates at the largest 32-bit value
// 43 glyphs of 5 bytes, bottom row first, bit 7 the leftmost of five columns.
extern const uint8_t font_glyphs[FONT_GLYPHS * 5];

// --- public routines --------------------------------------------------------------------------
int16_t glyph_index(uint8_t c);       // the glyph of a character, 0 when it has none
// Draws length characters with the lower-left pixel of the first at surface (x, y), 6 pixels
// apart, in the current colour. Returns 0.
int16_t draw_text(const char* text, int16_t length, int16_t x, int16_t y);
// The label's behaviours: render the score into the strip and capture it, then only place it.
void render_score(Actor* label);
void place_score(Actor* label);
