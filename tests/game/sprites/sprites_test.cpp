// sprites_test.cpp -- SR.BMP: the slots, the named sets, the anchors, damaged files, no memory
#include "game/sprites/sprites.h"

#include "game/support/memory.h"
#include "tests/common/temp_dir.h"
#include "tests/common/world.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Wraps at 256. Neighbouring slots differ by 31 and neighbouring pixels by 7, so a sprite read
// from the wrong slot or one byte off does not match. The pattern repeats after 256 pixels.
uint8_t file_pixel(int32_t sprite, int32_t i)
{
    return static_cast<uint8_t>(sprite * 31 + i * 7 + 1);
}

// A sprite file: count, then each size with its pixels (pixel i of sprite n: file_pixel(n, i)).
// The sizes are written as given; `pixels` false writes no pixel bytes for the last sprite.
std::vector<uint8_t> sprite_file(int32_t count, const std::vector<WorldSpriteSize>& sizes,
                                 bool pixels = true)
{
    std::vector<uint8_t> bytes;
    // `count` is written as given and need not match the number of sizes, which lets a test
    // promise 25 sprites and supply 10.
    world_put16(bytes, count);
    for (size_t n = 0; n < sizes.size(); ++n) {
        world_put16(bytes, sizes[n].width);
        world_put16(bytes, sizes[n].height);
        if (!pixels && n + 1 == sizes.size())
            break;
        int32_t nbytes = sizes[n].width * sizes[n].height;
        // Writes nothing when the product is zero or negative: -3 x 4 gives -12. Two negative
        // sides give a positive product, so -3 x -4 would write 12 bytes unless `pixels` stops it.
        for (int32_t i = 0; i < nbytes; ++i)
            bytes.push_back(file_pixel(static_cast<int32_t>(n), i));
    }
    return bytes;
}

// `count` sprites of 4 x 3, with the sizes of `changed` put over their slots.
std::vector<WorldSpriteSize> sizes_of(int32_t count,
                                      std::initializer_list<std::pair<int, WorldSpriteSize>> changed = {})
{
    std::vector<WorldSpriteSize> sizes(static_cast<size_t>(count), WorldSpriteSize{4, 3});
    for (const auto& [slot, size] : changed)
        sizes[static_cast<size_t>(slot)] = size;
    return sizes;
}

class SpritesTest : public ::testing::Test {
protected:
    void SetUp() override { world_reset(); }
    TempDir dir;
    InDirectory here{dir.path()};
};

TEST_F(SpritesTest, RecordsKeepFileOrderSizesAndPixels)
{
    // The three odd sizes sit at the first slot, in the middle and at the last, so a loader that
    // assumed one size for all would lose its place in the file.
    std::vector<WorldSpriteSize> sizes = sizes_of(25, {{0, {3, 2}}, {7, {5, 1}}, {24, {2, 9}}});
    dir.write("SR.BMP", sprite_file(25, sizes));
    load_sprites();
    EXPECT_EQ(nsprites, 25);
    for (int32_t n = 0; n < 25; ++n) {
        const SpriteInfo* s = sprite_table[n];
        ASSERT_NE(s, nullptr) << "slot " << n;
        EXPECT_EQ(s->width, sizes[n].width);
        EXPECT_EQ(s->height, sizes[n].height);
        for (int32_t i = 0; i < s->width * s->height; ++i)
            ASSERT_EQ(s->pixels[i], file_pixel(n, i)) << "slot " << n << " byte " << i;
    }
    // The slots past the file's count must be null, not left over from another load.
    for (int32_t n = 25; n < MAX_SPRITES; ++n)
        EXPECT_EQ(sprite_table[n], nullptr) << "slot " << n;
}

TEST_F(SpritesTest, SlotsGiveThePosesAndTheBlastFrames)
{
    dir.write("SR.BMP", sprite_file(25, sizes_of(25)));
    load_sprites();
    // Indexed by pose, giving the file slot. The order is not the file's: pose 4 is slot 3 and
    // pose 6 is slot 2, while the odd poses take slots 9 to 12. The comparison is of pointers, so
    // a pose must be the table's own record and not a copy.
    const int pose_slots[SHIP_POSES] = {0, 9, 1, 10, 3, 11, 2, 12};
    for (int k = 0; k < SHIP_POSES; ++k)
        EXPECT_EQ(ship_pose[k], sprite_table[pose_slots[k]]) << "pose " << k;
    for (int i = 0; i < BLAST_FRAMES; ++i)
        EXPECT_EQ(blast_frames[i], sprite_table[14 + i]) << "frame " << i;
}

