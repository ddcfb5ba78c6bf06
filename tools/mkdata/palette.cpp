// palette.cpp -- the game's palette and the small maths the drawing code shares
#include "tools/mkdata/art.h"

#include <initializer_list>
#include <set>
#include <tuple>

namespace {

// Fills a ramp by straight steps between evenly spaced key colours.
void fill_ramp(Palette& p, Ramp ramp, std::initializer_list<Rgb> keys)
{
    // Copied because an initializer_list cannot be indexed. At least two keys are needed, since
    // each step reads a key and the one after it.
    const std::vector<Rgb> k(keys);
    const int n = ramp.count;
    const int segments = int(k.size()) - 1;
    for (int i = 0; i < n; ++i) {
        // Integer arithmetic keeps the result identical everywhere. For SKY (32 entries, 5 keys),
        // i = 10 gives 10 * 4 * 1024 / 31 = 1321: segment 1, fraction 297. Red then goes from 22
        // towards 36 and lands on 26.
        const int t = n == 1 ? 0 : i * segments * 1024 / (n - 1); // 1/1024ths along the keys
        // The last entry has t = segments * 1024, which would select a segment past the end.
        // Clamping keeps the following key valid and makes f 1024, so the ramp ends exactly on its
        // last key.
        const int seg = t / 1024 < segments ? t / 1024 : segments - 1;
        const int f = t - seg * 1024;
        const Rgb a = k[size_t(seg)], b = k[size_t(seg) + 1];
        // The difference may be negative, as in HAZE, where the colours darken. With f in 0..1024
        // the result stays between the two keys and fits a byte.
        const auto mix = [f](int u, int v) { return static_cast<uint8_t>(u + (v - u) * f / 1024); };
        p.colours[ramp.first + i] = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
    }
}

} // namespace

Palette make_palette()
{
    Palette p{};
    // The system's static colours, as the game's window system shows them; we store them too so
    // that other picture viewers show the same picture.
    const Rgb low[10] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},
                         {0, 0, 128},   {128, 0, 128}, {0, 128, 128},   {192, 192, 192},
                         {192, 220, 192}, {166, 202, 240}};
    const Rgb high[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                          {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                          {0, 255, 255},   {255, 255, 255}};
    // These twenty slots and the ramps, which run without gaps from 10 to 245, together fill the
    // whole palette.
    for (int i = 0; i < 10; ++i) {
        p.colours[i] = low[i];
        p.colours[246 + i] = high[i];
    }
    fill_ramp(p, SKY, {{12, 20, 66}, {22, 40, 110}, {36, 70, 156}, {56, 102, 190}, {86, 136, 212}});
    fill_ramp(p, CLOUD, {{88, 106, 156}, {146, 162, 204}, {208, 218, 240}, {242, 246, 252}});
    fill_ramp(p, MOUNTAIN, {{30, 32, 80}, {58, 60, 118}, {96, 96, 156}, {146, 146, 194},
                            {196, 200, 230}, {236, 238, 250}});
    fill_ramp(p, HAZE, {{76, 96, 150}, {56, 88, 118}, {36, 74, 80}, {20, 54, 44}});
    fill_ramp(p, GREEN, {{8, 36, 18}, {26, 76, 30}, {56, 126, 40}, {116, 178, 58}, {184, 222, 104}});
    fill_ramp(p, EARTH, {{38, 22, 14}, {84, 52, 30}, {130, 90, 50}, {180, 140, 90}, {218, 192, 142}});
    fill_ramp(p, STONE, {{30, 30, 34}, {78, 76, 80}, {138, 134, 128}, {198, 194, 184}, {232, 230, 222}});
    fill_ramp(p, STEEL, {{16, 24, 40}, {46, 62, 90}, {92, 112, 144}, {148, 168, 196}, {212, 224, 238}});
    fill_ramp(p, BRICK, {{48, 18, 14}, {108, 40, 28}, {160, 70, 46}, {208, 122, 86}});
    fill_ramp(p, LAMP, {{92, 60, 12}, {204, 152, 40}, {255, 222, 92}, {255, 248, 192}});
    fill_ramp(p, PIPE, {{10, 38, 44}, {20, 88, 90}, {48, 148, 140}, {142, 216, 198}});
    fill_ramp(p, FIRE, {{40, 4, 2}, {122, 16, 4}, {202, 52, 10}, {242, 122, 20}, {255, 202, 62},
                        {255, 250, 204}});
    fill_ramp(p, SMOKE, {{30, 28, 32}, {70, 66, 68}, {120, 116, 114}, {172, 168, 162}});
    fill_ramp(p, GLASS, {{10, 40, 72}, {30, 110, 162}, {102, 200, 240}, {212, 250, 254}});
    fill_ramp(p, OLIVE, {{24, 30, 10}, {60, 74, 26}, {110, 124, 46}, {170, 180, 90}, {212, 216, 142}});
    fill_ramp(p, VIOLET, {{32, 10, 42}, {82, 30, 102}, {142, 60, 162}, {202, 122, 222}, {242, 192, 250}});
    fill_ramp(p, SIGNAL, {{62, 0, 6}, {152, 10, 18}, {232, 42, 42}, {255, 142, 122}});
    fill_ramp(p, PLASMA, {{62, 0, 52}, {162, 20, 132}, {242, 82, 202}, {255, 202, 250}});
    // Keep every entry distinct, so that a colour names its index in any picture viewer.
    std::set<std::tuple<int, int, int>> seen;
    // Entries are visited in index order, so the first holder of a colour keeps it and later
    // duplicates are nudged in blue. A second (30, 30, 34) would become (30, 30, 35); a blue of
    // 255 cannot rise and drops to 252.
    for (auto& c : p.colours) {
        while (!seen.insert({c.r, c.g, c.b}).second)
            c.b = static_cast<uint8_t>(c.b < 255 ? c.b + 1 : c.b - 3);
    }
    return p;
}

