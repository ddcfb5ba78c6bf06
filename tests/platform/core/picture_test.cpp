// picture_test.cpp -- a presented frame as an 8-bit indexed PNG, in memory and in a file
#include "platform/backend.h"
#include "platform/core/picture.h"
#include "platform/platform.h"
#include "tests/common/picture.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A frame of 3 x 2 pixels cut from a surface 5 bytes wide, in colours that tell red, green and
// blue apart in every entry.
struct TestFrame {
    // The frame points into these two arrays, so a TestFrame must stay where it was built and
    // outlive each use of its frame; a copy would still point at the first one's arrays.
    PALETTEENTRY colours[256];
    uint8_t surface[5 * 3];
    PresentFrame frame;

    TestFrame()
    {
        // Blue wraps at 256: entry 40 is 40, 215 and 280 - 256 = 24.
        for (int i = 0; i < 256; ++i)
            colours[i] = PALETTEENTRY{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                      static_cast<uint8_t>(i * 7), 0};
        // 200 to 214, none of them an index used in the frame, so a stray byte from around it
        // shows up in the comparison.
        for (int i = 0; i < 15; ++i)
            surface[i] = static_cast<uint8_t>(200 + i);         // outside the frame
        const uint8_t rows[2][3] = {{0, 9, 255}, {17, 128, 3}};
        // Skips one row and one column: y 0 lands on bytes 6 to 8, y 1 on 11 to 13. Bytes 9 and 10
        // between them are padding that the encoder has to step over.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                surface[5 + 5 * y + 1 + x] = rows[y][x];
        frame = PresentFrame{surface + 6, 5, 3, 2, colours, 0, 0, 0, 0};
    }
};

// The ASSERT here leaves only this helper, not the test that called it; what tells the calls apart
// in a failure.
void expect_frame(const TestPicture& picture, const TestFrame& f, const std::string& what)
{
    ASSERT_TRUE(picture.indexed()) << what;
    EXPECT_EQ(picture.width, 3) << what;
    EXPECT_EQ(picture.height, 2) << what;
    EXPECT_EQ(picture.bit_depth, 8) << what;
    EXPECT_EQ(picture.palette_entries, 256) << what;
    // The picture uses six colours, yet the whole palette has to survive, three bytes an entry:
    // entry 9 is bytes 27 to 29.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(picture.palette[i * 3 + 0], f.colours[i].red) << what << " entry " << i;
        EXPECT_EQ(picture.palette[i * 3 + 1], f.colours[i].green) << what << " entry " << i;
        EXPECT_EQ(picture.palette[i * 3 + 2], f.colours[i].blue) << what << " entry " << i;
    }
    const std::vector<uint8_t> indices = {0, 9, 255, 17, 128, 3};
    EXPECT_EQ(picture.indices, indices) << what << ": rows top to bottom, the frame's only";
}

TEST(Picture, AFrameIsItsIndicesInItsOwnColours)
{
    TestFrame f;
    // Starts with bytes in it, which must be gone afterwards: a PNG has to begin with its
    // signature.
    std::vector<uint8_t> bytes = {1, 2, 3};
    ASSERT_TRUE(core_encode_indexed_png(f.frame, &bytes));
    TempDir dir;
    dir.write("frame.png", bytes);
    TestPicture picture;
    std::string why;
    ASSERT_TRUE(read_png(dir.file("frame.png"), &picture, &why)) << why;
    expect_frame(picture, f, "in memory");

    const std::string path = dir.file("written.png");
    ASSERT_TRUE(core_write_indexed_png_file(f.frame, path.c_str()));
    ASSERT_TRUE(read_png(path, &picture, &why)) << why;
    expect_frame(picture, f, "in a file");
    // Binary, as a PNG holds line-end bytes that text mode may change on some platforms.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written, bytes) << "the file is the encoding, byte for byte";
}

// Frames and paths that cannot make a file, and what the writer says of each.
struct Unwritable {
    const char* name;
    PresentFrame frame;
    std::string path;
    std::string why;
};

std::vector<Unwritable> unwritable(const TestFrame& f, const TempDir& dir)
{
    // The first three spoil the frame alone, in a folder that exists; the last has a good frame
    // and a parent folder nobody made. Its reason comes from strerror because the wording differs
    // between platforms.
    return {
        {"no pixels", PresentFrame{nullptr, 5, 3, 2, f.colours, 0, 0, 0, 0}, dir.file("a.png"),
         "the frame is empty"},
        {"no width", PresentFrame{f.surface, 5, 0, 2, f.colours, 0, 0, 0, 0}, dir.file("b.png"),
         "the frame is empty"},
        {"no height", PresentFrame{f.surface, 5, 3, 0, f.colours, 0, 0, 0, 0}, dir.file("c.png"),
         "the frame is empty"},
        {"no such folder", f.frame, dir.file("gone/d.png"), std::strerror(ENOENT)},
    };
}

TEST(Picture, AFileThatCannotBeWrittenIsLeftOut)
{
    TestFrame f;
    TempDir dir;
    for (const Unwritable& c : unwritable(f, dir)) {
        // Keeps the expected complaint off the test's output; the next test checks its words.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(core_write_indexed_png_file(c.frame, c.path.c_str())) << c.name;
        // Ends the capture, which must happen before the next round starts another.
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.name;
    }
    // Also shows that the folder "gone" was not created on the way.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no temporary file left behind";
}

TEST(Picture, AFileThatCannotBeWrittenIsNamedWithWhy)
{
    TestFrame f;
    TempDir dir;
    for (const Unwritable& c : unwritable(f, dir)) {
        testing::internal::CaptureStderr();
        core_write_indexed_png_file(c.frame, c.path.c_str());
        // The whole output is compared, so a second message or a missing newline fails too.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "SkyRake: cannot write " + c.path + ": " + c.why + "\n")
            << c.name;
    }
}

TEST(Picture, AnEarlierFileIsReplacedWhole)
{
    TestFrame f;
    TempDir dir;
    // Far longer than the new picture, whose palette is 768 bytes and its pixels six before
    // compression, so writing over it without truncating would leave a tail.
    dir.write("old.png", std::string(100000, 'x'));
    const std::string path = dir.file("old.png");
    ASSERT_TRUE(core_write_indexed_png_file(f.frame, path.c_str()));
    TestPicture picture;
    std::string why;
    ASSERT_TRUE(read_png(path, &picture, &why)) << why;
    expect_frame(picture, f, "over an earlier file");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(core_encode_indexed_png(f.frame, &bytes));
    // Decoding alone might not notice a tail, since a reader can stop at the PNG's end chunk.
    EXPECT_EQ(std::filesystem::file_size(path), bytes.size()) << "nothing of the old file stays";
}

} // namespace
