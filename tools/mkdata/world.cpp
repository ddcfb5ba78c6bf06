// world.cpp -- the scenery of the level, drawn as one picture and cut into the tile sheet
//
// The level is drawn at full size, layer by layer from the back: sky, clouds, a far mountain
// range, wooded hills, the ground, then the structures. Everything is placed on the 16-pixel
// grid and every texture repeats with it, so the picture cuts into a few hundred distinct tiles,
// which become the tile sheet; the level is the grid of their numbers. Tiles therefore join
// exactly as the picture does.
//
// The loop: the game repeats columns 54..75 after the last column and flies on from column 54,
// so from column 24 on the picture is drawn around a ring of (columns - 54) columns. Column 53
// and the last column are then the same place on the ring, and the join into the repeated
// column 54 is the join from 53 into 54. Columns 0..23 are the airfield the ship starts from;
// they share the ring's background and hold structures of their own.
#include "tools/mkdata/art.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace {

constexpr int T = 16;
constexpr int LOOP = 54;
constexpr int RING = LEVEL_COLS - LOOP;          // columns around the ring
constexpr int RING_W = RING * T;
constexpr int H = LEVEL_ROWS * T;
constexpr int INTRO_COLS = 24;                   // the airfield
constexpr int GROUND_Y = 416;                    // first row of the ground (level row 26)
constexpr int MOUNT_BASE = 288;                  // foot of the mountains (row 18)
constexpr int HILL_BASE = 352;                   // foot of the hills (row 22)
constexpr int SKY_DEPTH = 300;                   // the sky gradient spans rows 0..299

// Ring column of a level column.
int ring_col(int c) { return c >= LOOP ? (c - LOOP) % RING : c - LOOP + RING; }

// A picture to draw on; a ring canvas wraps around horizontally.
struct Canvas {
    Image& img;
    bool wrap;
    void put(int x, int y, uint8_t v)
    {
        if (y < 0 || y >= img.height) return;
        if (wrap) x = ((x % img.width) + img.width) % img.width;
        if (x < 0 || x >= img.width) return;
        img.at(x, y) = v;
    }
    uint8_t get(int x, int y) const
    {
        if (wrap) x = ((x % img.width) + img.width) % img.width;
        return img.inside(x, y) ? img.at(x, y) : uint8_t(0);
    }
    void fill(int x0, int y0, int x1, int y1, uint8_t v)   // inclusive
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) put(x, y, v);
    }
};

// A shade that steps between two neighbours of a ramp by ordered dither; f in 0..15 sixteenths.
uint8_t dithered(Ramp ramp, int shade, int f, int x, int y)
{
    return ramp.at(shade + (f > bayer4(x, y) ? 1 : 0));
}

// ---------------------------------------------------------------------------------------------
// Sky and clouds

uint8_t sky_colour(int x, int y)
{
    const int yy = y < SKY_DEPTH ? y : SKY_DEPTH - 1;
    const int t = yy * (SKY.count - 1) * 16 / SKY_DEPTH;
    return dithered(SKY, t / 16, t % 16, x, y);
}

struct Puff {
    int cx, cy, r;
};

struct CloudDesign {
    int cols, rows;          // size in tiles
    int row;                 // the level row of its top
    std::vector<Puff> puffs;
    int flat;                // the flat underside, pixels from the top
};

CloudDesign make_cloud(int cols, int rows, int row, uint32_t seed)
{
    CloudDesign d{cols, rows, row, {}, rows * T - 3};
    Rng rng(seed);
    const int w = cols * T, h = rows * T;
    const int n = cols * 2 + 1;
    for (int i = 0; i < n; ++i) {
        const int cx = 8 + (w - 16) * i / (n - 1) + rng.range(-3, 3);
        const int mid = (w / 2 - (cx > w / 2 ? cx - w / 2 : w / 2 - cx)) * 2 * 100 / w; // 0 at the ends
        int r = 5 + (h - 8) * (40 + mid * 60 / 100) / 200 + rng.range(0, 3);
        if (r > h - 4) r = h - 4;
        if (cx - r < 1 || cx + r > w - 2) r = cx - 1 < w - 2 - cx ? cx - 1 : w - 2 - cx;
        if (r < 3) continue;
        d.puffs.push_back({cx, d.flat - r + r / 3, r});
    }
    return d;
}

