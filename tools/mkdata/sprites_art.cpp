// sprites_art.cpp -- the moving images: the ship in eight roll poses, two enemies, shots, blasts
//
// The ship is a small model that is turned about its length and projected, one pose for every
// eighth of a roll. Sizes and gun positions follow what the game expects of each slot:
//   ship poses     40 wide; heights 15 (poses 0, 4), 23 (1, 3, 5, 7) and 29 (2, 6), so that
//                  every pose centres on the row 14 above the ship's y; the wing guns sit at
//                  +-12 rows from the centre at a quarter roll and +-9 at an eighth, the belly
//                  gun 5 below the centre (above it when the ship flies upside down); the
//                  muzzles reach column 38, where the shots start
//   player shot    14 x 3
//   enemy A        48 x 32, its cannon at the left edge 22 rows above its bottom row
//   enemy A shot   12 x 5, started at the cannon's mouth
//   enemy B        44 x 32, its belly turret 26 columns in, 2 rows above its bottom row
//   enemy B shot   8 x 8
//   blast frames   frame 0 is 8 x 12 (its top-right corner is the blast's centre); frames 1..10
//                  grow from 10 x 10 to 40 x 32 and fade to smoke
#include "tools/mkdata/art.h"

#include <cmath>

namespace {

// ---------------------------------------------------------------------------------------------
// The ship model, in its own axes: x along the ship from the tail (0) to the nose, u up through
// the canopy, s out of the left side (toward the viewer when it flies level).

enum class Mat { Hull, Wing, Stripe, Canopy, Gun, Engine, Dark };

struct Canvas3 {
    Image img;
    std::vector<double> depth;
    std::vector<double> light;
    std::vector<Mat> mat;
    int centre;                  // the row of the roll axis
    double c, s;                 // cos and sin of the roll
    Canvas3(int w, int h, double turns)
        : img(w, h), depth(size_t(w) * size_t(h), -1e9), light(size_t(w) * size_t(h), 0),
          mat(size_t(w) * size_t(h), Mat::Hull), centre((h - 1) / 2), c(turn_cos(turns)),
          s(turn_sin(turns))
    {
    }
    // A point of the surface with its outward normal.
    void splat(double x, double u, double sd, double nx, double nu, double ns, Mat m)
    {
        const double up = u * c - sd * s;
        const double toward = u * s + sd * c;
        const int col = int(std::floor(x));
        const int row = centre - int(std::floor(up + 0.5));
        if (col < 0 || col >= img.width || row < 0 || row >= img.height) return;
        const size_t i = size_t(row) * size_t(img.width) + size_t(col);
        if (toward <= depth[i]) return;
        const double n_up = nu * c - ns * s;
        const double n_to = nu * s + ns * c;
        double len = std::sqrt(nx * nx + n_up * n_up + n_to * n_to);
        if (len == 0) len = 1;
        // light from above, slightly ahead and in front
        double l = (nx * 0.30 + n_up * 0.72 + n_to * 0.62) / len;
        if (n_to < 0 && m != Mat::Engine) l = l * 0.5 - 0.1;     // a face turned away: shadow
        depth[i] = toward;
        light[i] = l;
        mat[i] = m;
        img.at(col, row) = 1;
    }
};

// A body of revolution about the ship's length; r(x) by a routine.
template <typename R>
void body(Canvas3& cv, double x0, double x1, double u0, double s0, R radius, Mat m)
{
    for (double x = x0; x <= x1; x += 0.2) {
        const double r = radius(x);
        if (r <= 0) continue;
        const double slope = (radius(x + 0.2) - radius(x - 0.2)) / 0.4;
        for (int k = 0; k < 96; ++k) {
            const double a = double(k) / 96.0;
            const double cu = turn_cos(a), cs = turn_sin(a);
            cv.splat(x, u0 + r * cu, s0 + r * cs, -slope, cu, cs, m);
        }
    }
}

// A flat plate: points (x, u, s) over a grid of the two parameters.
template <typename F>
void plate(Canvas3& cv, double nx, double nu, double ns, F point)
{
    for (double a = 0; a <= 1.0; a += 0.01)
        for (double b = 0; b <= 1.0; b += 0.01) {
            double x, u, sd;
            Mat m;
            if (!point(a, b, x, u, sd, m)) continue;
            cv.splat(x, u, sd, nx, nu, ns, m);
            cv.splat(x, u, sd, -nx, -nu, -ns, m);
        }
}

Image ship_pose_image(int pose)
{
    static const int heights[8] = {15, 23, 29, 23, 15, 23, 29, 23};
    Canvas3 cv(40, heights[pose], double(pose) / 8.0);
    // fuselage: engine nozzle, straight body, pointed nose
    body(cv, 0.0, 39.6, 0.0, 0.0, [](double x) {
        if (x < 0 || x > 39.6) return 0.0;
        if (x < 2.5) return 3.0;
        if (x < 26) return 3.9;
        const double t = (x - 26) / 13.6;
        return 3.9 * std::sqrt(1 - t * t) + 0.2;
    }, Mat::Hull);
    // canopy
    for (double x = 19; x <= 31; x += 0.2)
        for (int k = 0; k < 64; ++k) {
            const double a = double(k) / 64.0;
            const double t = (x - 25) / 6.2;
            if (t * t >= 1) continue;
            const double rr = std::sqrt(1 - t * t);
            const double cu = turn_cos(a), cs = turn_sin(a);
            if (cu < 0) continue;
            cv.splat(x, 3.0 + 2.4 * rr * cu, 2.3 * rr * cs, -t, cu, cs, Mat::Canopy);
        }
    // engine glow on the tail face
    for (double r = 0; r <= 2.6; r += 0.2)
        for (int k = 0; k < 48; ++k) {
            const double a = double(k) / 48.0;
            cv.splat(0.0, r * turn_cos(a), r * turn_sin(a), -1, 0, 0, Mat::Engine);
        }
    // wings: swept, thin, a red band near the tips
    plate(cv, 0, 1, 0, [](double a, double b, double& x, double& u, double& sd, Mat& m) {
        const double span = (a * 2 - 1) * 12.0;
        const double as = span < 0 ? -span : span;
        const double le = 30.0 - as * 0.9, te = 8.0 + as * 0.45;
        x = te + (le - te) * b;
        u = -1.0;
        sd = span;
        m = (as > 6.5 && as < 8.5) ? Mat::Stripe : Mat::Wing;
        return true;
    });
    // tail fin and stabilisers
    plate(cv, 0, 0, 1, [](double a, double b, double& x, double& u, double& sd, Mat& m) {
        u = 3.4 + a * 3.8;
        const double x0 = 0.5 + (u - 3.4) * 1.0, x1 = 9.5 - (u - 3.4) * 0.7;
        x = x0 + (x1 - x0) * b;
        sd = 0;
        m = u > 5.8 ? Mat::Stripe : Mat::Hull;
        return true;
    });
    plate(cv, 0, 1, 0, [](double a, double b, double& x, double& u, double& sd, Mat& m) {
        sd = (a * 2 - 1) * 5.5;
        const double as = sd < 0 ? -sd : sd;
        x = 0.5 + (6.5 - as * 0.5) * b;
        u = 0;
        m = Mat::Hull;
        return true;
    });
    // wing-tip guns and the belly gun, their muzzles at column 38
    for (int side = -1; side <= 1; side += 2)
        body(cv, 15.0, 37.6, -1.0, 12.0 * side, [](double x) {
            return x < 15 || x > 37.6 ? 0.0 : x < 18 ? 0.5 + (x - 15) * 0.2 : x > 34 ? 0.7 : 1.1;
        }, Mat::Gun);
    body(cv, 21.0, 38.6, -5.0, 0.0, [](double x) {
        return x < 21 || x > 38.6 ? 0.0 : x < 24 ? 0.6 + (x - 21) * 0.25 : x > 35 ? 0.8 : 1.3;
    }, Mat::Gun);
    plate(cv, 0, 0, 1, [](double a, double b, double& x, double& u, double& sd, Mat& m) {
        x = 23 + 8 * a;
        u = -3.6 - 0.8 * b;
        sd = 0;
        m = Mat::Dark;
        return true;
    });

    Image out(cv.img.width, cv.img.height, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const size_t i = size_t(y) * size_t(out.width) + size_t(x);
            if (!cv.img.at(x, y)) continue;
            const double l = cv.light[i];
            const int t = int((l + 0.35) * 10.0 * 16.0);
            const int d = bayer4(x, y);
            const auto sh = [&](Ramp r, int base, int span) {
                int v = base * 16 + t * span / 10;
                if (v < 0) v = 0;
                return r.at(v / 16 + ((v % 16) > d ? 1 : 0));
            };
            uint8_t v = 0;
            switch (cv.mat[i]) {
            case Mat::Hull: v = sh(STEEL, 3, 9); break;
            case Mat::Wing: v = sh(STEEL, 5, 9); break;
            case Mat::Stripe: v = sh(SIGNAL, 1, 5); break;
            case Mat::Canopy: v = sh(GLASS, 1, 7); break;
            case Mat::Gun: v = sh(STONE, 2, 6); break;
            case Mat::Dark: v = sh(STEEL, 1, 3); break;
            case Mat::Engine: v = FIRE.at(10 + (x + y) % 3 * 2); break;
            }
            out.at(x, y) = v;
        }
    // darken the outline so that the ship stands off bright clouds
    Image edged = out;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            if (!out.at(x, y)) continue;
            const bool edge = x == 0 || y == 0 || x == out.width - 1 || y == out.height - 1 ||
                              !out.at(x - 1, y) || !out.at(x + 1, y) || !out.at(x, y - 1) ||
                              !out.at(x, y + 1);
            if (!edge) continue;
            const uint8_t v = out.at(x, y);
            for (Ramp r : {STEEL, SIGNAL, GLASS, STONE})
                if (v >= r.first && v < r.first + r.count)
                    edged.at(x, y) = r.at(v - r.first - 3 < 1 ? 1 : v - r.first - 3);
        }
    return edged;
}

