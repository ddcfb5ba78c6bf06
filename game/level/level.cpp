// level.cpp -- the level file SR.LEV and the level map
//
// SR.LEV: column count and row count (little-endian 16 bits), then the tile bytes column by
// column, each column from the top row down. The last 22 columns of the map repeat columns
// 54..75, so that the camera can jump back to column 54 without the picture changing.
#include "game/level/level.h"

#include "game/app/app.h"
#include "files/files.h"
#include "platform/platform.h"
#include "game/support/narrow.h"

#include <cstddef>
#include <cstring>

uint8_t level_map[LEVEL_STORE_COLS * LEVEL_STORE_ROWS] = {};
int16_t level_cols = 0;
int16_t level_rows = 0;
int16_t level_max_y = 0;

namespace {

// Limits of a level the store and the camera can hold. The original loader checked none of
// them and wrote past the store; we reject such a file before anything is stored.
constexpr int16_t MIN_COLS = LOOP_COL + REPEAT_COLS;                 // 76: 54..75 must exist
constexpr int16_t MAX_COLS = LEVEL_STORE_COLS - REPEAT_COLS;         // 258, once made even
constexpr int16_t MIN_ROWS = 20;                                     // the start page: rows 5..19
constexpr int16_t MAX_ROWS = LEVEL_STORE_ROWS;
// The most of a file any level reads: the header and 259 columns of 60 bytes. Bytes behind the
// last column are never read.
constexpr size_t MAX_FILE_BYTES = 4 + (MAX_COLS + 1) * MAX_ROWS;

const char* level_fault(const char* format, int32_t value = 0)
{
    wsprintf(message_text, MESSAGE_TEXT_SIZE, format, static_cast<int>(value));
    return message_text;
}

int16_t get16(const uint8_t* at)
{
    return to_int16(at[0] | (at[1] << 8));
}

} // namespace

void load_level()
{
    // The original opened the file with the C library and took whatever came; we take only a
    // regular file, never wait for one (a FIFO in its place), and say what is wrong with it.
    static uint8_t bytes[MAX_FILE_BYTES];
    const InputRead read = read_input_file("SR.LEV", bytes, sizeof bytes);
    switch (read.fault) {
    case ReadFault::none:
    case ReadFault::too_large:
        break;
    case ReadFault::missing:
        level_fault("SR.LEV not found.");
        fatal_error();
    case ReadFault::not_regular:
        level_fault("SR.LEV is not a regular file.");
        fatal_error();
    case ReadFault::unreadable:
        level_fault("SR.LEV cannot be read.");
        fatal_error();
    }
    if (parse_level(bytes, read.size) != nullptr)
        fatal_error();
}

const char* parse_level(const uint8_t* data, size_t size)
{
    if (size < 4)
        return level_fault("SR.LEV is cut short inside its header.");
    int16_t cols = get16(data);
    int16_t rows = get16(data + 2);
    int16_t even_cols = to_int16(cols % 2 != 0 ? cols - 1 : cols);
    if (even_cols < MIN_COLS || even_cols > MAX_COLS)
        return level_fault("SR.LEV has %d columns; a level needs 76 to 259.", cols);
    if (rows < MIN_ROWS || rows > MAX_ROWS)
        return level_fault("SR.LEV has %d rows; a level needs 20 to 60.", rows);

    // Every announced column is read, the odd last one too; all of them must be there before
    // the map changes.
    const uint8_t* tiles = data + 4;
    size_t wanted = static_cast<size_t>(cols) * static_cast<size_t>(rows);
    if (size - 4 < wanted)
        return level_fault("SR.LEV is cut short inside its tiles.");

    // The store is all zero at the first load; clearing it keeps the bytes below the last row
    // 0 for any later load too.
    std::memset(level_map, 0, sizeof level_map);
    for (int16_t c = 0; c < cols; ++c)
        std::memcpy(&level_map[c * LEVEL_STORE_ROWS], &tiles[c * rows], static_cast<size_t>(rows));
    level_cols = cols;
    level_rows = rows;
    complete_level();
    return nullptr;
}

void complete_level()
{
    // An odd last column no longer counts; the copy below overwrites it.
    if (level_cols % 2 != 0)
        level_cols = to_int16(level_cols - 1);
    level_max_y = to_int16(level_rows * 16 - 1);
    for (int16_t j = 0; j < REPEAT_COLS; ++j)
        std::memcpy(&level_map[(level_cols + j) * LEVEL_STORE_ROWS],
                    &level_map[(LOOP_COL + j) * LEVEL_STORE_ROWS], static_cast<size_t>(level_rows));
    level_cols = to_int16(level_cols + REPEAT_COLS);
}
