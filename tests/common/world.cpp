// world.cpp -- a small world for tests, built in code: surface, pages, tile sheet, level, sprites
#include "tests/common/world.h"

#include "game/actors/actor.h"
#include "game/app/app.h"
#include "game/display/surface.h"
#include "game/display/tiles.h"
#include "game/level/camera.h"
#include "game/level/level.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "game/sprites/sprites.h"
#include "game/support/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace {

// Builds a small game state in memory by setting the game's own globals, and takes it down again.
// world_reset comes first, since it opens the surface that the sheet is painted on and the pages
// are read from; world_start_game runs the whole order of reset, level, sprites, world and camera.
// world_end_game frees the actors, the score label and the ship, while the sprites stay until the
// next world_reset or world_make_sprites. world_sheet_pixel is the one formula behind both the
// painted sheet and world_paint_page, so an expected page can be compared with the copy from
// world_page.
constexpr int16_t SHEET_TILES_ACROSS = 20;

void free_sprites()
{
    for (SpriteInfo*& s : sprite_table) {
        if (s) {
            game_free(s->pixels);
            game_free(s);
        }
        s = nullptr;
    }
    // These two tables are only cleared, not freed through: the sprites were freed from
    // sprite_table, and no pointer to one may stay behind.
    for (SpriteInfo*& s : ship_pose)
        s = nullptr;
    for (SpriteInfo*& s : blast_frames)
        s = nullptr;
    nsprites = 0;
}

void paint_sheet()
{
    uint8_t* pixels = world_pixels();
    for (int16_t t = 0; t < 256; ++t)
        for (int16_t y = 0; y < 16; ++y)
            for (int16_t x = 0; x < 16; ++x) {
                // Tiles lie 20 to a row: tile 45 is in column 5 of row 2, so with the sheet's top
                // at 480 its first pixel is at (80, 512).
                int32_t sx = (t % SHEET_TILES_ACROSS) * 16 + x;
                int32_t sy = tile_sheet_top + (t / SHEET_TILES_ACROSS) * 16 + y;
                pixels[sy * SURFACE_WIDTH + sx] = world_sheet_pixel(t, x, y);
            }
}

} // namespace

// The sum wraps at 256: tile 20 at (0, 0) gives 260, stored as 4. Other tiles hold the same value
// at other places, so a pixel names its tile only when its place in the tile is known.
uint8_t world_sheet_pixel(int16_t tile, int16_t x, int16_t y)
{
    // 13 is odd, so tile * 13 runs through all 256 values; y * 16 + x runs through them inside a tile.
    return static_cast<uint8_t>(tile * 13 + y * 16 + x);
}

void world_reset()
{
    free_sprites();
    core_reset();
    headless_reset();

    alloc_fail_after = 0;
    std::memset(message_text, 0, sizeof message_text);
    client_w = VIEW_WIDTH;
    client_h = VIEW_HEIGHT;

    palette = kit_default_palette();
    kit_realize_palette(palette);
    kit_surface_init();
    surface = kit_surface_alloc(SURFACE_WIDTH, SURFACE_HEIGHT);
    if (surface < 0)
        throw std::runtime_error("world_reset: no surface");
    kit_surface_open(surface);
    kit_surface_colours();

    // The bottoms are inclusive: rows 0..239 are the front page, 240..479 the back one, and the
    // tile sheet starts right below them.
    front_top = 0;
    front_bottom = 239;
    back_top = 240;
    back_bottom = 479;
    tile_sheet_top = 480;
    front_grid = 0;
    back_grid = 1;
    std::memset(dirty_grid, 0, sizeof dirty_grid);

    cam_col = cam_row = fine_x = fine_y = 0;
    page_scrolled = 0;

    std::memset(level_map, 0, sizeof level_map);
    level_cols = level_rows = level_max_y = 0;

    actor_head = actor_tail = nullptr;
    player = nullptr;

    // Painting needs both the open surface and tile_sheet_top, so it cannot move above them.
    paint_sheet();
}

