// level_test.cpp -- SR.LEV: the column and row counts, the repeated columns, damaged files
#include "game/level/level.h"

#include "tests/common/temp_dir.h"
#include "tests/common/world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The byte a test file holds for a tile, worked out again when the loaded map is checked. It wraps
// at 256: column 54, row 0 gives 379 - 256 = 123. The steps differ, so swapped axes show: (1, 0)
// is 8 but (0, 1) is 4.
uint8_t file_tile(int16_t col, int16_t row)
{
    return static_cast<uint8_t>(col * 7 + row * 3 + 1);
}

// A level file: the header as given, then cols x rows tile bytes column by column, less `cut`
// bytes at the end.
std::vector<uint8_t> level_file(int32_t cols, int32_t rows, size_t cut = 0)
{
    std::vector<uint8_t> bytes;
    world_put16(bytes, cols);
    world_put16(bytes, rows);
    for (int32_t c = 0; c < cols; ++c)
        for (int32_t r = 0; r < rows; ++r)
            bytes.push_back(file_tile(static_cast<int16_t>(c), static_cast<int16_t>(r)));
    // `cut` must not exceed the bytes written, or the unsigned subtraction wraps to a huge size. A
    // 101 x 30 file has 4 + 3030 bytes, and a cut of 30 takes off exactly its last column.
    bytes.resize(bytes.size() - cut);
    return bytes;
}

// Steps by LEVEL_STORE_ROWS per column, not by level_rows, so a tile's index does not depend on
// the file's row count. Nothing checks the bounds here; callers stay inside the store.
uint8_t map_at(int32_t col, int32_t row)
{
    return level_map[col * LEVEL_STORE_ROWS + row];
}

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override { world_reset(); }
    TempDir dir;
    // Must follow `dir`, whose path it reads on construction. Members are destroyed in reverse
    // order, so this one goes first.
    InDirectory here{dir.path()};
};

TEST_F(LevelTest, HeaderIsColumnsThenRowsLittleEndian)
{
    // Spelled out so that the byte order is pinned without world_put16: 0x0064 is 100 columns,
    // 0x001E is 30 rows. Only the tiles come from level_file, past its own 4 header bytes.
    std::vector<uint8_t> bytes = {0x64, 0x00, 0x1E, 0x00};
    std::vector<uint8_t> tiles = level_file(100, 30);
    bytes.insert(bytes.end(), tiles.begin() + 4, tiles.end());
    dir.write("SR.LEV", bytes);
    load_level();
    EXPECT_EQ(level_cols, 122);
    EXPECT_EQ(level_rows, 30);
    EXPECT_EQ(level_max_y, 479);
}

TEST_F(LevelTest, TilesAreStoredColumnMajorAndTheLoopColumnsRepeat)
{
    // A store that is not clean shows that every byte below the last row ends as 0.
    std::memset(level_map, 0xAA, sizeof level_map);
    dir.write("SR.LEV", level_file(100, 30));
    load_level();
    for (int32_t c = 0; c < 100; ++c)
        for (int32_t r = 0; r < 30; ++r)
            ASSERT_EQ(map_at(c, r), file_tile(static_cast<int16_t>(c), static_cast<int16_t>(r)))
                << "column " << c << " row " << r;
    // The loop above has already tied columns 54 to 75 to the file, so comparing the map with
    // itself is enough.
    for (int32_t j = 0; j < 22; ++j)
        for (int32_t r = 0; r < 30; ++r)
            ASSERT_EQ(map_at(100 + j, r), map_at(54 + j, r)) << "column " << 100 + j;
    for (int32_t c = 0; c < LEVEL_STORE_COLS; ++c)
        for (int32_t r = 30; r < LEVEL_STORE_ROWS; ++r)
            ASSERT_EQ(map_at(c, r), 0) << "column " << c << " row " << r;
}

struct SizeCase {
    const char* name;
    int16_t file_cols, rows;
    // The file's count made even, plus the 22 repeated columns: 101 becomes 100, then 122.
    int16_t level_cols;       // after loading
};
void PrintTo(const SizeCase& k, std::ostream* os) { *os << k.name; }

