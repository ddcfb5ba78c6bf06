// pcx_test.cpp -- the PCX decoder on pictures written by ImageMagick and netpbm, and on damage
#include "tests/common/platform_support.h"

#include "platform/core/pcx.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A version-5 8-bit picture built in code: a header, the given data, the palette block.
struct Picture {
    // Starts as all zeros, so a header byte that neither the constructor nor a test sets is 0 in
    // the file.
    uint8_t header[128] = {};
    std::vector<uint8_t> data;
    // A test clears this before it calls bytes() to get a file that stops after its picture data.
    bool palette = true;

    // bytes_per_line is stored as given and not worked out from the width, so a case can ask for
    // pad bytes or for a line too short for its pixels.
    Picture(int width, int height, int bytes_per_line, std::vector<uint8_t> bytes)
        : data(std::move(bytes))
    {
        header[0] = 10;
        header[1] = 5;
        header[2] = 1;
        header[3] = 8;
        set_word(4, 3);                              // the window need not start at 0
        set_word(6, 7);
        // The header holds the last column itself, not the one after it: width 3 from column 3
        // gives 3 + 3 - 1 = 5, and the decoder gets the width back as 5 - 3 + 1. Even width 65000
        // ends at 65002, which still fits the 16-bit field.
        set_word(8, 3 + width - 1);
        set_word(10, 7 + height - 1);
        header[65] = 1;
        set_word(66, bytes_per_line);
    }
    // Stores the low 16 bits of value, low byte first, as PCX header words are laid out. Tests
    // also call it after construction to damage a field, so it must overwrite whatever was there.
    void set_word(int at, int value)
    {
        header[at] = static_cast<uint8_t>(value & 0xFF);
        header[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    }
    // Puts the file together afresh on each call, so changes made to header, data or palette
    // beforehand all show in the result. A header of 128 bytes comes first, then the data, then
    // the optional block of 1 + 256 * 3 = 769 bytes.
    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> out(header, header + 128);
        out.insert(out.end(), data.begin(), data.end());
        if (palette) {
            // The marker that tells the palette block from picture data. It has to be the 769th
            // byte from the file's end to be recognised.
            out.push_back(12);
            for (int i = 0; i < 256; ++i) {
                // Colour i is (i, 255 - i, i / 2), so colour 200 is 200, 55, 100. The three parts
                // differ for most indices, so swapped channels or a shifted block would show.
                out.push_back(static_cast<uint8_t>(i));
                out.push_back(static_cast<uint8_t>(255 - i));
                out.push_back(static_cast<uint8_t>(i / 2));
            }
        }
        return out;
    }
};

// An area prefilled with 0xFF, so untouched pixels show.
struct Area {
    int width, height;
    std::vector<uint8_t> pixels;
    // The cast comes before the multiplication, so the product is worked out as size_t and not as
    // int.
    Area(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0xFF) {}
    // The target points into pixels and owns nothing, so the Area must outlive it. Rows are packed
    // with no gap between them, as rows() expects. left and top place the picture's corner and may
    // be negative or beyond the area.
    PcxTarget at(int left, int top) { return PcxTarget{pixels.data(), width, width, height, left, top}; }
    // Rows top to bottom: '#' untouched, else the value as a hex digit.
    std::string rows() const
    {
        std::string out;
        for (int y = 0; y < height; ++y) {
            if (y > 0)
                out += '/';
            for (int x = 0; x < width; ++x) {
                uint8_t v = pixels[y * width + x];
                // Only the low four bits are shown, so 0x1b would read as b; the pictures built in
                // code keep their drawn values below 16. A decoded 0xFF would look the same as an
                // untouched pixel.
                out += v == 0xFF ? '#' : "0123456789abcdef"[v & 15];
            }
        }
        return out;
    }
};

// ---------------------------------------------------------------------------------------------
// Real pictures

