// fuzz_level.cpp -- libFuzzer target: any bytes as SR.LEV through the level loader's parser
//
// A refused file must leave the map and its counts as they were and name SR.LEV in its text; an
// accepted one must be a level the camera can fly: an even number of columns with the 22
// repeated ones, 20 to 60 rows, the repeat equal to columns 54..75 and zeros below the last row.
#include "game/app/app.h"
#include "game/level/level.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_level: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> map_before(level_map, level_map + sizeof level_map);
    const int16_t cols_before = level_cols, rows_before = level_rows, max_y_before = level_max_y;

    const char* error = parse_level(data, size);
    if (error != nullptr) {
        check(std::strncmp(error, "SR.LEV ", 7) == 0, "a refusal that does not name SR.LEV");
        check(std::memcmp(map_before.data(), level_map, sizeof level_map) == 0,
              "a refused level changed the map");
        check(level_cols == cols_before && level_rows == rows_before &&
                  level_max_y == max_y_before,
              "a refused level changed the counts");
        return 0;
    }
    check(level_cols % 2 == 0 && level_cols >= 76 + 22 && level_cols <= LEVEL_STORE_COLS,
          "the columns are not a level the camera can loop");
    check(level_rows >= 20 && level_rows <= LEVEL_STORE_ROWS, "the rows are out of 20..60");
    check(level_max_y == level_rows * 16 - 1, "level_max_y is not the last row's last pixel");
    for (int c = 0; c < level_cols; ++c)
        for (int r = level_rows; r < LEVEL_STORE_ROWS; ++r)
            check(level_map[c * LEVEL_STORE_ROWS + r] == 0, "a byte below the last row is set");
    for (int j = 0; j < REPEAT_COLS; ++j)
        check(std::memcmp(&level_map[(level_cols - REPEAT_COLS + j) * LEVEL_STORE_ROWS],
                          &level_map[(LOOP_COL + j) * LEVEL_STORE_ROWS],
                          static_cast<size_t>(level_rows)) == 0,
              "the last 22 columns do not repeat 54..75");
    return 0;
}