void world_make_level(int16_t cols, int16_t rows, WorldTileFn tile)
{
    // Cells outside cols x rows are then tile 0, whatever level was there before.
    std::memset(level_map, 0, sizeof level_map);
    // The map is stored column by column, so a step of one row is one byte and a step of one
    // column is LEVEL_STORE_ROWS bytes.
    for (int16_t c = 0; c < cols; ++c)
        for (int16_t r = 0; r < rows; ++r)
            level_map[c * LEVEL_STORE_ROWS + r] = tile(c, r);
    level_cols = cols;
    level_rows = rows;
    complete_level();
}

void world_make_sprites(std::initializer_list<WorldSpriteSize> sizes)
{
    free_sprites();
    int16_t count = static_cast<int16_t>(sizes.size() < MIN_SPRITES ? MIN_SPRITES : sizes.size());
    for (int16_t n = 0; n < count; ++n) {
        WorldSpriteSize size = n < static_cast<int16_t>(sizes.size()) ? sizes.begin()[n]
                                                                       : WorldSpriteSize{8, 8};
        int32_t nbytes = size.width * size.height;
        auto* s = static_cast<SpriteInfo*>(game_alloc(sizeof(SpriteInfo)));
        auto* pixels = static_cast<uint8_t*>(game_alloc(static_cast<size_t>(nbytes)));
        if (!s || !pixels)
            throw std::runtime_error("world_make_sprites: no memory");
        // Values stay in 1..255: slot 6 at byte 33 gives 222 + 33 = 255, which the remainder takes
        // to 0 and the added 1 to 1.
        for (int32_t i = 0; i < nbytes; ++i)
            pixels[i] = static_cast<uint8_t>(1 + (n * 37 + i) % 255);
        *s = SpriteInfo{pixels, size.width, size.height, 0, 0};
        sprite_table[n] = s;
    }
    nsprites = count;
    set_sprite_anchors();
}

void world_start_game(int16_t cols, int16_t rows, WorldTileFn tile,
                      std::initializer_list<WorldSpriteSize> sizes)
{
    world_reset();
    world_make_level(cols, rows, tile);
    world_make_sprites(sizes);
    init_world();
    set_camera(0, 96);
}

void world_clear_actors()
{
    // The head is read afresh each turn, and an actor is unlinked while its own links can still be
    // read, then freed.
    while (actor_head) {
        Actor* a = actor_head;
        unlink_actor(a);
        free_actor(a);
    }
    for (Actor*& e : enemy_table)
        e = nullptr;
    enemy_count = 0;
    shot_count = 0;
    enemy_shot_count = 0;
    if (player)
        player->link = nullptr;
}

void world_end_game()
{
    world_clear_actors();
    if (score_actor) {
        // Pixels, sprite, actor: each pointer is read out of the block that is freed after it.
        game_free(score_actor->sprite->pixels);
        game_free(score_actor->sprite);
        free_actor(score_actor);
        score_actor = nullptr;
    }
    free_actor(player);
    player = nullptr;
}

uint8_t* world_pixels()
{
    return kit_surface_pixels(surface);
}

std::vector<uint8_t> world_page(int16_t top)
{
    // The page at top 240 starts 240 * 352 = 84480 bytes in, which is also the length of one page.
    const uint8_t* start = world_pixels() + top * SURFACE_WIDTH;
    return std::vector<uint8_t>(start, start + SURFACE_WIDTH * PAGE_HEIGHT);
}

std::vector<uint8_t> world_paint_page(int16_t col, int16_t row)
{
    std::vector<uint8_t> page(SURFACE_WIDTH * PAGE_HEIGHT);
    for (int32_t y = 0; y < PAGE_HEIGHT; ++y)
        for (int32_t x = 0; x < SURFACE_WIDTH; ++x) {
            // With col 10, x = 40 falls in map column 12, at pixel 8 of its tile. A page spans 22
            // columns and 15 rows from (col, row), and nothing here checks that they lie inside
            // the map.
            uint8_t t = level_map[(col + x / 16) * LEVEL_STORE_ROWS + row + y / 16];
            page[y * SURFACE_WIDTH + x] =
                world_sheet_pixel(t, static_cast<int16_t>(x % 16), static_cast<int16_t>(y % 16));
        }
    return page;
}

void world_put16(std::vector<uint8_t>& bytes, int32_t value)
{
    // The low byte goes first: 0x1234 appends 34 then 12 in hex, and -2 appends FE then FF. Bits
    // above the lowest 16 are dropped.
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}