TEST(PcxReal, PicturesFromImageMagickAndNetpbmShowTheirSourceColours)
{
    const char* names[] = {"odd7x5", "runs130x4", "many23x11"};
    const char* writers[] = {"_magick.pcx", "_netpbm.pcx"};
    for (const char* name : names) {
        Ppm ppm = read_ppm(fixture_path(std::string(name) + ".ppm"));
        // With a width of 0 the pixel loop below would compare nothing and the test would pass.
        ASSERT_GT(ppm.width, 0) << name;
        for (const char* writer : writers) {
            std::string file = std::string(name) + writer;
            SCOPED_TRACE(file);
            std::vector<uint8_t> bytes = read_bytes(fixture_path(file));
            ASSERT_FALSE(bytes.empty());
            Area area(ppm.width, ppm.height);
            PcxTarget target = area.at(0, 0);
            PcxInfo info;
            ASSERT_EQ(pcx_decode(bytes.data(), bytes.size(), &target, &info), PcxStatus::ok);
            EXPECT_EQ(info.width, ppm.width);
            EXPECT_EQ(info.height, ppm.height);
            EXPECT_EQ(info.lines_done, ppm.height);
            for (int i = 0; i < ppm.width * ppm.height; ++i) {
                // Compares colours and not indices, because two writers may number the same
                // colours differently. The palette holds three bytes a colour, so index 5 starts
                // at byte 15.
                const uint8_t* c = info.palette + 3 * area.pixels[i];
                uint32_t rgb = static_cast<uint32_t>(c[0] << 16 | c[1] << 8 | c[2]);
                ASSERT_EQ(rgb, ppm.rgb[i]) << "pixel " << i % ppm.width << "," << i / ppm.width;
            }
        }
    }
}

TEST(PcxReal, OddBytesPerLineLoads)
{
    // PCX writers usually pad a line to an even length. Here the header says 7, and the odd value
    // has to be accepted and reported unchanged.
    std::vector<uint8_t> bytes = read_bytes(fixture_path("odd7x5_netpbm.pcx"));
    PcxInfo info;
    ASSERT_EQ(pcx_inspect(bytes.data(), bytes.size(), &info), PcxStatus::ok);
    EXPECT_EQ(info.bytes_per_line, 7);
}

// ---------------------------------------------------------------------------------------------
// Pictures built in code, damaged or odd

