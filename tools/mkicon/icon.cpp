// icon.cpp -- the desktop icon: a disc of the game's sky and mountains with the ship across it
//
// The scenery is drawn from the default data's colour ramps, smoothly and four by four samples a
// pixel so the disc's edge is soft. The ship is the game's own sprite (the level pose), scaled by
// a whole number where it fits so its pixels stay crisp, and box-filtered down at the small sizes.
#include "tools/mkicon/icon.h"

#include "tools/mkdata/art.h"
#include "tools/mkdata/formats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

struct Colour {
    double r, g, b;
};

Colour mix(Colour a, Colour b, double f)
{
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

Colour entry(const Palette& p, uint8_t v)
{
    return {double(p.colours[v].r), double(p.colours[v].g), double(p.colours[v].b)};
}

// The ramp's colour at t (0 its first entry, 1 its last), between entries by straight steps.
Colour along(const Palette& p, Ramp ramp, double t)
{
    t = std::clamp(t, 0.0, 1.0) * double(ramp.count - 1);
    const int i = int(t);
    return mix(entry(p, ramp.at(i)), entry(p, ramp.at(i + 1)), t - double(i));
}

// --- the scenery, in disc units: u across and v down, both 0..1 over the icon -----------------
constexpr double DISC_RADIUS = 0.47;
constexpr double RIM_WIDTH = 0.03;

struct Puff {
    double u, v, r;
};
// Two banks of cloud; each is flat along the bottom of its lowest puff.
const Puff high_bank[] = {{0.20, 0.25, 0.07}, {0.29, 0.22, 0.09}, {0.39, 0.26, 0.06}};
const Puff low_bank[] = {{0.62, 0.58, 0.06}, {0.71, 0.54, 0.08}, {0.81, 0.58, 0.06}};

// How far into a bank a point lies (0 top .. 1 bottom), or a negative value outside it.
double in_bank(const Puff* puffs, int count, double u, double v)
{
    double top = 1e9, bottom = -1e9;
    bool inside = false;
    for (int i = 0; i < count; ++i) {
        const Puff& p = puffs[i];
        top = std::min(top, p.v - p.r);
        bottom = std::max(bottom, p.v + p.r * 0.35);
        const double du = u - p.u, dv = v - p.v;
        if (du * du + dv * dv <= p.r * p.r) inside = true;
    }
    if (!inside || v > bottom) return -1;
    return (v - top) / (bottom - top);
}

struct Peak {
    double u, height, slope;
};
const Peak peaks[] = {{0.12, 0.62, 1.3}, {0.34, 0.55, 1.1}, {0.58, 0.64, 1.4}, {0.86, 0.58, 1.2}};

// The sky, the clouds, the far range and the woods at its foot.
Colour scenery(const Palette& p, double u, double v)
{
    // ridge: the highest peak's flank over this column (smaller v is higher)
    double ridge = 1e9;
    const Peak* peak = &peaks[0];
    for (const Peak& k : peaks) {
        const double h = k.height + k.slope * std::fabs(u - k.u);
        if (h < ridge) {
            ridge = h;
            peak = &k;
        }
    }
    if (v >= 0.86) return along(p, GREEN, 0.35 - (v - 0.86) * 2.0);
    if (v >= 0.80) return along(p, HAZE, 0.9 - (v - 0.80) * 10.0);
    if (v >= ridge) {
        const double depth = (v - ridge) / (0.80 - ridge + 1e-9);
        if (v - peak->height < 0.035) return along(p, MOUNTAIN, 1.0);          // snow on top
        const bool lit = u < peak->u;                                          // light from the left
        return along(p, MOUNTAIN, (lit ? 0.62 : 0.38) - depth * 0.3);
    }
    double c = in_bank(high_bank, 3, u, v);
    if (c < 0) c = in_bank(low_bank, 3, u, v);
    if (c >= 0) return along(p, CLOUD, 1.0 - c * 0.7);
    return along(p, SKY, (v - 0.05) / 0.75);
}

// --- the ship -----------------------------------------------------------------------------------
struct Placed {
    const Image* sprite;
    double scale;       // icon pixels to a sprite pixel
    double left, top;   // where its top-left corner lands, in icon pixels
};

// The ship as wide as about 85% of the icon: a whole-number scale where it fits, else less.
Placed place_ship(const Image& ship, int size)
{
    const double want = 0.85 * double(size) / double(ship.width);
    const double scale = want >= 1 ? std::floor(want) : want;
    const double w = ship.width * scale, h = ship.height * scale;
    const double left = std::floor((double(size) - w) / 2);
    const double top = std::floor(double(size) * 0.46 - h / 2);
    return {&ship, scale, left, top};
}

// The sprite's palette index under an icon point, 0 where it is see-through or outside.
uint8_t ship_at(const Placed& s, double x, double y)
{
    const double sx = std::floor((x - s.left) / s.scale), sy = std::floor((y - s.top) / s.scale);
    if (sx < 0 || sy < 0 || sx >= s.sprite->width || sy >= s.sprite->height) return 0;
    return s.sprite->at(int(sx), int(sy));
}

} // namespace