double turn_sin(double turns)
{
    // Reduce to -0.5..0.5 turns, then to -0.25..0.25 by symmetry, then a Taylor series.
    turns -= double(int64_t(turns));
    // The cast above truncates towards zero, leaving a signed fraction of a turn. Here 0.75
    // becomes -0.25, which has the same sine.
    if (turns > 0.5) turns -= 1.0;
    if (turns < -0.5) turns += 1.0;
    // Mirroring about the quarter turn keeps the sine: 0.4 becomes 0.1. The angle then stays
    // within a quarter turn of zero, where the series converges quickly.
    if (turns > 0.25) turns = 0.5 - turns;
    if (turns < -0.25) turns = -0.5 - turns;
    const double x = turns * 6.283185307179586;
    const double x2 = x * x;
    double term = x, sum = x;
    // Each term comes from the previous one, so no factorials or powers are computed; n = 1 gives
    // -x^3 / 6. Stopping after x^19 leaves an error of about 3e-16 at a quarter turn, near the
    // precision of a double.
    for (int n = 1; n < 10; ++n) {
        term *= -x2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double turn_cos(double turns) { return turn_sin(turns + 0.25); }

uint32_t hash2(int a, int b)
{
    // Unsigned arithmetic makes negative coordinates and overflow wrap predictably. The different
    // multipliers keep (a, b) and (b, a) from hashing alike in general.
    uint32_t h = uint32_t(a) * 0x9E3779B1u ^ (uint32_t(b) + 0x7F4A7C15u) * 0x85EBCA77u;
    // The shifts bring high bits down and the multiplications carry low bits up, so the 16 bits
    // kept at the end depend on both inputs.
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h & 0xFFFFu;
}

int bayer4(int x, int y)
{
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The mask repeats the pattern every four pixels and also works for negative coordinates,
    // where -1 maps to 3. For (5, 2) it reads row 2, column 1: threshold 11.
    return m[y & 3][x & 3];
}
