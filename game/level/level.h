// level.h -- the level file SR.LEV and the level map
#pragma once

#include <cstddef>
#include <cstdint>

// --- constants --------------------------------------------------------------------------------
constexpr int16_t LEVEL_STORE_COLS = 280;
constexpr int16_t LEVEL_STORE_ROWS = 60;     // bytes per column in the store
constexpr int16_t LOOP_COL = 54;             // the camera loops back to this column
constexpr int16_t REPEAT_COLS = 22;          // columns 54..75 repeated after the last one

// --- public variables -------------------------------------------------------------------------
extern uint8_t level_map[LEVEL_STORE_COLS * LEVEL_STORE_ROWS]; // column c, row r at c * 60 + r
extern int16_t level_cols;     // columns after loading, the 22 repeated ones included; even
extern int16_t level_rows;     // tiles per column
extern int16_t level_max_y;    // level_rows * 16 - 1, the largest world y inside the level

// --- public routines --------------------------------------------------------------------------
// Reads SR.LEV from the current directory; a missing or damaged file is a fatal error.
void load_level();
// Reads the bytes of an SR.LEV file into the map, as load_level does: null when they make a
// level, else the text of what is wrong (in message_text), with the map and counts unchanged.
const char* parse_level(const uint8_t* data, size_t size);
// With level_cols and level_rows as read and those columns in level_map: drops an odd last
// column, sets level_max_y and appends the copy of columns 54..75. load_level ends with it.
void complete_level();
