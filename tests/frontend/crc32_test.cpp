// crc32_test.cpp -- the fast CRC-32 gives zlib's value for every length, width and stride
#include "frontend/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

uint32_t zlib_of_rows(const uint8_t* first, size_t width, size_t height, ptrdiff_t stride)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    for (size_t y = 0; y < height; ++y)
        crc = crc32(crc, first + static_cast<ptrdiff_t>(y) * stride, static_cast<uInt>(width));
    return static_cast<uint32_t>(crc);
}

std::vector<uint8_t> noise(size_t size, uint32_t seed)
{
    std::mt19937 draw(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(draw());
    return bytes;
}

TEST(Crc32, EveryLengthAroundTheFoldsBlocksIsZlibs)
{
    const std::vector<uint8_t> bytes = noise(70000, 1);
    const size_t sizes[] = {0, 1, 15, 16, 63, 64, 65, 127, 128, 129, 191, 255, 256, 320, 1000, 64000, 70000};
    for (size_t size : sizes)
        for (size_t offset : {0, 1, 7}) {
            if (offset + size > bytes.size())
                continue;
            EXPECT_EQ(crc32_of(bytes.data() + offset, size),
                      zlib_of_rows(bytes.data() + offset, size, 1, 0))
                << size << " bytes at " << offset;
        }
}

// The picture's rows: the view (320 of each 352 bytes), and widths the fold does not take.
TEST(Crc32, RowsOfAPictureAreTheCrcOfTheirBytesInOrder)
{
    struct Case {
        size_t width, height;
        ptrdiff_t stride;
    };
    const Case cases[] = {{320, 200, 352}, {320, 200, 320}, {64, 3, 100}, {128, 1, 128},
                          {100, 7, 120}, {16, 5, 16},     {0, 4, 10},    {320, 0, 352}};
    const std::vector<uint8_t> bytes = noise(352 * 200, 2);
    for (const Case& c : cases)
        EXPECT_EQ(crc32_of_rows(bytes.data(), c.width, c.height, c.stride),
                  zlib_of_rows(bytes.data(), c.width, c.height, c.stride))
            << c.width << " x " << c.height << ", stride " << c.stride;
    // Every byte of the rows counts, and no byte between them.
    std::vector<uint8_t> changed = bytes;
    changed[352 * 199 + 319] ^= 1;
    EXPECT_NE(crc32_of_rows(changed.data(), 320, 200, 352), crc32_of_rows(bytes.data(), 320, 200, 352));
    changed = bytes;
    changed[352 * 100 + 330] ^= 1;
    EXPECT_EQ(crc32_of_rows(changed.data(), 320, 200, 352), crc32_of_rows(bytes.data(), 320, 200, 352));
}

// The known check value of the polynomial, and a picture of one colour.
TEST(Crc32, KnownValues)
{
    const char* nine = "123456789";
    EXPECT_EQ(crc32_of(reinterpret_cast<const uint8_t*>(nine), 9), 0xCBF43926u);
    const std::vector<uint8_t> blank(64000, 0);
    EXPECT_EQ(crc32_of(blank.data(), blank.size()), zlib_of_rows(blank.data(), 64000, 1, 0));
}

} // namespace