IconImage draw_icon(int size)
{
    const Palette palette = make_palette();
    const std::vector<Image> sprites = make_sprites();
    const Placed ship = place_ship(sprites[0], size);
    const Colour rim = mix(entry(palette, SKY.at(0)), {0, 0, 0}, 0.45);
    // the ship's shadow falls on the scenery a sprite pixel down and right
    const double shadow_step = std::max(1.0, ship.scale);

    IconImage icon;
    icon.size = size;
    icon.rgba.assign(size_t(size) * size_t(size) * 4, 0);
    constexpr int S = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Colour sum{0, 0, 0};
            double ship_cover = 0;
            Colour ship_sum{0, 0, 0};
            int inside = 0;
            for (int j = 0; j < S; ++j)
                for (int i = 0; i < S; ++i) {
                    const double px = x + (i + 0.5) / S, py = y + (j + 0.5) / S;
                    const double u = px / size, v = py / size;
                    const double r = std::sqrt((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5));
                    if (r > DISC_RADIUS) continue;
                    ++inside;
                    if (const uint8_t s = ship_at(ship, px, py)) {
                        ship_cover += 1;
                        const Colour c = entry(palette, s);
                        ship_sum = {ship_sum.r + c.r, ship_sum.g + c.g, ship_sum.b + c.b};
                    }
                    Colour c = r > DISC_RADIUS - RIM_WIDTH ? rim : scenery(palette, u, v);
                    if (r <= DISC_RADIUS - RIM_WIDTH &&
                        ship_at(ship, px - shadow_step, py - shadow_step))
                        c = mix(c, {0, 0, 0}, 0.35);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            if (inside == 0) continue;
            Colour c{sum.r / inside, sum.g / inside, sum.b / inside};
            if (ship_cover > 0) {
                const Colour s{ship_sum.r / ship_cover, ship_sum.g / ship_cover,
                               ship_sum.b / ship_cover};
                c = mix(c, s, ship_cover / inside);
            }
            uint8_t* out = &icon.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            out[0] = static_cast<uint8_t>(std::lround(c.r));
            out[1] = static_cast<uint8_t>(std::lround(c.g));
            out[2] = static_cast<uint8_t>(std::lround(c.b));
            out[3] = static_cast<uint8_t>(std::lround(255.0 * inside / (S * S)));
        }
    return icon;
}

bool write_icon_png(const std::string& path, const IconImage& icon)
{
    return write_png(path, icon.size, icon.size, 4, icon.rgba, "skyrake-mkicon");
}

// ---------------------------------------------------------------------------------------------
// The Windows icon file

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

