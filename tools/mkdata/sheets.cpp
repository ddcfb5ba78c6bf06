// sheets.cpp -- contact sheets for people: sprites, tiles, the level and the start view as PNG
#include "tools/mkdata/art.h"

#include <algorithm>
#include <string>

namespace {

struct Rgba {
    uint8_t r, g, b;
};

struct Picture {
    int width, height;
    std::vector<uint8_t> rgb;
    Picture(int w, int h, Rgba fill) : width(w), height(h), rgb(size_t(w) * size_t(h) * 3)
    {
        for (size_t i = 0; i < rgb.size(); i += 3) { rgb[i] = fill.r; rgb[i + 1] = fill.g; rgb[i + 2] = fill.b; }
    }
    void put(int x, int y, Rgba c)
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        rgb[i] = c.r; rgb[i + 1] = c.g; rgb[i + 2] = c.b;
    }
};

Rgba colour(const Palette& p, uint8_t v) { return {p.colours[v].r, p.colours[v].g, p.colours[v].b}; }

// A 3 x 5 font of digits and a few letters for the labels, top row first.
const char* small_glyph(char c)
{
    switch (c) {
    case '0': return "###" "#.#" "#.#" "#.#" "###";
    case '1': return ".#." "##." ".#." ".#." "###";
    case '2': return "###" "..#" "###" "#.." "###";
    case '3': return "###" "..#" ".##" "..#" "###";
    case '4': return "#.#" "#.#" "###" "..#" "..#";
    case '5': return "###" "#.." "###" "..#" "###";
    case '6': return "###" "#.." "###" "#.#" "###";
    case '7': return "###" "..#" ".#." ".#." ".#.";
    case '8': return "###" "#.#" "###" "#.#" "###";
    case '9': return "###" "#.#" "###" "..#" "###";
    case '-': return "..." "..." "###" "..." "...";
    case 'x': return "..." "#.#" ".#." "#.#" "...";
    default: return "..." "..." "..." "..." "...";
    }
}

void text(Picture& pic, int x, int y, const std::string& s, Rgba c, int scale = 1)
{
    for (char ch : s) {
        const char* g = small_glyph(ch);
        for (int gy = 0; gy < 5; ++gy)
            for (int gx = 0; gx < 3; ++gx)
                if (g[gy * 3 + gx] == '#')
                    for (int k = 0; k < scale * scale; ++k) pic.put(x + gx * scale + k % scale, y + gy * scale + k / scale, c);
        x += 4 * scale;
    }
}

void blit(Picture& pic, const Palette& pal, const Image& img, int x0, int y0, int scale, bool keep_zero)
{
    for (int y = 0; y < img.height * scale; ++y)
        for (int x = 0; x < img.width * scale; ++x) {
            const uint8_t v = img.at(x / scale, y / scale);
            if (v || keep_zero) pic.put(x0 + x, y0 + y, colour(pal, v));
        }
}

bool save(const std::string& dir, const char* name, const Picture& pic)
{
    return write_png(dir + "/" + name, pic.width, pic.height, 3, pic.rgb, "skyrake-mkdata");
}

// The anchors the game gives each slot when it loads the file: poses centred on pose 2's
// middle row, blast frames 1..10 centred on frame 0's top-right corner, all others 0.
void anchor_of(const std::vector<Image>& s, size_t slot, int& xo, int& yo)
{
    xo = 0;
    yo = 0;
    const size_t poses[] = {0, 9, 1, 10, 3, 11, 2, 12};
    for (size_t p : poses)
        if (p == slot) yo = s[slot].height / 2 - s[1].height / 2;
    if (slot > 14 && slot <= 24) {
        xo = s[14].width - s[slot].width / 2;
        yo = s[slot].height / 2 - s[14].height;
    }
}

} // namespace

