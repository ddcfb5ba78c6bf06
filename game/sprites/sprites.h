// sprites.h -- the sprite file SR.BMP, the sprite table and the named sets with their anchors
#pragma once

#include <cstddef>
#include <cstdint>

// --- constants --------------------------------------------------------------------------------
constexpr int16_t MAX_SPRITES = 40;
constexpr int16_t MIN_SPRITES = 25;          // the slots the game uses need this many
constexpr int16_t SHOT_SPRITE = 4;           // the player's shot
constexpr int16_t ENEMY_A_SPRITE = 5;
constexpr int16_t ENEMY_A_SHOT_SPRITE = 6;
constexpr int16_t ENEMY_B_SPRITE = 7;
constexpr int16_t ENEMY_B_SHOT_SPRITE = 8;
constexpr int16_t FIRST_BLAST_SPRITE = 14;
constexpr int16_t BLAST_FRAMES = 11;
constexpr int16_t SHIP_POSES = 8;

// --- types ------------------------------------------------------------------------------------
// One image: pixels bottom row first; an actor at (x, y) shows it with its lower-left pixel at
// (x + x_offset, y + y_offset).
struct SpriteInfo {
    uint8_t* pixels;
    int16_t width;
    int16_t height;
    int16_t x_offset;
    int16_t y_offset;
};

// --- public variables -------------------------------------------------------------------------
extern int16_t nsprites;                          // the count read from the file
extern SpriteInfo* sprite_table[MAX_SPRITES];     // file order; null from nsprites on
extern SpriteInfo* ship_pose[SHIP_POSES];         // slots 0, 9, 1, 10, 3, 11, 2, 12
extern SpriteInfo* blast_frames[BLAST_FRAMES];    // slots 14..24

// --- public routines --------------------------------------------------------------------------
// Reads SR.BMP from the current directory, then sets the poses, blast frames and anchors.
// Every failure is fatal.
void load_sprites();
// Reads the bytes of an SR.BMP file into the sprite table, as load_sprites does: null when they
// make a sprite set, else the text of what is wrong (in message_text). The sprites read before
// the fault stay in sprite_table.
const char* parse_sprites(const uint8_t* data, size_t size);
// The named sets and their anchors from the sizes in sprite_table (entries 0..24 must be
// filled): ship_pose, blast_frames, the poses' y_offset and the blast frames' offsets.
// load_sprites ends with it.
void set_sprite_anchors();
