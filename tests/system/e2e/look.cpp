// look.cpp -- e2e_look: what a screenshot of the real window shows, in numbers for the driver
//
//   e2e_look facts DATA OPENING.png SHOT.png
//       one line of shell assignments about SHOT:
//         width, height      the screenshot's size
//         ship               pixels in colours that only the ship's poses use
//         ship_x, ship_y     their centre in view pixels (0..319, 0..199), -1 when none
//         shots              pixels of the player's shots (colours of the shot that no tile
//                            and no other sprite but the ship has, away from the ship)
//         opening            share of pixels (per mille) that match the opening picture OPENING
//                            stretched over the shot (a pixel matches when the reference has
//                            its colour within one pixel of the same place)
//         sheet              share (per mille) of pixels whose colour is found in the tile sheet
//         margins            edges (of 4) whose outer line is all black or all white
//   e2e_look differ A.png B.png
//       differ=N: pixels (per mille) that differ between two screenshots of one size; 1000 when
//       the sizes differ
//
// The colours come from the data itself: SR.BMP's sprites and SR.PCX's pixels and palette, so a
// change of the art changes nothing here. The window shows palette colours as they are, so a
// pixel's RGB names the palette entries it can be.
#include "platform/core/pcx.h"
#include "tests/common/picture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

struct Rgb {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // 0xRRGGBB, rows top to bottom
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

bool read_png_rgb(const std::string& path, Rgb* picture)
{
    TestPicture png;
    if (!read_png(path, &png))
        return false;
    picture->width = png.width;
    picture->height = png.height;
    picture->pixels.resize(size_t(png.width) * size_t(png.height));
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x)
            picture->pixels[size_t(y) * size_t(png.width) + size_t(x)] = png.rgb(x, y);
    return true;
}

std::vector<uint8_t> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The colours of the data: the palette, the tile sheet's colours, and per sprite its colours.
struct DataColours {
    uint32_t palette[256] = {};
    std::set<uint32_t> sheet;
    std::vector<std::set<uint32_t>> sprites;   // file order
};

bool read_data(const std::string& dir, DataColours* data)
{
    std::vector<uint8_t> pcx = read_file(dir + "/SR.PCX");
    PcxInfo info{};
    if (pcx_inspect(pcx.data(), pcx.size(), &info) != PcxStatus::ok)
        return false;
    for (int i = 0; i < 256; ++i)
        data->palette[i] = (uint32_t(info.palette[i * 3]) << 16) |
                           (uint32_t(info.palette[i * 3 + 1]) << 8) | info.palette[i * 3 + 2];
    std::vector<uint8_t> sheet(size_t(info.width) * size_t(info.height), 0);
    PcxTarget target{sheet.data(), info.width, info.width, info.height, 0, 0};
    if (pcx_decode(pcx.data(), pcx.size(), &target, nullptr) != PcxStatus::ok)
        return false;
    for (uint8_t v : sheet)
        data->sheet.insert(data->palette[v]);

    std::vector<uint8_t> bmp = read_file(dir + "/SR.BMP");
    auto word = [&](size_t at) { return int16_t(bmp[at] | (bmp[at + 1] << 8)); };
    if (bmp.size() < 2)
        return false;
    size_t at = 2;
    for (int n = 0; n < word(0); ++n) {
        if (at + 4 > bmp.size())
            return false;
        size_t bytes = size_t(uint16_t(word(at) * word(at + 2)));
        at += 4;
        if (at + bytes > bmp.size())
            return false;
        std::set<uint32_t> colours;
        for (size_t i = 0; i < bytes; ++i)
            if (bmp[at + i] != 0)           // 0 is transparent
                colours.insert(data->palette[bmp[at + i]]);
        data->sprites.push_back(colours);
        at += bytes;
    }
    return data->sprites.size() >= 25;
}

// Colours of the sprites in `mine` that no other sprite and no tile uses.
std::set<uint32_t> own_colours(const DataColours& data, const std::set<size_t>& mine)
{
    std::set<uint32_t> own;
    for (size_t s : mine)
        own.insert(data.sprites[s].begin(), data.sprites[s].end());
    for (size_t s = 0; s < data.sprites.size(); ++s)
        if (!mine.count(s))
            for (uint32_t c : data.sprites[s])
                own.erase(c);
    for (uint32_t c : data.sheet)
        own.erase(c);
    return own;
}

int per_mille(size_t part, size_t whole)
{
    return whole == 0 ? 0 : static_cast<int>(part * 1000 / whole);
}

// Share of shot pixels whose colour the reference, stretched over the shot, has within one
// pixel of the same place.
int opening_match(const Rgb& shot, const Rgb& ref)
{
    size_t matched = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            int rx = int(int64_t(x) * ref.width / shot.width);
            int ry = int(int64_t(y) * ref.height / shot.height);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    int sx = rx + dx, sy = ry + dy;
                    if (sx >= 0 && sy >= 0 && sx < ref.width && sy < ref.height &&
                        ref.at(sx, sy) == shot.at(x, y))
                        found = true;
                }
            matched += found;
        }
    return per_mille(matched, shot.pixels.size());
}