void draw_cloud(Canvas& cv, const CloudDesign& d, int x0)
{
    const int w = d.cols * T, h = d.rows * T, y0 = d.row * T;
    // height field of the puffs; light from the upper left and front
    std::vector<double> z(size_t(w) * size_t(h), -1.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (y > d.flat) continue;
            double best = -1.0;
            for (const Puff& p : d.puffs) {
                const double dx = x - p.cx, dy = y - p.cy;
                const double q = double(p.r) * p.r - dx * dx - dy * dy;
                if (q >= 0) {
                    const double s = std::sqrt(q);
                    if (s > best) best = s;
                }
            }
            z[size_t(y) * size_t(w) + size_t(x)] = best;
        }
    const double lx = -0.45, ly = -0.65, lz = 0.61;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v = z[size_t(y) * size_t(w) + size_t(x)];
            if (v < 0) continue;
            const auto zat = [&](int xx, int yy) {
                if (xx < 0 || yy < 0 || xx >= w || yy >= h) return 0.0;
                const double u = z[size_t(yy) * size_t(w) + size_t(xx)];
                return u < 0 ? 0.0 : u;
            };
            const double nx = zat(x - 1, y) - zat(x + 1, y);
            const double ny = zat(x, y - 1) - zat(x, y + 1);
            const double nz = 2.0;
            const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            double lit = (nx * lx + ny * ly + nz * lz) / len;           // -1..1
            lit += 0.25 - 0.5 * double(y) / double(d.flat);            // darker underneath
            int t = int((lit + 0.1) * 9.0 * 16.0);
            if (t < 0) t = 0;
            if (t > 7 * 16) t = 7 * 16;
            cv.put(x0 + x, y0 + y, dithered(CLOUD, t / 16, t % 16, x0 + x, y0 + y));
        }
}

// ---------------------------------------------------------------------------------------------
// Ridges: the outline of the mountains and of the hills is given by a height at every tile
// boundary, and within a tile it depends only on the heights at its two sides. So a tile's
// picture depends on its row and those two heights alone, and the same slope drawn at the same
// height anywhere in the level is the same tile.

struct Ridge {
    int base;                  // the foot: y of the first row below the outline's zero
    int unit;                  // pixels per step of height
    std::vector<int> h;        // heights at ring boundaries 0..RING (h[RING] == h[0])
};

// Heights around the ring: climbs and falls toward a sequence of peaks and saddles.
Ridge make_ridge(int base, int unit, int lo, int hi, int max_step, int seed)
{
    Ridge r{base, unit, std::vector<int>(RING + 1, lo)};
    Rng rng{uint32_t(seed)};
    int k = 0, cur = lo;
    bool up = true;
    while (k < RING) {
        int target = up ? rng.range((lo + hi) / 2, hi) : rng.range(lo, lo + (hi - lo) / 3);
        const int remaining = RING - k;
        if (remaining < (hi - lo) * 2) target = lo;           // come back down to close the ring
        while (cur != target && k < RING) {
            const int left = RING - k;
            int step = rng.range(1, max_step);
            if (cur - lo > left * max_step - max_step) step = max_step;  // must reach lo in time
            cur += cur < target ? (step < target - cur ? step : target - cur)
                                : -(step < cur - target ? step : cur - target);
            if (cur - lo > (left - 1) * max_step) cur = lo + (left - 1) * max_step;
            r.h[size_t(++k)] = cur;
        }
        // a shoulder of level ground now and then
        const int flat = rng.range(0, 2);
        for (int i = 0; i < flat && k < RING; ++i) r.h[size_t(++k)] = cur;
        up = !up;
    }
    r.h[RING] = r.h[0];
    return r;
}

// Height of the outline above the foot at ring pixel x, and whether that tile's face is lit.
int ridge_height(const Ridge& r, int x, int jag_seed, bool& lit)
{
    const int k = ((x / T) % RING + RING) % RING, f = x & (T - 1);
    const int a = r.h[size_t(k)] * r.unit, b = r.h[size_t(k) + 1] * r.unit;
    lit = b >= a;
    // a slope with a ragged edge; the jags depend only on the slope and the place in the tile
    const int jag = a == b ? int(hash2(jag_seed + a, f / 2) % 3) - 1
                           : int(hash2(jag_seed + (b - a) * 7, f / 2 + a * 3) % 5) - 2;
    const int h = a + (b - a) * f / (T - 1) + jag;
    return h < 0 ? 0 : h;
}