TEST(PcxDecode, PlacesCutsAndRunsAsDocumented)
{
    // 0xC0 | n is a run of n copies of the next byte; other bytes are themselves.
    struct Case {
        const char* what;
        int width, height, bytes_per_line;
        std::vector<uint8_t> data;
        int area_w, area_h, left, top;
        PcxStatus status;
        const char* rows;
    };
    // The run cases can be traced by hand. 0xC6, 5 is six fives: four fill the first line of 4 and
    // two begin the next, before 1 and 2 finish it. With left -1 and top -2, the first column and
    // the first two lines fall away, so only 8 and 9 remain, in the top row. In the absurd size,
    // two runs of 63 give 126 pixels, not even one line of 65535, and the area shows the first
    // four.
    const Case cases[] = {
        {"a plain picture", 3, 2, 3, {1, 2, 3, 0xC3, 4}, 3, 2, 0, 0, PcxStatus::ok, "123/444"},
        {"an odd line's pad byte is dropped", 3, 2, 4, {1, 2, 3, 9, 4, 5, 6, 9},
         3, 2, 0, 0, PcxStatus::ok, "123/456"},
        {"a run past a line's end carries on into the next", 4, 2, 4, {0xC6, 5, 1, 2},
         4, 2, 0, 0, PcxStatus::ok, "5555/5512"},
        {"a run past the last line is dropped", 2, 2, 2, {0xC4, 7, 0xC5, 8}, 3, 3, 0, 0,
         PcxStatus::ok, "77#/77#/###"},
        {"a run of none is passed over", 2, 1, 2, {0xC0, 5, 1, 2}, 2, 1, 0, 0, PcxStatus::ok, "12"},
        {"data ending early keeps what was decoded", 3, 3, 3, {1, 2, 3, 4}, 3, 3, 0, 0,
         PcxStatus::short_data, "123/4##/###"},
        {"a run without its value byte ends the data", 3, 2, 3, {1, 2, 3, 0xC2}, 3, 2, 0, 0,
         PcxStatus::short_data, "123/###"},
        {"no data at all", 2, 2, 2, {}, 2, 2, 0, 0, PcxStatus::short_data, "##/##"},
        {"cut at the right and bottom edge", 3, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 4, 3, 2, 1,
         PcxStatus::ok, "####/##12/##45"},
        {"cut at the left and top edge", 3, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 3, -1, -2,
         PcxStatus::ok, "89#/###/###"},
        {"wholly outside the area", 2, 1, 2, {1, 2}, 2, 2, 5, 0, PcxStatus::ok, "##/##"},
        {"an absurd size with little data", 65000, 65000, 65535, {0xFF, 3, 0xFF, 3}, 4, 2, 0, 0,
         PcxStatus::short_data, "3333/####"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture picture(c.width, c.height, c.bytes_per_line, c.data);
        std::vector<uint8_t> bytes = picture.bytes();
        Area area(c.area_w, c.area_h);
        PcxTarget target = area.at(c.left, c.top);
        PcxInfo info;
        EXPECT_EQ(pcx_decode(bytes.data(), bytes.size(), &target, &info), c.status);
        EXPECT_EQ(area.rows(), c.rows);
        // The size comes from the header, so it is reported even when the data ends early or
        // nothing falls inside the area.
        EXPECT_EQ(info.width, c.width);
        // The palette comes whole from the block at the end.
        EXPECT_TRUE(info.has_palette);
        EXPECT_EQ(info.palette[3 * 200], 200);
        EXPECT_EQ(info.palette[3 * 200 + 1], 55);
    }
}

TEST(PcxDecode, ForeignOrBrokenHeadersWriteNothing)
{
    // Undamaged, this picture has a valid header and exactly the data for its 3 x 2 pixels, so a
    // bad_header below comes from the one thing its case changes.
    auto good = [] { return Picture(3, 2, 3, {1, 2, 3, 4, 5, 6}); };
    struct Case {
        const char* what;
        // A lambda without captures converts to this plain function pointer. It gets the finished
        // Picture, so it can change header bytes and the palette flag alike.
        void (*damage)(Picture&);
    };
    // Most cases change a single header field. "ends before it starts" puts the last column at 1
    // while the first is 3, which makes the width 1 - 3 + 1 = -1. Bytes per line of 2 could not
    // hold the 3 pixels of a line.
    const Case cases[] = {
        {"not made by ZSoft", [](Picture& p) { p.header[0] = 11; }},
        {"version 3", [](Picture& p) { p.header[1] = 3; }},
        {"not run-length encoded", [](Picture& p) { p.header[2] = 0; }},
        {"4 bits a pixel", [](Picture& p) { p.header[3] = 4; }},
        {"three planes", [](Picture& p) { p.header[65] = 3; }},
        {"ends before it starts", [](Picture& p) { p.set_word(8, 1); }},
        {"bytes per line below the width", [](Picture& p) { p.set_word(66, 2); }},
        {"bytes per line 0", [](Picture& p) { p.set_word(66, 0); }},
        {"a bad header and no palette block",
         [](Picture& p) { p.header[1] = 3; p.palette = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new picture for each case, so that one case's damage does not carry over to the next.
        Picture picture = good();
        c.damage(picture);
        std::vector<uint8_t> bytes = picture.bytes();
        Area area(3, 2);
        PcxTarget target = area.at(0, 0);
        PcxInfo info;
        EXPECT_EQ(pcx_decode(bytes.data(), bytes.size(), &target, &info), PcxStatus::bad_header);
        EXPECT_EQ(area.rows(), "###/###");
        // All cases but the last still end in a proper palette block, yet no palette is reported:
        // a bad header rules out the whole file.
        EXPECT_FALSE(info.has_palette);
    }
}

TEST(PcxDecode, WithoutThePaletteBlockThePixelsShowAndNoPaletteIsGiven)
{
    // The data then runs to the file's end: whatever stands where the block would be is read
    // as picture data.
    struct Case {
        const char* what;
        int width, height;
        std::vector<uint8_t> data;
        int marker;              // the byte 769 from the end; -1: no block written at all
        int extra;               // bytes of 0 after the block
        PcxStatus status;
        const char* rows;
    };
    // The long case makes a file of 128 + 900 bytes, so there is a byte 769 from the end, but it
    // is a 7 from the data and not the marker 12. The other files without a block are shorter than
    // 769 bytes and have no such place at all.
    const Case cases[] = {
        {"no block: a short file", 3, 2, {1, 2, 3, 0xC3, 4}, -1, 0, PcxStatus::ok, "123/444"},
        {"no block: data as long as a block would be", 3, 2,
         [] { std::vector<uint8_t> d = {1, 2, 3, 4, 5, 6}; d.resize(900, 7); return d; }(), -1, 0,
         PcxStatus::ok, "123/456"},
        {"no block, and the data ends early", 3, 2, {1, 2, 3, 4}, -1, 0, PcxStatus::short_data,
         "123/4##"},
        {"no block, and the last run has no value byte", 3, 2, {1, 2, 0xC3}, -1, 0,
         PcxStatus::short_data, "12#/###"},
        {"no block, and no data at all", 3, 2, {}, -1, 0, PcxStatus::short_data, "###/###"},
        // The block's marker and colours become picture data: 11, colour 0's red 0, then its
        // green 0xFF, a run of 63 of its blue 0, which ends the picture.
        {"marker 11: the block is data", 3, 2, {1, 2, 3}, 11, 0, PcxStatus::ok, "123/b00"},
        {"marker 0 after a whole picture", 3, 2, {1, 2, 3, 4, 5, 6}, 0, 0, PcxStatus::ok,
         "123/456"},
        {"marker 13 after a whole picture", 3, 2, {1, 2, 3, 4, 5, 6}, 13, 0, PcxStatus::ok,
         "123/456"},
        {"one byte after the block moves the marker's place", 3, 2, {1, 2, 3, 4, 5, 6}, 12, 1,
         PcxStatus::ok, "123/456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture picture(c.width, c.height, c.width, c.data);
        // The same test guards the marker write below. Without a block, a file of 133 bytes minus
        // 769 would wrap to a huge index.
        picture.palette = c.marker >= 0;
        std::vector<uint8_t> bytes = picture.bytes();
        if (c.marker >= 0)
            bytes[bytes.size() - 769] = static_cast<uint8_t>(c.marker);
        // Must follow the marker write, which counts from the end. With one byte added, the 12
        // stands 770 from the end, and the place looked at holds colour 0's red, which is 0.
        bytes.insert(bytes.end(), static_cast<size_t>(c.extra), 0);
        Area area(c.width, c.height);
        PcxTarget target = area.at(0, 0);
        PcxInfo info;
        EXPECT_EQ(pcx_decode(bytes.data(), bytes.size(), &target, &info), c.status);
        EXPECT_EQ(area.rows(), c.rows);
        EXPECT_EQ(info.width, c.width);
        EXPECT_FALSE(info.has_palette);
        EXPECT_EQ(std::vector<uint8_t>(info.palette, info.palette + 768), std::vector<uint8_t>(768, 0))
            << "a file without the block gave colours";

        PcxInfo inspected;
        // Inspecting gives ok even in the cases where decoding reports short_data: it does not
        // judge whether the picture data is complete.
        EXPECT_EQ(pcx_inspect(bytes.data(), bytes.size(), &inspected), PcxStatus::ok);
        EXPECT_FALSE(inspected.has_palette);
    }
}

TEST(PcxDecode, EveryTruncationOfARealFileStaysInBounds)
{
    // Cut a real file at every length: a cut header writes nothing; any other cut loses the
    // palette block and shows the lines its data still holds, exactly as the whole file does,
    // and nothing past them. Nothing outside the area is written (the sanitizer build checks
    // the reads).
    std::vector<uint8_t> whole = read_bytes(fixture_path("runs130x4_magick.pcx"));
    // A header and a palette block take 128 + 769 = 897 bytes, so a file longer than 900 has room
    // for picture data between them.
    ASSERT_GT(whole.size(), 900u);
    Area full(130, 4);
    PcxTarget full_target = full.at(0, 0);
    // The info pointer may be null when the caller wants only the pixels.
    ASSERT_EQ(pcx_decode(whole.data(), whole.size(), &full_target, nullptr), PcxStatus::ok);
    const std::string full_rows = full.rows();
    for (size_t n = 0; n < whole.size(); ++n) {
        // Each cut gets a vector of its own, so a read past n leaves its storage, where a
        // sanitizer can see it, instead of landing in the rest of the file.
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(n));
        Area area(130, 4);
        PcxTarget target = area.at(0, 0);
        PcxInfo info;
        PcxStatus status = pcx_decode(cut.data(), cut.size(), &target, &info);
        const std::string rows = area.rows();
        if (n < 128) {
            ASSERT_EQ(status, PcxStatus::bad_header) << n;
            ASSERT_EQ(rows.find_first_not_of("#/"), std::string::npos) << n;
            continue;
        }
        ASSERT_TRUE(status == PcxStatus::ok || status == PcxStatus::short_data) << n;
        // ok has to mean that all four lines are complete, and short_data that at least one is
        // not. Cuts inside the palette block therefore still give ok.
        ASSERT_EQ(status == PcxStatus::ok, info.lines_done == 4) << n;
        // Each line 130 pixels and a '/': the decoded lines as in the whole picture, then at
        // most one line begun, then nothing.
        const size_t done = static_cast<size_t>(info.lines_done) * 131;
        // With all four lines done, done is 524 while the string has 4 * 130 + 3 = 523 characters;
        // substr stops at the end, so both sides are then the whole picture.
        ASSERT_EQ(rows.substr(0, done), full_rows.substr(0, done)) << n;
        if (info.lines_done + 1 < 4) {
            ASSERT_EQ(rows.find_first_not_of("#/", done + 131), std::string::npos) << n;
        }
    }
    // No data is treated as a cut header, and the missing target and info must not be touched on
    // the way out.
    EXPECT_EQ(pcx_decode(nullptr, 0, nullptr, nullptr), PcxStatus::bad_header);
}

} // namespace