constexpr uint32_t ICON_DIR_BYTES = 6, ICON_ENTRY_BYTES = 16, BITMAP_HEADER_BYTES = 40;

// A mask row: one bit a pixel, rows padded to whole 32-bit words.
uint32_t mask_row_bytes(int size)
{
    return static_cast<uint32_t>((size + 31) / 32 * 4);
}

uint32_t picture_bytes(int size)
{
    auto s = static_cast<uint32_t>(size);
    return BITMAP_HEADER_BYTES + s * s * 4 + mask_row_bytes(size) * s;
}

} // namespace

std::vector<uint8_t> icon_file_bytes(const std::vector<IconImage>& icons)
{
    std::vector<uint8_t> out;
    if (icons.empty() || icons.size() > 0xFFFF)
        return out;
    for (const IconImage& icon : icons)
        if (icon.size < ICON_MIN_SIZE || icon.size > ICON_FILE_MAX_SIZE ||
            icon.rgba.size() != size_t(icon.size) * size_t(icon.size) * 4)
            return out;

    put16(out, 0);                                       // reserved
    put16(out, 1);                                       // an icon, not a cursor
    put16(out, static_cast<uint32_t>(icons.size()));
    uint32_t offset = ICON_DIR_BYTES + ICON_ENTRY_BYTES * static_cast<uint32_t>(icons.size());
    for (const IconImage& icon : icons) {
        out.push_back(static_cast<uint8_t>(icon.size == 256 ? 0 : icon.size));   // 0 means 256
        out.push_back(static_cast<uint8_t>(icon.size == 256 ? 0 : icon.size));
        out.push_back(0);                                // no palette
        out.push_back(0);                                // reserved
        put16(out, 1);                                   // planes
        put16(out, 32);                                  // bits a pixel
        put32(out, picture_bytes(icon.size));
        put32(out, offset);
        offset += picture_bytes(icon.size);
    }
    for (const IconImage& icon : icons) {
        const int s = icon.size;
        put32(out, BITMAP_HEADER_BYTES);
        put32(out, static_cast<uint32_t>(s));
        put32(out, static_cast<uint32_t>(s) * 2);        // the colours and the mask, stacked
        put16(out, 1);
        put16(out, 32);
        put32(out, 0);                                   // not compressed
        put32(out, static_cast<uint32_t>(s) * static_cast<uint32_t>(s) * 4 +
                       mask_row_bytes(s) * static_cast<uint32_t>(s));
        put32(out, 0);
        put32(out, 0);
        put32(out, 0);
        put32(out, 0);
        for (int y = s - 1; y >= 0; --y)                 // bottom row first
            for (int x = 0; x < s; ++x) {
                const uint8_t* p = &icon.rgba[(size_t(y) * size_t(s) + size_t(x)) * 4];
                out.push_back(p[2]);
                out.push_back(p[1]);
                out.push_back(p[0]);
                out.push_back(p[3]);
            }
        for (int y = s - 1; y >= 0; --y) {
            std::vector<uint8_t> row(mask_row_bytes(s), 0);
            for (int x = 0; x < s; ++x)
                if (icon.rgba[(size_t(y) * size_t(s) + size_t(x)) * 4 + 3] == 0)
                    row[size_t(x) / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

bool write_icon_file(const std::string& path, const std::vector<IconImage>& icons)
{
    const std::vector<uint8_t> bytes = icon_file_bytes(icons);
    if (bytes.empty()) {
        std::fprintf(stderr, "skyrake-mkicon: no icon file of these sizes (%d..%d): %s\n",
                     ICON_MIN_SIZE, ICON_FILE_MAX_SIZE, path.c_str());
        return false;
    }
    const std::string temporary = path + ".new";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    bool ok = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f != nullptr && std::fclose(f) != 0)
        ok = false;
    std::error_code error;
    if (ok)
        std::filesystem::rename(temporary, path, error);
    if (!ok || error) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "skyrake-mkicon: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