TEST_F(SpritesTest, PosesAreCentredOnPoseTwoEachHeightHalvedOnItsOwn)
{
    // Pose 2 is slot 1 (height 20); pose 0 is slot 0, pose 1 slot 9, pose 4 slot 3, pose 7 slot 12.
    dir.write("SR.BMP", sprite_file(25, sizes_of(25, {{1, {9, 20}}, {0, {9, 15}}, {9, {9, 21}},
                                                      {3, {9, 25}}, {12, {9, 1}}})));
    load_sprites();
    // y_offset is half the pose's height less half of pose 2's, each rounded down first. x_offset
    // stays 0 even though the widths differ, 9 against 4.
    struct { int pose; int16_t y_offset; } cases[] = {
        {0, -3},   // 7 - 10, not (15 - 20) / 2 = -2
        {1, 0},    // 10 - 10
        {2, 0},    // the reference itself
        {4, 2},    // 12 - 10: taller, so its bottom lies lower
        {7, -10},  // 0 - 10
        {3, -9},   // a 4 x 3 pose: 1 - 10
    };
    for (const auto& k : cases) {
        EXPECT_EQ(ship_pose[k.pose]->y_offset, k.y_offset) << "pose " << k.pose;
        EXPECT_EQ(ship_pose[k.pose]->x_offset, 0) << "pose " << k.pose;
    }
}

TEST_F(SpritesTest, BlastFramesAreCentredOnFrameZerosTopRightCorner)
{
    // Frame 0 is slot 14 (8 x 6); frame 1 slot 15, frame 2 slot 16, frame 10 slot 24.
    dir.write("SR.BMP", sprite_file(25, sizes_of(25, {{14, {8, 6}}, {15, {20, 16}},
                                                      {16, {21, 17}}, {24, {1, 1}}})));
    load_sprites();
    // Apart from frame 0, x_offset is frame 0's width less half the frame's own, and y_offset is
    // half the frame's height less frame 0's height. The same sum would give frame 0 itself 8 - 4
    // = 4 and 3 - 6 = -3, so its zeros are an exception that the loader has to keep.
    struct { int frame; int16_t x_offset, y_offset; } cases[] = {
        {0, 0, 0},      // frame 0 keeps its actor's position
        {1, -2, 2},     // 8 - 10, 8 - 6
        {2, -2, 2},     // odd sizes: 8 - 10, 8 - 6
        {3, 6, -5},     // a 4 x 3 frame: 8 - 2, 1 - 6
        {10, 8, -6},    // 8 - 0, 0 - 6
    };
    for (const auto& k : cases) {
        EXPECT_EQ(blast_frames[k.frame]->x_offset, k.x_offset) << "frame " << k.frame;
        EXPECT_EQ(blast_frames[k.frame]->y_offset, k.y_offset) << "frame " << k.frame;
    }
}

TEST_F(SpritesTest, FortySpritesAllLoad)
{
    dir.write("SR.BMP", sprite_file(40, sizes_of(40, {{13, {2, 2}}, {39, {3, 3}}})));
    load_sprites();
    EXPECT_EQ(nsprites, 40);
    ASSERT_NE(sprite_table[13], nullptr);
    ASSERT_NE(sprite_table[39], nullptr);
    EXPECT_EQ(sprite_table[13]->width, 2);
    // Pixel 8 is the last of a 3 x 3 sprite in the last slot, hence the last byte of the file.
    EXPECT_EQ(sprite_table[39]->pixels[8], file_pixel(39, 8));
}

TEST_F(SpritesTest, LargestByteCountLoads)
{
    // 255 x 257 = 65 535 bytes: above 32 767, so negative as a signed count, yet it loads.
    dir.write("SR.BMP", sprite_file(25, sizes_of(25, {{20, {255, 257}}})));
    load_sprites();
    ASSERT_NE(sprite_table[20], nullptr);
    EXPECT_EQ(sprite_table[20]->pixels[65534], file_pixel(20, 65534));
    // The next sprite's first pixel is right only if the reader moved on by the full 65535 bytes.
    EXPECT_EQ(sprite_table[21]->pixels[0], file_pixel(21, 0));
}

struct BadCase {
    const char* name;
    std::vector<uint8_t> bytes;
    // Counted from 1. Sprite 3 takes allocations 7 and 8, so 7 fails on its pixels; 4 fails on the
    // record of sprite 1.
    int32_t fail_allocation;  // when not 0: this allocation of the load fails
    const char* text;         // a regular expression for the error text
};
void PrintTo(const BadCase& k, std::ostream* os) { *os << k.name; }

