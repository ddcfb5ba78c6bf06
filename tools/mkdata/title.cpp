// title.cpp -- the opening picture: the name in big bevelled letters over a view of the level
#include "tools/mkdata/art.h"

#include <string>

namespace {

// The name's letters on a 6 x 9 grid (rows 7 and 8 hold descenders).
struct BigGlyph {
    char c;
    const char* rows[9];
};
const BigGlyph big_glyphs[] = {
    {'S', {".####.", "##..##", "##....", ".####.", "....##", "##..##", ".####.", "......", "......"}},
    {'k', {"##....", "##....", "##..##", "##.##.", "####..", "##.##.", "##..##", "......", "......"}},
    {'y', {"......", "......", "##..##", "##..##", "##..##", ".#####", "....##", "##..##", ".####."}},
    {'R', {"#####.", "##..##", "##..##", "#####.", "##.##.", "##..##", "##..##", "......", "......"}},
    {'a', {"......", "......", ".####.", "....##", ".#####", "##..##", ".#####", "......", "......"}},
    {'e', {"......", "......", ".####.", "##..##", "######", "##....", ".####.", "......", "......"}},
};

const BigGlyph* find_glyph(char c)
{
    for (const BigGlyph& g : big_glyphs)
        if (g.c == c) return &g;
    return nullptr;
}

bool glyph_set(const BigGlyph* g, int gx, int gy)
{
    return g && gx >= 0 && gx < 6 && gy >= 0 && gy < 9 && g->rows[gy][gx] == '#';
}

// Draws a sprite scaled up, colour 0 transparent.
void blit_scaled(Image& dst, const Image& src, int x0, int y0, int scale)
{
    for (int y = 0; y < src.height * scale; ++y)
        for (int x = 0; x < src.width * scale; ++x) {
            const uint8_t v = src.at(x / scale, y / scale);
            if (v) dst.put(x0 + x, y0 + y, v);
        }
}

} // namespace

Image make_title(const World& world, const std::vector<Image>& sprites)
{
    Image img(320, 200);
    // a stretch of the level a little past the airfield: clouds, mountains, hills, the city
    const int wx = 62 * 16, wy = 150;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) img.at(x, y) = world.picture.at(wx + x, wy + y);
    // darken the sky behind the name a little, by dither toward the deep end of the ramp
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t v = img.at(x, y);
            if (v >= SKY.first && v < SKY.first + SKY.count && bayer4(x, y) < 12 - y / 8)
                img.at(x, y) = static_cast<uint8_t>(v > SKY.first + 3 ? v - 3 : SKY.first);
        }

    // the name: 5 x 5 blocks, dark outline and shadow, a fire gradient, bevelled blocks
    const std::string name = "SkyRake";
    const int scale = 5, advance = 7 * scale, top = 14;
    const int width = int(name.size()) * advance - scale;
    const int left = (320 - width) / 2;
    const auto covered = [&](int px, int py) {
        for (size_t i = 0; i < name.size(); ++i) {
            const int gx0 = left + int(i) * advance;
            if (px < gx0 || px >= gx0 + 6 * scale) continue;
            if (glyph_set(find_glyph(name[i]), (px - gx0) / scale, (py - top) / scale) && py >= top)
                return true;
        }
        return false;
    };
    const int x_from = left - 4, x_to = left + width + 4, y_from = top - 4, y_to = top + 9 * scale + 6;
    for (int y = y_from; y < y_to; ++y)                               // shadow
        for (int x = x_from; x < x_to; ++x)
            if (covered(x - 3, y - 4)) img.put(x, y, SKY.at(0));
    for (int y = y_from; y < y_to; ++y)                               // outline
        for (int x = x_from; x < x_to; ++x) {
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx)
                    if (dx * dx + dy * dy <= 5 && covered(x + dx, y + dy)) near = true;
            if (near) img.put(x, y, STEEL.at(0));
        }
    for (int y = y_from; y < y_to; ++y)                               // the letters
        for (int x = x_from; x < x_to; ++x) {
            if (!covered(x, y)) continue;
            const int band = (y - top) * 12 / (7 * scale);            // fire from top to bottom
            int shade = 15 - band;
            if (shade < 6) shade = 6;
            const int bx = (x - left) % scale, by = (y - top) % scale;
            if (bx == 0 || by == 0) shade += 1;                       // bevel: lit edges
            if (bx == scale - 1 || by == scale - 1) shade -= 2;       // and shaded ones
            if (!covered(x, y - scale) && by == 0) shade = 15;
            img.at(x, y) = FIRE.at(shade);
        }

    // the ship banking through, enlarged, with its speed lines; two enemies ahead
    const Image& ship = sprites[9];                    // pose 1
    const int sx = 34, sy = 104;
    for (int k = 0; k < 5; ++k) {
        const int ly = sy + 20 + k * 8;
        for (int x = 0; x < sx + 6 - k * 6; ++x)
            if ((x + k * 5) % 9 < 6) img.put(x, ly, k % 2 ? CLOUD.at(6) : GLASS.at(6));
    }
    blit_scaled(img, ship, sx, sy, 3);
    blit_scaled(img, sprites[5], 232, 92, 1);
    blit_scaled(img, sprites[7], 268, 128, 1);
    blit_scaled(img, sprites[4], sx + 128, sy + 30, 2);
    blit_scaled(img, sprites[4], sx + 160, sy + 52, 2);
    blit_scaled(img, sprites[21], 258, 112, 1);
    return img;
}