// ---------------------------------------------------------------------------------------------
// Helpers for flat-drawn sprites

// A shaded ellipse: light from the upper left; shade 0..1 mapped across [lo, hi] of the ramp.
void ellipse(Image& img, double cx, double cy, double rx, double ry, Ramp ramp, int lo, int hi)
{
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double q = dx * dx + dy * dy;
            if (q > 1) continue;
            const double nz = std::sqrt(1 - q);
            double l = (-dx * 0.45 - dy * 0.6 + nz * 0.66);
            if (l < 0) l = 0;
            int t = int(l * double(hi - lo) * 16.0) + lo * 16;
            img.at(x, y) = ramp.at(t / 16 + ((t % 16) > bayer4(x, y) ? 1 : 0));
        }
}

void rect(Image& img, int x0, int y0, int x1, int y1, uint8_t v)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) img.put(x, y, v);
}

// A dark rim around everything drawn, inside the image.
void outline(Image& img, uint8_t v)
{
    Image out = img;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (img.at(x, y)) continue;
            const auto set = [&](int xx, int yy) { return img.inside(xx, yy) && img.at(xx, yy); };
            if (set(x - 1, y) || set(x + 1, y) || set(x, y - 1) || set(x, y + 1)) out.at(x, y) = v;
        }
    img = out;
}

