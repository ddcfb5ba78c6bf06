// hostile_files.cpp -- damaged and limit data files, built in code from the default data
#include "tests/system/hostile/hostile_files.h"

#include "platform/core/pcx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A file that opens but holds nothing gives empty bytes and true; only a failed open is reported,
// and then the bytes are left as they were. Binary mode matters because text mode on Windows would
// change byte pairs that look like line ends.
bool read_file(const std::string& path, Bytes* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "hostile files: cannot read %s\n", path.c_str());
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Appends the low byte first and drops everything above 16 bits. So -1 and 0xFFFF both become FF
// FF, which lets the cases below write counts that do not fit in a signed 16-bit field.
void put16(Bytes& b, int32_t v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Overwrites two bytes in place and never grows the vector, so b must already hold at + 2 bytes.
void set16(Bytes& b, size_t at, int32_t v)
{
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// The cast to int16_t gives the value its sign: FF FF reads as -1 and 00 80 as -32768. Both bytes
// must exist, since nothing is checked here.
int32_t get16(const Bytes& b, size_t at)
{
    return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

// A size past the end gives the whole file, so a cut that is too long makes an undamaged copy
// rather than a read out of bounds.
Bytes cut(const Bytes& b, size_t size)
{
    return Bytes(b.begin(), b.begin() + static_cast<ptrdiff_t>(std::min(size, b.size())));
}

// All five numbers are passed every time. A format that uses fewer ignores the rest, as printf
// allows. The result is held to 127 characters.
std::string text(const char* format, int a, int b = 0, int c = 0, int d = 0, int e = 0)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d, e);
    return buffer;
}

// --- SR.LEV ----------------------------------------------------------------------------------

// A level of cols x rows whose tiles come from the default level, its columns repeated and its
// last row stretched as needed.
Bytes level_of(const Bytes& base, int32_t cols, int32_t rows)
{
    // The file is two 16-bit counts and then one byte a tile, column after column, so column c,
    // row r lies at 4 + c * rows + r. With a base of 256 by 30, column 257, row 45 of the new
    // level takes column 257 % 256 = 1 and row 29, the byte at 4 + 30 + 29 = 63.
    const int32_t base_cols = get16(base, 0), base_rows = get16(base, 2);
    Bytes b;
    put16(b, cols);
    put16(b, rows);
    // Columns must be the outer loop, because the file stores each column whole before the next
    // one.
    for (int32_t c = 0; c < cols; ++c)
        for (int32_t r = 0; r < rows; ++r)
            b.push_back(base[4 + size_t(c % base_cols) * size_t(base_rows) +
                             size_t(std::min(r, base_rows - 1))]);
    return b;
}

// The messages are compared whole with the first line the game writes to standard error, after
// "SkyRake: ". If the game's wording or limits change, the texts and counts here must change with
// them.
void level_cases(const Bytes& base, std::vector<HostileFile>& out)
{
    const std::string header = "SR.LEV is cut short inside its header.";
    const std::string tiles = "SR.LEV is cut short inside its tiles.";
    auto fatal = [&](std::string name, Bytes bytes, std::string message) {
        out.push_back({std::move(name), "SR.LEV", std::move(bytes), Outcome::fatal,
                       std::move(message)});
    };
    auto loads = [&](std::string name, Bytes bytes) {
        out.push_back({std::move(name), "SR.LEV", std::move(bytes), Outcome::loads, ""});
    };
    // Changes the two counts and leaves the tiles alone. A count out of range must therefore be
    // refused for itself, before the number of tiles comes into it.
    auto with_header = [&](int32_t cols, int32_t rows) {
        Bytes b = base;
        set16(b, 0, cols);
        set16(b, 2, rows);
        return b;
    };
    const auto cols_text = [](int cols) {
        return text("SR.LEV has %d columns; a level needs 76 to 259.", cols);
    };
    const auto rows_text = [](int rows) {
        return text("SR.LEV has %d rows; a level needs 20 to 60.", rows);
    };

    // Truncations at every field.
    fatal("LevEmpty", {}, header);
    fatal("LevCutInColumnCount", cut(base, 1), header);
    fatal("LevCutBeforeRowCount", cut(base, 2), header);
    fatal("LevCutInRowCount", cut(base, 3), header);
    fatal("LevCutBeforeTiles", cut(base, 4), tiles);
    // Four header bytes and seven tiles: the header is whole, so the message must be the one about
    // tiles.
    fatal("LevCutInFirstColumn", cut(base, 4 + 7), tiles);
    fatal("LevCutInLastColumn", cut(base, base.size() - 1), tiles);
    // Counts out of range, and counts that need more than 16 bits.
    fatal("LevColumns75", with_header(75, 30), cols_text(75));
    fatal("LevColumns0", with_header(0, 30), cols_text(0));
    // This level has all the tiles its header promises, so the count, one above the limit, is the
    // only thing wrong with it.
    fatal("LevColumns260", level_of(base, 260, 30), cols_text(260));
    fatal("LevColumnsNegative", with_header(-2, 30), cols_text(-2));
    // 0xFFFF is stored as FF FF, which a signed 16-bit read takes as -1, so the message must say
    // -1 and not 65535. In the same way 0x8000 below comes back as -32768.
    fatal("LevColumns65535", with_header(0xFFFF, 30), cols_text(-1));
    fatal("LevColumns32768", with_header(0x8000, 30), cols_text(-32768));
    fatal("LevRows19", with_header(256, 19), rows_text(19));
    fatal("LevRows61", with_header(256, 61), rows_text(61));
    fatal("LevRowsNegative", with_header(256, -30), rows_text(-30));
    fatal("LevRows65535", with_header(256, 0xFFFF), rows_text(-1));
    // Lying counts: the header promises more tiles than the file holds.
    fatal("LevRowsLie60", with_header(256, 60), tiles);
    // 258 and 30 are both within the limits, so the range checks pass and the shortage shows only
    // in the tiles. 258 x 30 asks for 7740 of them; the case holds only while the default level
    // has fewer.
    fatal("LevColumnsLie258", with_header(258, 30), tiles);

    // The limits, which must load.
    loads("LevColumns76", level_of(base, 76, 30));
    loads("LevColumns77Odd", level_of(base, 77, 30));
    loads("LevColumns258", level_of(base, 258, 30));
    loads("LevColumns259Odd", level_of(base, 259, 30));
    loads("LevRows20", level_of(base, 256, 20));
    loads("LevRows60", level_of(base, 256, 60));
    // Both upper limits at once: 259 x 60 = 15540 tiles, a file of 15544 bytes.
    loads("LevLargest", level_of(base, 259, 60));
    // Bytes after the promised tiles must not matter: the counts say where the level ends, not the
    // file's length.
    Bytes trailing = base;
    trailing.insert(trailing.end(), 5000, 0xEE);
    loads("LevBytesAfterTheLastColumn", trailing);
}

// --- SR.BMP ----------------------------------------------------------------------------------

struct Sprite {
    int32_t width, height;
    Bytes pixels;
};

// Walks the file by its own count and sizes without checking them against its end, so it is only
// for a whole, undamaged sprite file. Each sprite is two 16-bit sizes and then width * height
// pixel bytes.
std::vector<Sprite> sprites_of(const Bytes& file)
{
    std::vector<Sprite> sprites;
    size_t at = 2;
    for (int32_t n = 0; n < get16(file, 0); ++n) {
        Sprite s{get16(file, at), get16(file, at + 2), {}};
        at += 4;
        size_t bytes = size_t(s.width) * size_t(s.height);
        s.pixels.assign(file.begin() + ptrdiff_t(at), file.begin() + ptrdiff_t(at + bytes));
        at += bytes;
        sprites.push_back(std::move(s));
    }
    return sprites;
}

// A sprite file with this count and these sprites (each written with its own width and height,
// which may lie about its pixels).
Bytes sprite_file(int32_t count, const std::vector<Sprite>& sprites)
{
    Bytes b;
    put16(b, count);
    for (const Sprite& s : sprites) {
        put16(b, s.width);
        put16(b, s.height);
        b.insert(b.end(), s.pixels.begin(), s.pixels.end());
    }
    return b;
}

// Where sprite n starts in a file of these sprites.
size_t sprite_offset(const std::vector<Sprite>& sprites, size_t n)
{
    // Starts after the 2-byte count and adds 4 bytes of sizes and the pixels really held for each
    // sprite before n. If sprite 0 holds 42 pixels, sprite 1 starts at 2 + 4 + 42 = 48.
    size_t at = 2;
    for (size_t i = 0; i < n; ++i)
        at += 4 + sprites[i].pixels.size();
    return at;
}

// Relies on a default file of 25 sprites, the lower limit: the unchanged file stands for that
// limit, a count of 26 must run out at sprite 25, and the file of 40 repeats the first 25. A
// default file with another count needs these cases changed.
void sprite_cases(const Bytes& base, std::vector<HostileFile>& out)
{
    const std::vector<Sprite> sprites = sprites_of(base);
    const int32_t count = static_cast<int32_t>(sprites.size());
    auto fatal = [&](std::string name, Bytes bytes, std::string message) {
        out.push_back({std::move(name), "SR.BMP", std::move(bytes), Outcome::fatal,
                       std::move(message)});
    };
    auto loads = [&](std::string name, Bytes bytes) {
        out.push_back({std::move(name), "SR.BMP", std::move(bytes), Outcome::loads, ""});
    };
    const auto short_in = [](int n) { return text("SR.BMP is cut short inside sprite %d.", n); };
    const auto holds = [](int n) {
        return text("SR.BMP holds %d sprites; the game needs 25 to 40.", n);
    };
    const auto bad_size = [](int n, int w, int h) {
        return text("SR.BMP: sprite %d has a bad size, %d x %d.", n, w, h);
    };
    // The first number is the count of the default file, because with_sprite keeps the count and
    // changes one sprite only.
    const auto report = [&](int n, int w, int h, int nbytes) {
        return text("nsprites=%d n=%d width=%d height=%d nbytes=%d", count, n, w, h, nbytes);
    };
    // Works on a copy of the list and writes the file anew, so the sprites after n stay whole and
    // simply move to new offsets.
    auto with_sprite = [&](size_t n, Sprite s) {
        std::vector<Sprite> all = sprites;
        all[n] = std::move(s);
        return sprite_file(count, all);
    };

    // Truncations at every field.
    fatal("BmpEmpty", {}, "SR.BMP is cut short inside its count.");
    fatal("BmpCutInCount", cut(base, 1), "SR.BMP is cut short inside its count.");
    fatal("BmpCutBeforeFirstWidth", cut(base, 2), short_in(0));
    fatal("BmpCutInFirstWidth", cut(base, 3), short_in(0));
    fatal("BmpCutInFirstHeight", cut(base, 5), short_in(0));
    fatal("BmpCutBeforeFirstPixels", cut(base, 6), short_in(0));
    // Cuts after the sprite's 4 bytes of sizes and nine of its pixels, so sprite 12 must have more
    // than nine for the cut to fall inside it.
    fatal("BmpCutInPixelsOfSprite12", cut(base, sprite_offset(sprites, 12) + 4 + 9), short_in(12));
    // The cut falls exactly between two sprites. Everything before it is well formed, and the
    // fault must be laid to sprite 20, which has not one byte.
    fatal("BmpCutBeforeSprite20", cut(base, sprite_offset(sprites, 20)), short_in(20));
    fatal("BmpLastByteMissing", cut(base, base.size() - 1), short_in(count - 1));
    // Counts out of range, and a count that lies.
    fatal("BmpCount24", sprite_file(24, {sprites.begin(), sprites.begin() + 24}), holds(24));
    fatal("BmpCount41", sprite_file(41, sprites), holds(41));
    fatal("BmpCount0", sprite_file(0, {}), holds(0));
    fatal("BmpCountNegative", sprite_file(-1, sprites), holds(-1));
    // Makes the same bytes as the case above, since -1 and 0xFFFF have the same low 16 bits.
    fatal("BmpCount65535", sprite_file(0xFFFF, sprites), holds(-1));
    fatal("BmpCountLies26", sprite_file(26, sprites), short_in(count));
    // Sizes: 0 makes the original's report; sizes past 16 bits or below 0 are refused.
    const Sprite& s3 = sprites[3];
    fatal("BmpWidth0", with_sprite(3, {0, s3.height, {}}), report(3, 0, s3.height, 0));
    fatal("BmpHeight0", with_sprite(3, {s3.width, 0, {}}), report(3, s3.width, 0, 0));
    // 256 x 256 = 65536, whose low 16 bits are 0, so this size is expected to end in the report
    // for an empty sprite, with nbytes=0, and not in the bad size message.
    fatal("BmpSize256x256WrapsTo0", with_sprite(5, {256, 256, {}}), report(5, 256, 256, 0));
    // 256 x 257 = 65792, past the 65535 that 16 bits hold. All the pixels are supplied, so the
    // refusal must come from the size and not from a short file.
    fatal("BmpSize256x257Overflows16Bits", with_sprite(5, {256, 257, Bytes(256 * 257, 7)}),
          bad_size(5, 256, 257));
    fatal("BmpSize32767x3Overflows16Bits", with_sprite(5, {32767, 3, {}}), bad_size(5, 32767, 3));
    fatal("BmpWidthNegative", with_sprite(4, {-14, 3, Bytes(42, 7)}), bad_size(4, -14, 3));
    // -14 x -3 = 42 is a plausible number of pixels, and 42 are there. Only a check of each side's
    // sign, not of the product alone, refuses this one.
    fatal("BmpBothNegative", with_sprite(4, {-14, -3, Bytes(42, 7)}), bad_size(4, -14, -3));
    // A width that lies: the last sprite asks for more pixels than the file has.
    const Sprite& last = sprites.back();
    // One more column asks for height more pixels than are left. It has to be the last sprite: an
    // earlier one would take its extra pixels from the sprite after it.
    fatal("BmpLastWidthLies", with_sprite(size_t(count - 1), {last.width + 1, last.height,
                                                              last.pixels}),
          short_in(count - 1));

    // The limits, which must load.
    loads("Bmp25Sprites", base);
    // Fills up to the upper limit by going round the first 25 again: sprite 25 is a copy of sprite
    // 0, and sprite 39 of sprite 14.
    std::vector<Sprite> forty = sprites;
    while (forty.size() < 40)
        forty.push_back(sprites[forty.size() % 25]);
    loads("Bmp40Sprites", sprite_file(40, forty));
    // 255 x 257 = 65535, the largest number of pixels that still fits in 16 bits.
    loads("Bmp65535ByteSprite", with_sprite(13, {255, 257, Bytes(255 * 257, 9)}));
    loads("Bmp1PixelSprite", with_sprite(13, {1, 1, Bytes(1, 9)}));
    Bytes trailing = base;
    trailing.insert(trailing.end(), 3000, 0xEE);
    loads("BmpBytesAfterTheLastSprite", trailing);
}

// --- SR.PCX and SR1.PCX ------------------------------------------------------------------------

void picture_cases(const std::string& file, const std::string& prefix, const Bytes& base,
                   std::vector<HostileFile>& out)
{
    // The same cases are made for both picture files, and the names serve as test names, so the
    // prefix is what keeps them distinct.
    auto add = [&](const char* name, Bytes bytes, Outcome outcome) {
        out.push_back({prefix + name, file, std::move(bytes), outcome, ""});
    };
    auto add_without_palette = [&](const char* name, Bytes bytes, Outcome outcome) {
        out.push_back({prefix + name, file, std::move(bytes), outcome, "", true});
    };
    PcxPicture good;
    // The cases are built from the decoded picture, so without one none are added for this file
    // and the table is shorter by all of them.
    if (!decode_pcx(base, &good)) {
        std::fprintf(stderr, "hostile files: the default %s does not decode\n", file.c_str());
        return;
    }
    // 769 is the marker byte and 256 colours of 3 bytes, the block encode_pcx puts at the end.
    const size_t data_end = base.size() - 769;    // where the palette block starts
    auto palette_block = [&] { return Bytes(base.begin() + ptrdiff_t(data_end), base.end()); };
    auto data_cut_to = [&](size_t end) {           // picture data cut, the palette kept
        Bytes b(base.begin(), base.begin() + ptrdiff_t(end));
        Bytes block = palette_block();
        b.insert(b.end(), block.begin(), block.end());
        return b;
    };
    // Of the 16-bit header fields changed below, 4 and 6 are the first column and row, 8 and 10
    // the last column and row, and 66 the bytes per line.
    auto header_set = [&](size_t at, int32_t v) {
        Bytes b = base;
        set16(b, at, v);
        return b;
    };
    auto byte_set = [&](size_t at, uint8_t v) {
        Bytes b = base;
        b[at] = v;
        return b;
    };

    // Truncations: in the header, in the data, in the palette block.
    add("Empty", {}, Outcome::dropped);
    add("CutInHeader", cut(base, 64), Outcome::dropped);
    add("HeaderOnly", cut(base, 128), Outcome::dropped);
    add("CutInData", data_cut_to(128 + (data_end - 128) / 2), Outcome::partial);
    add("CutNearDataStart", data_cut_to(128 + (data_end - 128) / 8), Outcome::partial);
    // No 256-colour block where it belongs, the file's last 769 bytes: the data runs to the
    // file's end, the pixels show and the colours stay as they were.
    add_without_palette("NoPaletteBlock", cut(base, data_end), Outcome::same);
    // With one byte gone, the last 769 bytes begin one byte before the marker, so the block is not
    // found where it belongs even though nearly all of it is there.
    add_without_palette("CutInPalette", cut(base, base.size() - 1), Outcome::same);
    add_without_palette("PaletteMarkerWrong", byte_set(data_end, 0), Outcome::same);
    add_without_palette("ByteAfterPalette", [&] {
        Bytes b = base;
        b.push_back(0);            // the marker's place moves one byte on
        return b;
    }(), Outcome::same);
    add_without_palette("NoPaletteBlockCutInData", cut(base, 128 + (data_end - 128) / 2),
                        Outcome::partial);
    // Header fields that are not ours, or that lie.
    add("Manufacturer11", byte_set(0, 11), Outcome::dropped);
    add("Version4", byte_set(1, 4), Outcome::dropped);
    add("NotRunLength", byte_set(2, 0), Outcome::dropped);
    add("FourBitsAPixel", byte_set(3, 4), Outcome::dropped);
    add("ThreePlanes", byte_set(65, 3), Outcome::dropped);
    // Width is last - first + 1, so a first column one past the last gives 0. The next case does
    // the same to the height.
    add("EndsBeforeItStartsX", header_set(4, get16(base, 8) + 1), Outcome::dropped);
    add("EndsBeforeItStartsY", header_set(6, get16(base, 10) + 1), Outcome::dropped);
    add("BytesPerLineBelowWidth", header_set(66, good.width - 1), Outcome::dropped);
    add("BytesPerLine0", header_set(66, 0), Outcome::dropped);
    // Both corners move by the same amount, so the size stays as it was: (100 + width - 1) - 100 +
    // 1 = width. The place named in the header must not shift what is shown.
    add("PlacedAt100x50", [&] {
        Bytes b = header_set(4, 100);
        set16(b, 6, 50);
        set16(b, 8, 100 + good.width - 1);
        set16(b, 10, 50 + good.height - 1);
        return b;
    }(), Outcome::same);
    // The header asks for 100 rows the data does not have. Every row of the default picture still
    // decodes, so it must look the same.
    add("TallerThanItsData", header_set(10, get16(base, 10) + 100), Outcome::same);
    add("ShorterThanItsData", header_set(10, get16(base, 10) - 100), Outcome::partial);
    // Each line now takes 7 bytes more than were written for it, so every row starts 7 bytes
    // further into its neighbour than the one before. The pixels are a skewed mix, and the case
    // asks only that the game goes on.
    add("WidthLies", [&] {
        Bytes b = header_set(8, get16(base, 8) + 7);
        set16(b, 66, good.bytes_per_line + 7);
        return b;
    }(), Outcome::survives);
    add("Size65535x65535", [&] {
        Bytes b = header_set(4, 0);
        set16(b, 6, 0);
        set16(b, 8, 0xFFFF);
        set16(b, 10, 0xFFFF);
        set16(b, 66, 0xFFFF);
        return b;
    }(), Outcome::survives);
    // Runs: one with its value byte missing at the end of the data, runs that go on past the
    // end of a line, and a run past the last line.
    add("RunValueMissing", [&] {
        Bytes b(base.begin(), base.begin() + ptrdiff_t(128 + (data_end - 128) / 3));
        // 0xC5 announces a run of 5, but the next byte is already the palette block's marker. That
        // byte is not picture data and must not be taken as the run's value.
        b.push_back(0xC5);
        Bytes block = palette_block();
        b.insert(b.end(), block.begin(), block.end());
        return b;
    }(), Outcome::partial);
    add("RunsCrossLines", encode_pcx(good, true), Outcome::same);
    add("RunPastTheData", [&] {
        Bytes b(base.begin(), base.begin() + ptrdiff_t(data_end));
        b.push_back(0xFF);        // 63 more pixels of colour 0x33 than the picture has
        b.push_back(0x33);
        Bytes block = palette_block();
        b.insert(b.end(), block.begin(), block.end());
        return b;
    }(), Outcome::same);
    // One colour throughout makes every run the full 63 pixels, except perhaps the last, whatever
    // the line length. The picture is no longer the default one, so its look is not compared.
    add("RunsOf63AcrossEveryLine", [&] {
        PcxPicture flat = good;
        std::fill(flat.pixels.begin(), flat.pixels.end(), uint8_t{0});
        return encode_pcx(flat, true);
    }(), Outcome::survives);
    // The limit that must load: an odd number of bytes per line (a picture one pixel wider).
    add("OddBytesPerLine", [&] {
        PcxPicture wide = good;
        wide.width = good.width + 1;
        // Setting the lowest bit makes the number odd and never less than the width: 353 stays
        // 353, while 354 becomes 355 with one byte of padding.
        wide.bytes_per_line = wide.width | 1;
        wide.pixels.clear();
        for (int32_t y = 0; y < good.height; ++y) {
            wide.pixels.insert(wide.pixels.end(), good.pixels.begin() + ptrdiff_t(y) * good.width,
                               good.pixels.begin() + ptrdiff_t(y + 1) * good.width);
            // The added column is colour 0. Without it each row would be one pixel short of the
            // new width, and later rows would slide.
            wide.pixels.push_back(0);
        }
        return encode_pcx(wide);
    }(), Outcome::same);
}

} // namespace