class LevelSizeTest : public LevelTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(LevelSizeTest, LastColumnsCopyColumns54To75)
{
    const SizeCase& k = GetParam();
    dir.write("SR.LEV", level_file(k.file_cols, k.rows));
    load_level();
    ASSERT_EQ(level_cols, k.level_cols);
    EXPECT_EQ(level_rows, k.rows);
    EXPECT_EQ(level_max_y, k.rows * 16 - 1);
    // With 101 file columns, j = 0 lands on column 100. The file's own byte there for row 0 is
    // 189, but the map must hold 123 from column 54, so a kept odd column would fail.
    for (int32_t j = 0; j < 22; ++j)
        for (int32_t r = 0; r < k.rows; ++r)
            ASSERT_EQ(map_at(level_cols - 22 + j, r),
                      file_tile(static_cast<int16_t>(54 + j), static_cast<int16_t>(r)))
                << "column " << level_cols - 22 + j << " row " << r;
}

const SizeCase size_cases[] = {
    {"hundred_columns", 100, 30, 122},
    {"odd_count_drops_its_last_column", 101, 30, 122},
    {"fewest_columns_repeat_their_own_last_22", 76, 20, 98},
    {"odd_fewest_columns", 77, 20, 98},
    {"most_columns_fill_the_store", 258, 60, 280},
    {"odd_most_columns", 259, 60, 280},
};
INSTANTIATE_TEST_SUITE_P(Files, LevelSizeTest, ::testing::ValuesIn(size_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* text;         // a regular expression for the error text
};
void PrintTo(const BadCase& k, std::ostream* os) { *os << k.name; }

class LevelRejectTest : public LevelTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(LevelRejectTest, EndsWithAClearText)
{
    const BadCase& k = GetParam();
    dir.write("SR.LEV", k.bytes);
    // The load ends its process, so it runs in a child; the pattern is matched against what the
    // child writes to stderr.
    EXPECT_EXIT(load_level(), ::testing::ExitedWithCode(1), k.text);
}

// A bad count in such a file must still give the text about the count, so the loader has to check
// both counts before it misses the tiles.
std::vector<uint8_t> header_only(int32_t cols, int32_t rows)
{
    std::vector<uint8_t> bytes;
    world_put16(bytes, cols);
    world_put16(bytes, rows);
    return bytes;
}

// A file of 101 columns that lacks only the last one is refused too, although loading would drop
// that column anyway.
const BadCase bad_cases[] = {
    {"empty_file", {}, "SkyRake: SR\\.LEV is cut short inside its header\\."},
    {"ends_inside_the_row_count", {0x64, 0x00, 0x1E}, "SR\\.LEV is cut short inside its header\\."},
    {"too_few_columns", level_file(75, 30), "SR\\.LEV has 75 columns; a level needs 76 to 259\\."},
    {"too_many_columns", header_only(260, 30), "SR\\.LEV has 260 columns; a level needs 76 to 259\\."},
    {"negative_columns", header_only(-100, 30), "SR\\.LEV has -100 columns"},
    {"too_few_rows", level_file(100, 19), "SR\\.LEV has 19 rows; a level needs 20 to 60\\."},
    {"too_many_rows", header_only(100, 61), "SR\\.LEV has 61 rows; a level needs 20 to 60\\."},
    {"ends_one_byte_short", level_file(100, 30, 1), "SR\\.LEV is cut short inside its tiles\\."},
    {"odd_last_column_missing", level_file(101, 30, 30), "SR\\.LEV is cut short inside its tiles\\."},
    {"header_without_tiles", header_only(100, 30), "SR\\.LEV is cut short inside its tiles\\."},
};
INSTANTIATE_TEST_SUITE_P(Files, LevelRejectTest, ::testing::ValuesIn(bad_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, MissingFileIsNotFound)
{
    EXPECT_EXIT(load_level(), ::testing::ExitedWithCode(1), "SkyRake: SR\\.LEV not found\\.");
}

} // namespace