// Enemy A: an armoured gunship with a long cannon pointing left (its mouth at column 0, rows
// 6..8) and two thrusters under it.
Image enemy_a()
{
    Image img(48, 32);
    // thrusters: pods with downward flames
    for (int side = 0; side < 2; ++side) {
        const int px = side ? 32 : 14;
        rect(img, px, 20, px + 5, 25, OLIVE.at(3));
        ellipse(img, px + 3, 25.5, 4.5, 2.5, OLIVE, 1, 6);
        for (int y = 28; y < 31; ++y)
            for (int x = px + 1; x < px + 6; ++x)
                img.put(x, y, FIRE.at(14 - (y - 28) * 3 - ((x + y) % 2)));
        img.put(px + 3, 31, FIRE.at(7));
    }
    // hull: a long armoured body with a raised hump
    ellipse(img, 28, 15, 19, 7.5, OLIVE, 2, 10);
    ellipse(img, 32, 9.5, 11, 5.5, OLIVE, 3, 11);
    // armour plates and rivets
    for (int x = 14; x < 44; x += 7)
        for (int y = 10; y < 21; ++y)
            if (img.at(x, y)) img.at(x, y) = OLIVE.at(2);
    for (int x = 16; x < 42; x += 4) img.put(x, 17, OLIVE.at(10));
    // sensor eye at the front and a red warning stripe
    ellipse(img, 13, 14, 3.2, 3.2, SIGNAL, 2, 7);
    img.put(12, 13, LAMP.at(7));
    for (int x = 26; x < 42; ++x) img.put(x, 19, SIGNAL.at(4));
    // the cannon: turret on the hump and a barrel to the left edge, mouth at rows 6..8
    ellipse(img, 24, 7.5, 4.5, 3.5, OLIVE, 2, 9);
    rect(img, 3, 6, 22, 8, STONE.at(7));
    for (int x = 3; x < 22; ++x) { img.put(x, 6, STONE.at(11)); img.put(x, 8, STONE.at(4)); }
    rect(img, 0, 5, 3, 9, STONE.at(5));
    rect(img, 0, 5, 3, 5, STONE.at(10));
    rect(img, 0, 7, 0, 7, FIRE.at(12));
    // antenna
    rect(img, 38, 1, 38, 4, STONE.at(9));
    img.put(38, 0, SIGNAL.at(7));
    outline(img, OLIVE.at(0));
    return img;
}