bool line_is_one_of(const Rgb& shot, bool row, int index, uint32_t colour)
{
    int length = row ? shot.width : shot.height;
    for (int i = 0; i < length; ++i)
        if ((row ? shot.at(i, index) : shot.at(index, i)) != colour)
            return false;
    return true;
}

int margins(const Rgb& shot)
{
    int count = 0;
    const struct { bool row; int index; } edges[] = {
        {true, 0}, {true, shot.height - 1}, {false, 0}, {false, shot.width - 1}};
    for (const auto& e : edges)
        if (line_is_one_of(shot, e.row, e.index, 0x000000) ||
            line_is_one_of(shot, e.row, e.index, 0xFFFFFF))
            ++count;
    return count;
}

int facts(const std::string& dir, const std::string& opening_path, const std::string& shot_path)
{
    DataColours data;
    if (!read_data(dir, &data)) {
        std::fprintf(stderr, "e2e_look: cannot read SR.PCX and SR.BMP in %s\n", dir.c_str());
        return 2;
    }
    Rgb opening, shot;
    if (!read_png_rgb(opening_path, &opening) || !read_png_rgb(shot_path, &shot) ||
        shot.width < 3 || shot.height < 3) {
        std::fprintf(stderr, "e2e_look: cannot read %s or %s\n", opening_path.c_str(),
                     shot_path.c_str());
        return 2;
    }
    // Ship poses are slots 0..3 and 9..12; the player's shot is slot 4. The shot shares its
    // colours with the ship (its bright tip is the ship's cockpit glass), so a shot pixel is
    // one of the shot's colours that nothing but the ship has, found away from the ship.
    const std::set<size_t> poses = {0, 1, 2, 3, 9, 10, 11, 12};
    std::set<uint32_t> ship_colours = own_colours(data, poses);
    std::set<size_t> ship_and_shot = poses;
    ship_and_shot.insert(4);
    std::set<uint32_t> shot_colours;
    for (uint32_t c : own_colours(data, ship_and_shot))
        if (data.sprites[4].count(c))
            shot_colours.insert(c);
    if (ship_colours.empty() || shot_colours.empty()) {
        std::fprintf(stderr, "e2e_look: the ship or its shot has no colour of its own\n");
        return 2;
    }

    size_t ship = 0, shots = 0, sheet = 0;
    int64_t sum_x = 0, sum_y = 0;
    int left = shot.width, right = -1, top = shot.height, bottom = -1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            uint32_t c = shot.at(x, y);
            if (ship_colours.count(c)) {
                ++ship;
                sum_x += x;
                sum_y += y;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            sheet += data.sheet.count(c);
        }
    // The ship's box, 4 view pixels wider on every side.
    int margin_x = 4 * shot.width / 320 + 1, margin_y = 4 * shot.height / 200 + 1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            bool near_ship = x >= left - margin_x && x <= right + margin_x &&
                             y >= top - margin_y && y <= bottom + margin_y;
            if (!near_ship && shot_colours.count(shot.at(x, y)))
                ++shots;
        }
    // Centre in view pixels: the window shows the 320 x 200 view over its whole client area.
    long ship_x = ship ? long(sum_x * 320 / int64_t(ship) / shot.width) : -1;
    long ship_y = ship ? long(sum_y * 200 / int64_t(ship) / shot.height) : -1;
    std::printf("width=%d height=%d ship=%zu ship_x=%ld ship_y=%ld shots=%zu opening=%d sheet=%d "
                "margins=%d\n",
                shot.width, shot.height, ship, ship_x, ship_y, shots, opening_match(shot, opening),
                per_mille(sheet, shot.pixels.size()), margins(shot));
    return 0;
}

int differ(const std::string& a_path, const std::string& b_path)
{
    Rgb a, b;
    if (!read_png_rgb(a_path, &a) || !read_png_rgb(b_path, &b)) {
        std::fprintf(stderr, "e2e_look: cannot read %s or %s\n", a_path.c_str(), b_path.c_str());
        return 2;
    }
    size_t changed = 0;
    if (a.width != b.width || a.height != b.height)
        changed = a.pixels.size();
    else
        for (size_t i = 0; i < a.pixels.size(); ++i)
            changed += a.pixels[i] != b.pixels[i];
    std::printf("differ=%d\n", per_mille(changed, a.pixels.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "facts") == 0)
        return facts(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "differ") == 0)
        return differ(argv[2], argv[3]);
    std::fprintf(stderr, "usage: e2e_look facts DATA OPENING.png SHOT.png\n"
                         "       e2e_look differ A.png B.png\n");
    return 2;
}