// Stops at the first file that cannot be opened, so one message is printed and the files after it
// are not read.
bool read_default_data(const std::string& dir, DefaultData* data)
{
    return read_file(dir + "/SR.LEV", &data->level) && read_file(dir + "/SR.BMP", &data->sprites) &&
           read_file(dir + "/SR.PCX", &data->sheet) && read_file(dir + "/SR1.PCX", &data->opening);
}

// Needs all four files present and whole, since the builders read counts and sizes from them
// unchecked. The test's table() returns no cases when one is empty.
std::vector<HostileFile> hostile_files(const DefaultData& data)
{
    std::vector<HostileFile> out;
    level_cases(data.level, out);
    sprite_cases(data.sprites, out);
    picture_cases("SR.PCX", "Sheet", data.sheet, out);
    picture_cases("SR1.PCX", "Opening", data.opening, out);
    return out;
}

// Lays out a 128-byte header, the run-length data and the palette block. The picture's pixels must
// hold width * height bytes, as they are read without a check.
Bytes encode_pcx(const PcxPicture& picture, bool runs_cross_lines)
{
    Bytes b(128, 0);
    // These four bytes, the maker, version, run-length and bits-per-pixel marks, are the ones
    // picture_cases spoils one at a time to have a picture dropped.
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    // The header holds the last column and row, not the size: a width of 320 is written as 319.
    // The first column and row stay 0 from the fill.
    set16(b, 8, picture.width - 1);
    set16(b, 10, picture.height - 1);
    set16(b, 12, 72);
    set16(b, 14, 72);
    b[65] = 1;
    set16(b, 66, picture.bytes_per_line);
    set16(b, 68, 1);

    // The bytes of every line, padded to bytes_per_line, one after the other.
    Bytes stream;
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.bytes_per_line; ++x)
            stream.push_back(x < picture.width ? picture.pixels[size_t(y) * size_t(picture.width) +
                                                                size_t(x)]
                                               : 0);
    }
    const size_t line = size_t(picture.bytes_per_line);
    size_t i = 0;
    while (i < stream.size()) {
        // Normally a run stops at the end of the line that holds i: with 320 bytes a line and i =
        // 330, the limit is (1 + 1) * 320 = 640. When runs may cross lines, only the end of the
        // picture stops them.
        size_t limit = runs_cross_lines ? stream.size() : (i / line + 1) * line;
        size_t run = 1;
        // 63 is the most a run can count, since the top two bits of the count byte mark it as one
        // and six are left.
        while (i + run < limit && run < 63 && stream[i + run] == stream[i])
            ++run;
        // A single byte of 0xC0 or more would be read as a count, so it is written as a run of
        // one: 0xC5 becomes C1 C5. A single 0x07 stays one byte, and five of them become C5 07.
        if (run > 1 || stream[i] >= 0xC0)
            b.push_back(static_cast<uint8_t>(0xC0 | run));
        b.push_back(stream[i]);
        i += run;
    }
    // The marker and the 768 colour bytes must be the last 769 bytes of the file, because the
    // block is looked for by its distance from the end.
    b.push_back(12);
    b.insert(b.end(), picture.palette, picture.palette + 768);
    return b;
}

// Inspects first to learn the size, then decodes into a buffer of just that size. On false the
// picture may already be partly filled in, so use it only when this returns true.
bool decode_pcx(const Bytes& file, PcxPicture* picture)
{
    PcxInfo info;
    if (pcx_inspect(file.data(), file.size(), &info) != PcxStatus::ok || !info.has_palette)
        return false;
    picture->width = info.width;
    picture->height = info.height;
    picture->bytes_per_line = info.bytes_per_line;
    // The target below keeps a pointer into this vector, so it must have its full size before that
    // and not be resized until decoding is done.
    picture->pixels.assign(size_t(info.width) * size_t(info.height), 0);
    PcxTarget target{picture->pixels.data(), info.width, info.width, info.height, 0, 0};
    // Data that runs short counts as failure too, so a caller never gets a picture with missing
    // lines as a good one.
    if (pcx_decode(file.data(), file.size(), &target, &info) != PcxStatus::ok)
        return false;
    std::memcpy(picture->palette, info.palette, 768);
    return true;
}