// Enemy B: a saucer with a glass dome, rim lights and a ball turret under it whose mouth is at
// columns 26..33, rows 22..29.
Image enemy_b()
{
    Image img(44, 32);
    ellipse(img, 29.5, 25.5, 5, 4.5, VIOLET, 1, 7);                 // ball turret
    rect(img, 27, 20, 32, 21, VIOLET.at(2));
    ellipse(img, 22, 9, 9, 7.5, GLASS, 1, 8);                        // dome
    ellipse(img, 22, 16, 21.5, 5.5, VIOLET, 2, 10);                  // disc
    ellipse(img, 22, 18.5, 15, 3, VIOLET, 1, 5);                     // underside
    for (int k = 0; k < 7; ++k) {                                     // rim lights
        const int x = 5 + k * 5 + (k > 3 ? 1 : 0);
        img.put(x, 16, k % 2 ? LAMP.at(7) : PLASMA.at(8));
        img.put(x + 1, 16, k % 2 ? LAMP.at(5) : PLASMA.at(6));
    }
    // the turret's glowing mouth
    ellipse(img, 29.5, 26, 2.2, 2.2, PLASMA, 5, 9);
    // an alien pilot's silhouette in the dome
    ellipse(img, 21, 8, 2.5, 2.5, VIOLET, 0, 2);
    rect(img, 19, 10, 23, 12, VIOLET.at(1));
    outline(img, VIOLET.at(0));
    return img;
}

Image player_shot()
{
    Image img(14, 3);
    for (int x = 0; x < 14; ++x) {
        const int heat = x * 9 / 13;                       // the head is at the right
        img.at(x, 1) = GLASS.at(3 + heat / 2 + (x > 10 ? 2 : 0));
        if (x > 2) { img.at(x, 0) = GLASS.at(1 + heat / 3); img.at(x, 2) = GLASS.at(1 + heat / 3); }
    }
    img.at(12, 1) = GLASS.at(9);
    img.at(13, 1) = GLASS.at(9);
    return img;
}