void draw_mountains(Canvas& cv, const Ridge& r)
{
    for (int x = 0; x < RING_W; ++x) {
        bool lit;
        const int top = ridge_height(r, x, 5, lit);
        if (top <= 0) continue;
        const int ytop = r.base - top;
        const int f = x & (T - 1);
        const int snow_to = ytop + 4 + int(hash2(lit ? 3 : 4, f / 2 + top) % 6);
        for (int y = ytop; y < r.base; ++y) {
            uint8_t v;
            if (y < snow_to && ytop < 236) {
                v = lit ? MOUNTAIN.at(y == ytop ? 13 : 12) : MOUNTAIN.at(y == ytop ? 11 : 10);
            } else {
                // from high to low the faces darken; the lower part fades into the mist
                const int t = (r.base - y) * 5 * 16 / 112;
                v = dithered(MOUNTAIN, (lit ? 4 : 1) + t / 16, t % 16, x, y);
                if (y >= 262 && (y - 262) * 16 / 26 > bayer4(x, y)) v = HAZE.at(0);
                // rock bands across the lit faces
                if (lit && y > snow_to + 6 && (y + f / 4) % 13 == 0) v = MOUNTAIN.at(3 + t / 16);
            }
            cv.put(x, y, v);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Mist, woods and hills, ground

// The mist at the foot of the mountains, down into the woods; the same in every column.
uint8_t lowland_colour(int x, int y)
{
    if (y < MOUNT_BASE) return sky_colour(x, y);
    const int t = (y - MOUNT_BASE) * 7 * 16 / (HILL_BASE - MOUNT_BASE);
    const int tt = t > 7 * 16 ? 7 * 16 : t;
    return dithered(HAZE, tt / 16, tt % 16, x, y);
}

// Woods: rows of tree crowns, a pattern that repeats every tile.
uint8_t woods_colour(int x, int y, int top)
{
    const int lx = x & 15, ly = y & 15;
    // two crowns a tile, offset every other half row
    const int row = ly / 8, cx = (row ? 4 : 12), cy = row * 8 + 4;
    const int dx = lx - cx, dy = ly - cy;
    const int dx2 = (dx > 8 ? dx - 16 : dx < -8 ? dx + 16 : dx);
    const int d2 = dx2 * dx2 + dy * dy;
    int shade = y - top < 6 ? 6 : 4;
    if (y > 380) shade -= 1;
    if (d2 <= 13) shade += (dx2 + dy < -1 ? 2 : dx2 + dy > 2 ? -1 : 1);
    else if (d2 > 22) shade -= 1;
    return GREEN.at(shade);
}

void draw_hills(Canvas& cv, const Ridge& r)
{
    for (int x = 0; x < RING_W; ++x) {
        const int k = ((x / T) % RING + RING) % RING, f = x & (T - 1);
        const int a = r.h[size_t(k)] * r.unit, b = r.h[size_t(k) + 1] * r.unit;
        // a soft curve between the two heights, tree crowns along it
        const int t = f * 16 / (T - 1);
        const int curve = a + (b - a) * (t * t * (48 - 2 * t)) / 4096;
        const int crown = (f % 6 == 2 || f % 6 == 3) ? 2 : (f % 6 == 1 || f % 6 == 4) ? 1 : 0;
        // the crowns stay inside the tile row of the curve, so a flat stretch is one tile tall
        const int top = curve + crown - 3 + (a + b > 0 ? 0 : -9);
        if (top <= 0) continue;
        const int ytop = r.base - top;
        for (int y = ytop; y < r.base; ++y) cv.put(x, y, woods_colour(x, y, ytop));
    }
}

void draw_ground(Canvas& cv, int x, int variant)
{
    for (int y = GROUND_Y; y < H; ++y) {
        const int lx = x & 15;
        const int tuft = int(hash2(variant * 17 + lx, 1) % 4);
        const int grass_top = GROUND_Y + 3 - tuft + (variant == 0 ? 1 : 0);
        uint8_t v;
        if (y < grass_top) continue;
        if (y < GROUND_Y + 7) {
            v = GREEN.at(11 - (y - grass_top) / 2 + (hash2(lx + variant * 5, y) % 5 == 0 ? 2 : 0));
        } else if (y < GROUND_Y + 9) {
            v = EARTH.at(2);
        } else {
            // earth with stones; the pattern repeats every tile with a variant of its column
            const int ly = y & 15;
            const uint32_t h = hash2(lx / 3 + (variant % 2) * 11, ly / 3 + (y / 16) * 7);
            int shade = 5 - (y - GROUND_Y) / 16;
            if (h % 19 == 0) v = STONE.at(7 + int(h % 3) - (ly % 3 == 2 ? 2 : 0));
            else v = dithered(EARTH, shade, int(h % 16), x, y);
        }
        cv.put(x, y, v);
    }
}

// ---------------------------------------------------------------------------------------------
// Structures; each stands on the ground with its left edge at x0.

// A block of flats or offices, cols tiles wide and rows tall, windows in a repeating grid.
void draw_block(Canvas& cv, int x0, int cols, int rows, Ramp wall, int seed, bool antenna)
{
    const int w = cols * T;
    const int top = GROUND_Y - rows * T + 4;
    for (int y = top; y < GROUND_Y; ++y)
        for (int x = 0; x < w; ++x) {
            int shade = x < 3 ? 9 : x > w - 4 ? 4 : 7;
            uint8_t v = wall.at(shade - (y < top + 3 ? -2 : 0));
            const int wx = (x - 4) % 8, wy = (y - top - 6) % 8;
            const bool in_grid = x >= 4 && x < w - 4 && y >= top + 6 && y < GROUND_Y - 12;
            if (in_grid && wx < 4 && wy < 5) {
                const int col = (x - 4) / 8, row = ((y - top - 6) / 8) % 4;
                const bool lit = hash2(seed * 31 + col, row) % 3 == 0;
                v = lit ? LAMP.at(wy < 2 ? 6 : 5) : GLASS.at(wy == 0 ? 2 : 1);
            }
            if (y >= GROUND_Y - 10 && x >= w / 2 - 5 && x < w / 2 + 5)   // the door
                v = y == GROUND_Y - 10 ? wall.at(11) : GLASS.at(y < GROUND_Y - 6 ? 3 : 1);
            cv.put(x0 + x, y, v);
        }
    cv.fill(x0, top - 2, x0 + w - 1, top - 1, wall.at(11));                 // the cornice
    if (antenna) {                                  // a plant room with a warning light
        const int ax = x0 + w / 2;
        cv.fill(ax - 6, top - 6, ax + 5, top - 3, wall.at(5));
        cv.fill(ax - 6, top - 6, ax + 5, top - 6, wall.at(9));
        cv.fill(ax - 1, top - 8, ax, top - 7, SIGNAL.at(7));
    }
}

// A lattice mast with a red beacon, one tile wide.
void draw_mast(Canvas& cv, int x0, int rows)
{
    const int top = GROUND_Y - rows * T;
    for (int y = top + 6; y < GROUND_Y; ++y) {
        const int depth = y - top;
        const int half = 1 + depth * 6 / (rows * T);         // widens toward the ground
        const int l = x0 + 8 - half, r = x0 + 7 + half;
        cv.put(l, y, STEEL.at(12));
        cv.put(r, y, STEEL.at(6));
        const int k = (y - top) % 8;                           // cross bracing
        const int span = r - l;
        if (span > 2) {
            const int a = l + k * span / 8, b = r - k * span / 8;
            cv.put(a, y, STEEL.at(9));
            cv.put(b, y, STEEL.at(8));
            if (k == 0) cv.fill(l, y, r, y, STEEL.at(9));
        }
    }
    cv.fill(x0 + 7, top, x0 + 8, top + 5, STONE.at(12));
    cv.fill(x0 + 6, top - 2, x0 + 9, top, SIGNAL.at(6));
    cv.put(x0 + 7, top - 2, SIGNAL.at(7));
}

// A round storage tank with a domed roof, cols tiles wide and two tall.
void draw_tank(Canvas& cv, int x0, int cols, Ramp ramp)
{
    const int w = cols * T, top = GROUND_Y - 2 * T + 6;
    for (int x = 1; x < w - 1; ++x) {
        const int u = (x * 2 - w) * 100 / w;                  // -100..100 across
        const int shade = 10 - (u < -40 ? (u + 100) / 30 - 3 : u / 18) ;
        const int dome = int(std::sqrt(double(10000 - u * u))) * 7 / 100;
        for (int y = top - dome; y < GROUND_Y; ++y) {
            uint8_t v = ramp.at(shade - (y < top ? 0 : 1));
            if (y >= top && (y - top) % 9 == 0) v = ramp.at(shade - 3);       // seams
            if (y == top) v = ramp.at(shade + 1);
            cv.put(x0 + x, y, v);
        }
    }
    for (int y = top; y < GROUND_Y; y += 2) cv.put(x0 + w - 6, y, STONE.at(3)); // ladder
}

// A horizontal pipeline at height y on legs.
void draw_pipe(Canvas& cv, int x0, int x1, int y)
{
    for (int x = x0; x < x1; ++x) {
        for (int k = 0; k < 6; ++k) {
            const int shade[6] = {9, 11, 10, 8, 6, 3};
            uint8_t v = PIPE.at(shade[k]);
            if ((x - x0) % 32 == 30) v = PIPE.at(shade[k] - 2);         // flanges
            cv.put(x, y + k, v);
        }
        if ((x - x0) % 32 >= 14 && (x - x0) % 32 < 18)
            for (int yy = y + 6; yy < GROUND_Y; ++yy)
                cv.put(x, yy, STONE.at((x - x0) % 32 == 14 ? 9 : 5));
    }
}

// A brick works with a saw-tooth glass roof and a tall striped chimney.
void draw_works(Canvas& cv, int x0, int cols)
{
    const int w = cols * T, top = GROUND_Y - 2 * T - 4;
    for (int x = 0; x < w; ++x) {
        const int tooth = x % 16;
        const int roof = top - (tooth < 12 ? tooth * 8 / 12 : (16 - tooth) * 2);
        for (int y = roof; y < GROUND_Y; ++y) {
            uint8_t v;
            if (y < top) v = tooth < 12 ? GLASS.at(2 + (tooth + y) % 3 / 2) : BRICK.at(3);
            else {
                const bool mortar = (y - top) % 4 == 3 || ((x + ((y - top) / 4) % 2 * 4) % 8 == 0);
                v = BRICK.at(mortar ? 3 : 6 + (x < 2 ? 2 : 0));
                const int wx = x % 16, wy = y - top;
                if (wy >= 6 && wy < 14 && wx >= 4 && wx < 12) v = wy < 8 ? BRICK.at(9) : LAMP.at(2 + (wx + wy) % 2);
            }
            cv.put(x0 + x, y, v);
        }
    }
    // chimney
    const int cx = x0 + w - 14, ctop = GROUND_Y - 4 * T + 2;
    for (int y = ctop; y < top; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool band = ((y - ctop) / 6) % 2 == 0;
            const int shade = x < 2 ? 10 : x > 5 ? 4 : 7;
            cv.put(cx + x, y, band ? SIGNAL.at(shade * 7 / 11) : STONE.at(shade + 4));
        }
    cv.fill(cx - 1, ctop - 2, cx + 8, ctop - 1, STONE.at(5));
}

// A radar dome on a square base, three tiles wide.
void draw_dome(Canvas& cv, int x0)
{
    const int w = 3 * T, base = GROUND_Y - 12, r = 20, cx = x0 + w / 2, cy = base - 2;
    cv.fill(x0 + 2, base, x0 + w - 3, GROUND_Y - 1, STONE.at(7));
    cv.fill(x0 + 2, base, x0 + w - 3, base + 1, STONE.at(11));
    for (int y = cy - r; y <= cy; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            const int dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy > r * r) continue;
            const int l = (-dx * 6 - dy * 5) * 16 / (r * 8);
            int t = 6 * 16 + l * 3;
            if (t < 0) t = 0;
            if (t > 15 * 16) t = 15 * 16;
            uint8_t v = dithered(STONE, t / 16, t % 16, x, y);
            if ((x - cx + 40) % 10 == 0 && dy > -r + 3) v = STONE.at(t / 16 - 3);   // panels
            cv.put(x, y, v);
        }
}

// A small house with a pitched roof, two tiles wide.
void draw_house(Canvas& cv, int x0, Ramp roof)
{
    const int w = 2 * T, wall_top = GROUND_Y - 14;
    for (int y = wall_top; y < GROUND_Y; ++y)
        for (int x = 2; x < w - 2; ++x) {
            uint8_t v = STONE.at(x < 4 ? 13 : 11);
            if (y >= wall_top + 3 && y < wall_top + 8 && ((x >= 6 && x < 11) || (x >= 20 && x < 25)))
                v = LAMP.at(y < wall_top + 5 ? 6 : 4);
            if (x >= 13 && x < 18 && y >= wall_top + 4) v = EARTH.at(3);
            cv.put(x0 + x, y, v);
        }
    for (int k = 0; k < 12; ++k)
        for (int x = k; x < w - k; ++x)
            cv.put(x0 + x, wall_top - 1 - k, roof.at(x < w / 2 ? 8 - k / 4 : 5 - k / 4));
    cv.fill(x0 + w - 9, wall_top - 14, x0 + w - 7, wall_top - 6, BRICK.at(4));
}

// The airfield's control tower: a shaft with a glass cab, two tiles wide.
void draw_control_tower(Canvas& cv, int x0, int rows)
{
    const int top = GROUND_Y - rows * T + 8;
    for (int y = top + 20; y < GROUND_Y; ++y)
        for (int x = 10; x < 22; ++x) {
            uint8_t v = STONE.at(x < 12 ? 13 : x > 19 ? 7 : 10);
            if (x == 16 && (y - top) % 12 < 6) v = GLASS.at(2);
            cv.put(x0 + x, y, v);
        }
    for (int y = top + 6; y < top + 20; ++y)                 // the cab
        for (int x = 2 + (y - top - 6) / 4; x < 30 - (y - top - 6) / 4; ++x) {
            uint8_t v = y < top + 8 ? STONE.at(12) : y > top + 16 ? STONE.at(8)
                        : GLASS.at(x < 16 ? 7 - (x + y) % 4 / 3 : 4 + (x + y) % 3 / 2);
            if (y > top + 8 && y <= top + 16 && (x % 7 == 0)) v = STONE.at(5);
            cv.put(x0 + x, y, v);
        }
    cv.fill(x0 + 1, top + 4, x0 + 30, top + 5, STONE.at(14));
    cv.fill(x0 + 15, top - 4, x0 + 16, top + 3, STONE.at(9));
    cv.fill(x0 + 14, top - 6, x0 + 17, top - 5, SIGNAL.at(6));
}

// A hangar with a curved roof and open doors, cols tiles wide and two tall.
void draw_hangar(Canvas& cv, int x0, int cols)
{
    const int w = cols * T, foot = GROUND_Y - 1, h = 2 * T - 4;
    for (int x = 0; x < w; ++x) {
        const double u = double(x) / double(w - 1);
        const int roof = foot - int(double(h) * turn_sin(u * 0.5));
        for (int y = roof; y <= foot; ++y) {
            const int shade = u < 0.35 ? 12 : u < 0.7 ? 10 : 7;
            uint8_t v = STEEL.at(shade - ((x % 6) == 0 ? 2 : 0));
            const bool door = x > w / 5 && x < w - w / 5 && y > foot - 18;
            if (door) v = y == foot - 17 ? STEEL.at(13) : STEEL.at((x / 4) % 2 ? 2 : 3);
            cv.put(x0 + x, y, v);
        }
    }
}

// The runway in front of the hangars: asphalt with white marks and lamps.
void draw_runway(Canvas& cv, int x0, int x1)
{
    for (int x = x0; x < x1; ++x)
        for (int y = GROUND_Y; y < GROUND_Y + 9; ++y) {
            uint8_t v = STONE.at(y == GROUND_Y ? 6 : 3 + (bayer4(x, y) < 3 ? 1 : 0));
            if (y >= GROUND_Y + 3 && y < GROUND_Y + 5 && (x & 31) < 16) v = STONE.at(15);
            if (y == GROUND_Y && (x & 31) == 24) v = LAMP.at(7);
            cv.put(x, y, v);
        }
}

// ---------------------------------------------------------------------------------------------
// Placement

enum class Kind { Block, Mast, Tanks, Works, Dome, Houses, Pipe };
struct Placement {
    Kind kind;
    int col;          // the ring column (or the airfield column) of its left edge
    int cols, rows;
    int style;
};

void draw_placement(Canvas& cv, const Placement& p)
{
    const int x0 = p.col * T;
    switch (p.kind) {
    case Kind::Block:
        // the windows' pattern goes with the wall, so blocks of one wall share their tiles
        draw_block(cv, x0, p.cols, p.rows, p.style % 3 == 0 ? STEEL : p.style % 3 == 1 ? STONE : BRICK,
                   p.style % 3, p.style == 0);
        break;
    case Kind::Mast: draw_mast(cv, x0, p.rows); break;
    case Kind::Tanks:
        draw_pipe(cv, x0, x0 + p.cols * T, GROUND_Y - 20);
        draw_tank(cv, x0, 2, PIPE);
        draw_tank(cv, x0 + (p.cols - 3) * T, 3, STONE);
        break;
    case Kind::Works: draw_works(cv, x0, p.cols); break;
    case Kind::Dome: draw_dome(cv, x0); break;
    case Kind::Houses:
        for (int i = 0; i < p.cols / 2; ++i) draw_house(cv, x0 + i * 2 * T, i % 2 ? BRICK : EARTH);
        break;
    case Kind::Pipe: draw_pipe(cv, x0, x0 + p.cols * T, GROUND_Y - 26); break;
    }
}

// The structures around the ring, in ring columns; none may touch the ring columns that the
// airfield takes (its columns 0..23).
std::vector<Placement> ring_placements()
{
    const Placement cycle[] = {
        {Kind::Block, 0, 3, 8, 0},  {Kind::Block, 0, 3, 4, 1}, {Kind::Tanks, 0, 6, 2, 0},
        {Kind::Houses, 0, 4, 2, 0}, {Kind::Works, 0, 5, 6, 0}, {Kind::Block, 0, 2, 4, 2},
        {Kind::Dome, 0, 3, 2, 0},   {Kind::Block, 0, 3, 8, 4}, {Kind::Houses, 0, 2, 2, 0},
        {Kind::Block, 0, 3, 4, 1},  {Kind::Block, 0, 3, 8, 0}, {Kind::Block, 0, 2, 4, 2},
        {Kind::Tanks, 0, 6, 2, 0},  {Kind::Dome, 0, 3, 2, 0},  {Kind::Block, 0, 3, 4, 1},
        {Kind::Works, 0, 5, 6, 0},
    };
    const int gaps[] = {1, 3, 2, 4, 1, 5, 2, 3, 6, 2, 1, 4, 3, 2, 5, 3};
    std::vector<Placement> out;
    const int reserved_first = RING - LOOP, reserved_last = RING - LOOP + INTRO_COLS - 1;
    int col = 2, i = 0;
    while (true) {
        Placement p = cycle[i % 16];
        if (col + p.cols > RING - 1) break;                       // keep the seam clear
        if (col + p.cols > reserved_first - 1 && col <= reserved_last + 1) {
            col = reserved_last + 3;
            continue;
        }
        p.col = col;
        out.push_back(p);
        col += p.cols + gaps[i % 16];
        ++i;
    }
    return out;
}

struct Tile {
    uint8_t px[T * T];
    bool operator<(const Tile& o) const
    {
        for (int i = 0; i < T * T; ++i)
            if (px[i] != o.px[i]) return px[i] < o.px[i];
        return false;
    }
};

} // namespace

World make_world()
{
    // --- the ring: background layers -------------------------------------------------------
    Image ring(RING_W, H);
    Canvas rc{ring, true};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < RING_W; ++x) ring.at(x, y) = y < MOUNT_BASE ? sky_colour(x, y) : lowland_colour(x, y);

    const CloudDesign clouds[] = {
        make_cloud(6, 2, 7, 11), make_cloud(4, 2, 3, 23), make_cloud(3, 1, 5, 37),
        make_cloud(5, 1, 1, 41), make_cloud(5, 2, 1, 67),
    };
    {
        // clouds around the ring, and two over the airfield for the opening view
        struct At { int design, col; };
        std::vector<At> at = {{0, RING - LOOP + 7}, {2, RING - LOOP + 16}};
        const int order[] = {0, 4, 1, 2, 0, 3, 1, 4, 2, 0, 3, 1, 4, 2};
        const int gap[] = {-2, 3, -1, 2, 1, -3, 4, 2, -2, 3, 1, -1, 2, 3};
        int col = 1;
        for (int i = 0; col < RING - 8; ++i) {
            const CloudDesign& d = clouds[order[i % 14]];
            bool clear = true;
            for (const At& a : at)
                if (clouds[a.design].row < d.row + d.rows && d.row < clouds[a.design].row + clouds[a.design].rows &&
                    col < a.col + clouds[a.design].cols + 1 &&
                    a.col < col + d.cols + 1)
                    clear = false;
            if (clear) at.push_back({order[i % 14], col});
            col += d.cols + gap[i % 14];
        }
        for (const At& a : at) draw_cloud(rc, clouds[a.design], a.col * T);
    }
    draw_mountains(rc, make_ridge(MOUNT_BASE, 16, 0, 7, 1, 1234));
    draw_hills(rc, make_ridge(HILL_BASE, 16, 0, 3, 1, 4321));
    for (int y = HILL_BASE; y < GROUND_Y; ++y)
        for (int x = 0; x < RING_W; ++x) ring.at(x, y) = woods_colour(x, y, HILL_BASE - 6);
    for (int x = 0; x < RING_W; ++x) draw_ground(rc, x, int(hash2(x / T, 5) % 3));

    // --- the airfield: the background of its ring columns, its own structures ---------------
    Image intro(INTRO_COLS * T, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < intro.width; ++x) intro.at(x, y) = ring.at((RING - LOOP) * T + x, y);
    Canvas ic{intro, false};
    draw_runway(ic, 0, 20 * T);
    draw_control_tower(ic, 2 * T, 8);
    draw_hangar(ic, 5 * T, 5);
    draw_hangar(ic, 10 * T, 5);
    draw_mast(ic, 16 * T, 13);
    draw_dome(ic, 18 * T);

    // --- the ring's structures -----------------------------------------------------------
    for (const Placement& p : ring_placements()) draw_placement(rc, p);

    // --- the level picture, then the tiles ------------------------------------------------
    World w;
    w.picture = Image(LEVEL_COLS * T, H);
    for (int c = 0; c < LEVEL_COLS; ++c)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < T; ++x)
                w.picture.at(c * T + x, y) =
                    c < INTRO_COLS ? intro.at(c * T + x, y) : ring.at(ring_col(c) * T + x, y);

    std::map<Tile, int> index;            // tile -> the order of its first appearance
    std::vector<const Tile*> order;
    std::vector<int> cell(size_t(LEVEL_COLS) * LEVEL_ROWS);
    for (int r = 0; r < LEVEL_ROWS; ++r)
        for (int c = 0; c < LEVEL_COLS; ++c) {
            Tile t;
            for (int y = 0; y < T; ++y)
                for (int x = 0; x < T; ++x) t.px[y * T + x] = w.picture.at(c * T + x, r * T + y);
            auto [it, fresh] = index.try_emplace(t, int(order.size()));
            if (fresh) order.push_back(&it->first);
            cell[size_t(c) * LEVEL_ROWS + size_t(r)] = it->second;
        }
    // Tiles 240..243 hold the score's scratch strip: numbers skip them.
    const auto number_of = [](int n) { return n < 240 ? n : n + 4; };
    if (number_of(int(order.size()) - 1) > 255)
        throw std::runtime_error("the scenery needs " + std::to_string(order.size()) +
                                 " tiles; the sheet holds 252");
    w.tiles_used = int(order.size());
    w.level.cols = LEVEL_COLS;
    w.level.rows = LEVEL_ROWS;
    w.level.tiles.resize(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) w.level.tiles[i] = static_cast<uint8_t>(number_of(cell[i]));
    w.sheet = Image(SHEET_WIDTH, SHEET_HEIGHT, BLACK);
    for (size_t n = 0; n < order.size(); ++n) {
        const int t = number_of(int(n));
        for (int y = 0; y < T; ++y)
            for (int x = 0; x < T; ++x)
                w.sheet.at((t % 20) * T + x, (t / 20) * T + y) = order[n]->px[y * T + x];
    }
    return w;
}