bool write_contact_sheets(const std::string& dir, const Palette& pal, const World& world,
                          const std::vector<Image>& sprites, const Image& title)
{
    bool ok = true;
    const Rgba bg{40, 40, 44}, check{52, 52, 58}, label{230, 230, 230}, mark{255, 60, 60},
        gun{255, 230, 40};

    // --- sprites: four times their size on a checker board, anchor and gun points marked ---
    {
        const int scale = 4, cell_w = 52 * scale + 16, cell_h = 48 * scale + 24, per_row = 5;
        const int rows = (int(sprites.size()) + per_row - 1) / per_row;
        Picture pic(cell_w * per_row, cell_h * rows, bg);
        for (size_t i = 0; i < sprites.size(); ++i) {
            const Image& s = sprites[i];
            const int cx = int(i % per_row) * cell_w, cy = int(i / per_row) * cell_h;
            text(pic, cx + 6, cy + 5, std::to_string(i) + "  " + std::to_string(s.width) + "x" +
                                          std::to_string(s.height), label, 2);
            int xo, yo;
            anchor_of(sprites, i, xo, yo);
            // the anchor is image column -xo and image row (height - 1 - yo) counted from the
            // top; leave room for it when it lies left of or below the image
            const int ox = cx + 8 + std::max(0, xo) * scale;
            const int oy = cy + 24;
            const int ax = ox - xo * scale + scale / 2;
            const int ay = oy + (s.height - 1 - yo) * scale + scale / 2;
            for (int y = 0; y < s.height * scale; ++y)
                for (int x = 0; x < s.width * scale; ++x)
                    pic.put(ox + x, oy + y, ((x / 4 + y / 4) % 2) ? check : bg);
            blit(pic, pal, s, ox, oy, scale, false);
            for (int k = -6; k <= 6; ++k) {                                // anchor cross
                pic.put(ax + k, ay, mark);
                pic.put(ax, ay + k, mark);
            }
            // gun points: where the game starts the shots of this image
            std::vector<std::pair<int, int>> guns;                       // (dx, dy) from the actor
            if (i == 0 || i == 3) guns = {{38, yo - (i == 0 ? 2 : 12)}};
            if (i == 1 || i == 2) guns = {{38, yo - 2}, {38, yo - 26}};
            if (i >= 9 && i <= 12) guns = {{38, yo - 2}, {38, yo - 20}};
            if (i == 5) guns = {{0, -22}};
            if (i == 7) guns = {{26, -2}};
            for (auto [gx, gy] : guns) {
                const int px = ax + gx * scale, py = ay + gy * scale;
                for (int k = -3; k <= 3; ++k) { pic.put(px + k, py, gun); pic.put(px, py + k, gun); }
            }
        }
        ok = save(dir, "sprites.png", pic) && ok;
    }

    // --- tiles: the sheet three times its size, each tile numbered under it ----------------
    {
        const int scale = 3, cw = 16 * scale + 4, ch = 16 * scale + 12;
        Picture pic(20 * cw, 13 * ch, bg);
        for (int t = 0; t < 256; ++t) {
            const int cx = (t % 20) * cw, cy = (t / 20) * ch;
            Image tile(16, 16);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) tile.at(x, y) = world.sheet.at((t % 20) * 16 + x, (t / 20) * 16 + y);
            blit(pic, pal, tile, cx + 2, cy + 2, scale, true);
            text(pic, cx + 2, cy + 16 * scale + 4, std::to_string(t), t >= 240 && t <= 243 ? mark : label);
        }
        ok = save(dir, "tiles.png", pic) && ok;
    }

    // --- the level at full size, a ruler above it marking every tenth column and the loop -----
    {
        Picture pic(world.picture.width, world.picture.height + 12, bg);
        blit(pic, pal, world.picture, 0, 12, 1, true);
        for (int c = 0; c < world.level.cols; ++c) {
            const bool special = c == 24 || c == 54 || c == 76 || c == world.level.cols - 1;
            for (int y = 0; y < (c % 10 == 0 ? 6 : 3); ++y) pic.put(c * 16, y, label);
            if (special) for (int y = 0; y < 12; ++y) pic.put(c * 16 + 8, y, mark);
            if (c % 10 == 0) text(pic, c * 16 + 2, 6, std::to_string(c), label);
        }
        ok = save(dir, "level.png", pic) && ok;
    }

    // --- the start view: world (0, 96), the ship as the intro flight brings it in ------------
    {
        Image view(320, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) view.at(x, y) = world.picture.at(x, 96 + y);
        Picture pic(320, 200, bg);
        blit(pic, pal, view, 0, 0, 1, true);
        // the ship at x 58, y 222 as the glide begins, pose 2, and the score "0" in white
        const Image& ship = sprites[1];
        blit(pic, pal, ship, 58, 222 - 96 - (ship.height - 1), 1, false);
        static const uint8_t zero[5] = {0x70, 0x88, 0x88, 0x88, 0x70};
        for (int r = 0; r < 5; ++r)
            for (int b = 0; b < 5; ++b)
                if (zero[r] & (0x80 >> b)) pic.put(8 + b, 6 + r, colour(pal, WHITE));
        ok = save(dir, "start-view.png", pic) && ok;
    }

    // --- the opening picture -----------------------------------------------------------------
    {
        Picture pic(320, 200, bg);
        blit(pic, pal, title, 0, 0, 1, true);
        ok = save(dir, "title.png", pic) && ok;
    }
    return ok;
}