class SpritesRejectTest : public SpritesTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SpritesRejectTest, EndsWithItsText)
{
    const BadCase& k = GetParam();
    dir.write("SR.BMP", k.bytes);
    // The block runs in a child process, so the allocation failure set there does not reach the
    // parent or the tests after it.
    EXPECT_EXIT(
        {
            alloc_fail_after = k.fail_allocation;
            load_sprites();
        },
        ::testing::ExitedWithCode(1), k.text);
}

// Takes the bytes by value, so the caller's file stays whole. `n` must not exceed the size, or the
// subtraction wraps.
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t n)
{
    bytes.resize(bytes.size() - n);
    return bytes;
}

// Sprite n takes allocations 2n + 1 (its pixels) and 2n + 2 (its record).
const BadCase bad_cases[] = {
    // The texts of the original.
    {"zero_width_is_the_report", sprite_file(25, sizes_of(25, {{0, {0, 5}}})), 0,
     "SkyRake: nsprites=25 n=0 width=0 height=5 nbytes=0\n"},
    {"zero_height_is_the_report", sprite_file(30, sizes_of(30, {{6, {7, 0}}})), 0,
     "nsprites=30 n=6 width=7 height=0 nbytes=0\n"},
    {"count_that_wraps_to_zero_is_the_report", sprite_file(25, sizes_of(25, {{2, {256, 256}}}), false),
     0, "nsprites=25 n=2 width=256 height=256 nbytes=0\n"},
    {"negative_count_that_wraps_to_zero_is_the_report",
     sprite_file(25, sizes_of(25, {{0, {-256, 256}}}), false), 0,
     "nsprites=25 n=0 width=-256 height=256 nbytes=0\n"},
    {"no_memory_for_pixels_is_the_report", sprite_file(25, sizes_of(25)), 7,
     "nsprites=25 n=3 width=4 height=3 nbytes=12\n"},
    {"report_shows_a_large_count_negative", sprite_file(25, sizes_of(25, {{0, {200, 200}}})), 1,
     "nsprites=25 n=0 width=200 height=200 nbytes=-25536\n"},
    {"no_memory_for_a_record", sprite_file(25, sizes_of(25)), 4, "SkyRake: Out of sprite memory\\."},
    // Our texts for files the original read past.
    {"empty_file", {}, 0, "SkyRake: SR\\.BMP is cut short inside its count\\."},
    {"too_many_sprites", sprite_file(41, sizes_of(41)), 0,
     "SR\\.BMP holds 41 sprites; the game needs 25 to 40\\."},
    {"too_few_sprites", sprite_file(24, sizes_of(24)), 0,
     "SR\\.BMP holds 24 sprites; the game needs 25 to 40\\."},
    {"negative_count", sprite_file(-1, {}), 0, "SR\\.BMP holds -1 sprites"},
    {"ends_inside_a_size", cut(sprite_file(25, sizes_of(25)), 12 + 3), 0,
     "SR\\.BMP is cut short inside sprite 24\\."},
    {"ends_inside_the_pixels", cut(sprite_file(25, sizes_of(25)), 1), 0,
     "SR\\.BMP is cut short inside sprite 24\\."},
    {"ends_before_a_record", sprite_file(25, sizes_of(10)), 0, "SR\\.BMP is cut short inside sprite 10\\."},
    {"negative_width", sprite_file(25, sizes_of(25, {{5, {-3, 4}}}), false), 0,
     "SR\\.BMP: sprite 5 has a bad size, -3 x 4\\."},
    {"negative_width_and_height", sprite_file(25, sizes_of(25, {{5, {-3, -4}}}), false), 0,
     "SR\\.BMP: sprite 5 has a bad size, -3 x -4\\."},
    {"more_than_65535_bytes", sprite_file(25, sizes_of(25, {{1, {300, 300}}}), false), 0,
     "SR\\.BMP: sprite 1 has a bad size, 300 x 300\\."},
};
// GoogleTest builds each test's name from the case's name, so the names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, SpritesRejectTest, ::testing::ValuesIn(bad_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The test writes no SR.BMP before loading. A file that is absent must give its own text, distinct
// from the one for an empty file.
TEST_F(SpritesTest, MissingFileIsNotFound)
{
    EXPECT_EXIT(load_sprites(), ::testing::ExitedWithCode(1), "SkyRake: SR\\.BMP not found\\.");
}

} // namespace
