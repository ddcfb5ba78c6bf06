// sdl_note.cpp -- a line of text over the window's picture: what F12 saved, or why it did not
//
// The letters are the platform's 5 x 7 font of printable ASCII (platform/core/letters.h),
// enlarged by whole numbers so they stay crisp. The note sits on a band along the bottom-left
// of the window where the picture is darkened to a third.
#include "platform/core/letters.h"
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr uint32_t INK = 0xFFFFFF;
// The band's margin around the text, in cells' pixels of the smallest size.
constexpr int32_t BAND_MARGIN = 3;

uint32_t darkened(uint32_t pixel)
{
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return ((r / 3) << 16) | ((g / 3) << 8) | (b / 3);
}

} // namespace

const uint8_t* note_glyph(char c, int* drop)
{
    return letter_glyph(c, drop);
}

StretchRect draw_note(const PixelTarget& target, const std::string& text)
{
    StretchRect band{0, 0, 0, 0};
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0 || text.empty())
        return band;
    // Larger letters on larger windows: one size step for each 320 x 200 of the window, up to
    // 3; smaller ones where the whole text then fits, which is better than giving up its middle.
    int32_t scale = std::clamp(std::min(target.width / 320, target.height / 200), 1, 3);
    auto columns_at = [&](int32_t s) {
        return (target.width - 2 * BAND_MARGIN * s) / (NOTE_CELL_WIDTH * s);
    };
    while (scale > 1 && columns_at(scale) < static_cast<int32_t>(text.size()))
        --scale;
    int32_t margin = BAND_MARGIN * scale;
    int32_t columns = columns_at(scale);
    int32_t band_height = NOTE_CELL_HEIGHT * scale + 2 * margin;
    if (columns <= 0 || band_height > target.height)
        return band;
    std::string shown = fit_text(text, columns);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) > '~')
            c = '?';

    band.width = std::min<int32_t>(target.width, static_cast<int32_t>(shown.size()) *
                                                     NOTE_CELL_WIDTH * scale + 2 * margin);
    band.height = band_height;
    band.x = 0;
    band.y = target.height - band_height;
    for (int32_t y = band.y; y < band.y + band.height; ++y) {
        uint32_t* row = target.pixels + static_cast<ptrdiff_t>(y) * target.stride;
        for (int32_t x = band.x; x < band.x + band.width; ++x)
            row[x] = darkened(row[x]);
    }

    int32_t pen_x = band.x + margin, top = band.y + margin;
    for (char c : shown) {
        int drop = 0;
        const uint8_t* rows = note_glyph(c, &drop);
        for (int r = 0; r < 7; ++r)
            for (int col = 0; col < 5; ++col) {
                if ((rows[r] & (0x10 >> col)) == 0)
                    continue;
                int32_t x0 = pen_x + col * scale, y0 = top + (r + drop) * scale;
                for (int32_t y = y0; y < y0 + scale; ++y)
                    for (int32_t x = x0; x < x0 + scale; ++x)
                        target.pixels[static_cast<ptrdiff_t>(y) * target.stride + x] = INK;
            }
        pen_x += NOTE_CELL_WIDTH * scale;
    }
    return band;
}
