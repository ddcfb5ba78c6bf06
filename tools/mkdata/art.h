// art.h -- the game's default art, drawn by code: palette, tiles and level, sprites, title
#pragma once

#include "tools/mkdata/formats.h"

#include <cstdint>
#include <vector>

// --- palette layout ---------------------------------------------------------------------------
// Entries 0-9 and 246-255 are the system's static colours in the game (0 black, 255 white);
// the art lives in 10-245, in ramps from dark to light.
struct Ramp {
    uint8_t first;
    uint8_t count;
    uint8_t at(int shade) const          // shade clamped into the ramp
    {
        return static_cast<uint8_t>(first + (shade < 0 ? 0 : shade >= count ? count - 1 : shade));
    }
};
constexpr Ramp SKY{10, 32};        // high deep blue down to the lighter blue at the horizon
constexpr Ramp CLOUD{42, 8};
constexpr Ramp MOUNTAIN{50, 14};   // far range, blue-violet up to snow
constexpr Ramp HAZE{64, 12};       // the misty foot of the range, into the woods
constexpr Ramp GREEN{76, 16};
constexpr Ramp EARTH{92, 14};
constexpr Ramp STONE{106, 16};
constexpr Ramp STEEL{122, 16};
constexpr Ramp BRICK{138, 12};
constexpr Ramp LAMP{150, 8};       // lit windows and lights
constexpr Ramp PIPE{158, 12};
constexpr Ramp FIRE{170, 16};      // dark red, red, orange, yellow, near white
constexpr Ramp SMOKE{186, 8};
constexpr Ramp GLASS{194, 10};
constexpr Ramp OLIVE{204, 12};     // the first enemy kind
constexpr Ramp VIOLET{216, 12};    // the second enemy kind
constexpr Ramp SIGNAL{228, 8};     // red markings and beacons
constexpr Ramp PLASMA{236, 10};    // magenta-pink energy
constexpr uint8_t BLACK = 0;
constexpr uint8_t WHITE = 255;

Palette make_palette();

// --- level and tiles --------------------------------------------------------------------------
constexpr int LEVEL_COLS = 256;
constexpr int LEVEL_ROWS = 30;
constexpr int SHEET_WIDTH = 320;   // 20 tiles across
constexpr int SHEET_HEIGHT = 208;  // 13 rows of tiles: tile numbers 0-255

struct World {
    LevelData level;
    Image sheet;                   // SR.PCX: tile t at ((t % 20) * 16, (t / 20) * 16)
    Image picture;                 // the whole level as the game paints it, 16 pixels a tile
    int tiles_used = 0;            // distinct tiles in the level
};
// Draws the scenery, cuts it into tiles and numbers them; throws when they do not fit.
World make_world();

// --- sprites ----------------------------------------------------------------------------------
// The 25 images of SR.BMP in the game's slot order, top row first.
std::vector<Image> make_sprites();

// --- title ------------------------------------------------------------------------------------
// SR1.PCX: the opening picture, 320 x 200, in the same palette.
Image make_title(const World& world, const std::vector<Image>& sprites);

// --- contact sheets ---------------------------------------------------------------------------
// Writes sprites.png, tiles.png, level.png and start-view.png into dir; false on failure.
bool write_contact_sheets(const std::string& dir, const Palette& palette, const World& world,
                          const std::vector<Image>& sprites, const Image& title);

// --- shared helpers for the drawing code --------------------------------------------------------
// The tool's own generator: fixed seed, the same numbers everywhere.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 1) {}
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); } // both included
};
// sin and cos of a turn fraction (1.0 = a full turn), by polynomial: no library maths, so the
// results are the same on every machine.
double turn_sin(double turns);
double turn_cos(double turns);
// A hash of two integers into 0..65535, for textures that repeat with the tile grid.
uint32_t hash2(int a, int b);
// 4 x 4 ordered-dither threshold 0..15.
int bayer4(int x, int y);