Image shot_a()
{
    Image img(12, 5);
    // a tracer shell flying left: a hot head, a fading trail
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 5; ++y) {
            const int dy = y - 2 < 0 ? 2 - y : y - 2;
            const int reach = x < 4 ? 2 : x < 8 ? 1 : 0;
            if (dy > reach) continue;
            const int heat = 15 - x - dy * 3;
            img.at(x, y) = FIRE.at(heat < 3 ? 3 : heat);
        }
    img.at(0, 2) = FIRE.at(15);
    return img;
}

Image shot_b()
{
    Image img(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int dx = 2 * x - 7, dy = 2 * y - 7;
            const int d = dx * dx + dy * dy;
            if (d > 56) continue;
            img.at(x, y) = PLASMA.at(9 - d / 7);
        }
    return img;
}

// Blast frame i (0..10) of the given size.
Image blast(int i, int w, int h)
{
    Image img(w, h);
    if (i == 0) {
        // the first spark: a small star whose centre is near the top-right corner
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int dx = x - (w - 3), dy = y - 3;
                const int d = dx * dx + dy * dy;
                if (d <= 4) img.at(x, y) = FIRE.at(15 - d);
                else if ((dx == 0 || dy == 0) && d <= 16) img.at(x, y) = FIRE.at(12);
                else if ((dx == dy || dx == -dy) && d <= 10) img.at(x, y) = FIRE.at(9);
            }
        return img;
    }
    const double p = double(i) / 10.0;                     // 0.1 .. 1
    const double cx = w / 2.0, cy = h / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - cx) / (w / 2.0), dy = (y + 0.5 - cy) / (h / 2.0);
            const double d = std::sqrt(dx * dx + dy * dy);
            // a ragged edge: the radius wobbles with the angle, by a fixed hash
            const int sector = int((dx >= 0 ? 1 : -1) * 8 + dy * 6) + 20;
            const double wob = 0.82 + double(hash2(i * 3 + 1, sector) % 19) / 100.0 +
                               double(hash2(x / 3 + i, y / 3) % 9) / 100.0;
            if (d > wob) continue;
            const double e = d / wob;                      // 0 centre .. 1 edge
            const int n = int(hash2(x + i * 7, y * 3 + i) % 16);
            // heat falls with the distance and with time; smoke takes over from the middle
            const double heat = (1.0 - e) * (1.25 - p) * 1.6 + (p < 0.35 ? 0.3 : 0.0);
            const double smoke_start = 0.95 - p * 0.9;
            uint8_t v;
            if (e > smoke_start && p > 0.25) {
                if (p > 0.65 && n < int((p - 0.6) * 30)) continue;        // thinning smoke
                const int s = int((1.0 - e) * 5 + (1.0 - p) * 4) + (n > 11 ? 1 : 0);
                v = SMOKE.at(s);
            } else {
                int t = int(heat * 15.0) + (n > 12 ? 1 : 0);
                if (t < 1) t = 1;
                v = FIRE.at(t);
                if (p > 0.75 && n < int((p - 0.7) * 40)) continue;        // embers going out
            }
            img.at(x, y) = v;
        }
    return img;
}

} // namespace

std::vector<Image> make_sprites()
{
    std::vector<Image> s(25);
    // slots: 0 pose 0, 1 pose 2, 2 pose 6, 3 pose 4, 9..12 poses 1, 3, 5, 7
    const int pose_slot[8] = {0, 9, 1, 10, 3, 11, 2, 12};
    for (int k = 0; k < 8; ++k) s[size_t(pose_slot[k])] = ship_pose_image(k);
    s[4] = player_shot();
    s[5] = enemy_a();
    s[6] = shot_a();
    s[7] = enemy_b();
    s[8] = shot_b();
    s[13] = blast(0, 8, 8);           // not shown by the game: a spare spark
    static const int sizes[11][2] = {{8, 12},  {10, 10}, {14, 14}, {18, 18}, {22, 22}, {26, 26},
                                     {30, 30}, {34, 32}, {36, 32}, {38, 32}, {40, 32}};
    for (int i = 0; i < 11; ++i) s[size_t(14 + i)] = blast(i, sizes[i][0], sizes[i][1]);
    return s;
}
