// formats.cpp -- writers for the game's data files (SR.LEV, SR.BMP, PCX) and for PNG pictures
#include "tools/mkdata/formats.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

namespace {

// Level and sprite headers both go through here. The low byte goes first, so 300 (0x012C) is
// stored as 2C 01.
void put16(std::vector<uint8_t>& out, int value)
{
    // The limit is the signed range, so a sprite count or level side of 32768 throws instead of
    // being stored as a negative number.
    if (value < INT16_MIN || value > INT16_MAX)
        throw std::runtime_error("value does not fit a 16-bit field: " + std::to_string(value));
    const auto v = static_cast<uint16_t>(static_cast<int16_t>(value));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

} // namespace

std::vector<uint8_t> encode_level(const LevelData& level)
{
    // The header holds only the two sizes, so a different tile count would shift or cut short the
    // columns. A 256 x 30 level needs exactly 7680 tiles.
    if (level.tiles.size() != size_t(level.cols) * size_t(level.rows))
        throw std::runtime_error("level tiles do not match its size");
    std::vector<uint8_t> out;
    put16(out, level.cols);
    put16(out, level.rows);
    // No reordering is needed, because LevelData is already column-major like the file.
    out.insert(out.end(), level.tiles.begin(), level.tiles.end());
    return out;
}

std::vector<uint8_t> encode_sprites(const std::vector<Image>& sprites)
{
    std::vector<uint8_t> out;
    put16(out, static_cast<int>(sprites.size()));
    for (const Image& s : sprites) {
        // This caps the area, while put16 caps each side at 32767: a 40000 x 1 sprite passes here
        // but throws below.
        if (s.width <= 0 || s.height <= 0 || s.width * s.height > 65535)
            throw std::runtime_error("sprite size out of range");
        put16(out, s.width);
        put16(out, s.height);
        for (int y = s.height - 1; y >= 0; --y)      // bottom row first
            for (int x = 0; x < s.width; ++x)
                out.push_back(s.at(x, y));
    }
    return out;
}

std::vector<uint8_t> encode_pcx(const Image& image, const Palette& palette)
{
    if (image.width <= 0 || image.height <= 0 || image.width % 2 != 0 || image.width > 65535 ||
        image.height > 65535)
        throw std::runtime_error("PCX pictures need a positive, even width");
    // The PCX header is a fixed 128 bytes. Starting from zeros leaves every field not set below at
    // 0, and pixel data is appended right after it.
    std::vector<uint8_t> out(128, 0);
    out[0] = 10;                          // manufacturer: ZSoft
    out[1] = 5;                           // version 5: 256-colour palette at the end
    out[2] = 1;                           // run-length encoding
    out[3] = 8;                           // bits per pixel in a plane
    // Unlike put16, this overwrites bytes in place and masks without a range check. It relies on
    // the size test above to keep values within 65535.
    const auto set16 = [&out](size_t at, int v) {
        out[at] = static_cast<uint8_t>(v & 0xFF);
        out[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    set16(4, 0);                          // window: xmin, ymin, xmax, ymax
    set16(6, 0);
    // The window corners are inclusive, so a 320 x 200 picture stores 319 and 199.
    set16(8, image.width - 1);
    set16(10, image.height - 1);
    set16(12, 72);                        // resolution
    set16(14, 72);
    for (int i = 0; i < 16; ++i) {        // the 16-colour header palette: our first 16 entries
        out[16 + size_t(i) * 3] = palette.colours[i].r;
        out[17 + size_t(i) * 3] = palette.colours[i].g;
        out[18 + size_t(i) * 3] = palette.colours[i].b;
    }
    out[65] = 1;                          // one plane
    set16(66, image.width);               // bytes per plane row (even)
    set16(68, 1);                         // palette info: colour
    for (int y = 0; y < image.height; ++y) {
        int x = 0;
        // Runs stop at the row end, so each row can be decoded on its own.
        while (x < image.width) {
            const uint8_t v = image.at(x, y);
            int run = 1;
            // A count byte has its top two bits set and only six left for the length, hence 63. A
            // hundred equal pixels become runs of 63 and 37.
            while (x + run < image.width && run < 63 && image.at(x + run, y) == v)
                ++run;
            // A single pixel below 0xC0 is stored bare. From 0xC0 up it would read as a count, so
            // it gets a count of 1: pixel 200 becomes C1 C8, while three pixels of 5 become C3 05.
            if (run > 1 || v >= 0xC0)
                out.push_back(static_cast<uint8_t>(0xC0 | run));
            out.push_back(v);
            x += run;
        }
    }
    // Readers find the palette by this marker byte, 769 bytes before the end of the file, so
    // nothing may follow the 768 colour bytes.
    out.push_back(12);
    for (const Rgb& c : palette.colours) {
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
    return out;
}

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "skyrake-mkdata: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered data, so a full disk may show up only here. The file is closed even
    // after a short write.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        std::fprintf(stderr, "skyrake-mkdata: writing %s failed\n", path.c_str());
        return false;
    }
    return true;
}

bool write_png(const std::string& path, int width, int height, int channels,
               const std::vector<uint8_t>& bytes, const char* tool)
{
    // Checked before the file is opened, so a bad picture does not truncate an existing file.
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        bytes.size() != size_t(width) * size_t(height) * size_t(channels)) {
        std::fprintf(stderr, "%s: bad picture for %s\n", tool, path.c_str());
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in any png call below
    // also ends in this cleanup. The test order matters: the jump buffer exists only once png is
    // non-null.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::fprintf(stderr, "%s: PNG encoding of %s failed\n", tool, path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t row_bytes = size_t(width) * size_t(channels);
    for (int y = 0; y < height; ++y)
        png_write_row(png, bytes.data() + size_t(y) * row_bytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) {
        std::fprintf(stderr, "%s: writing %s failed\n", tool, path.c_str());
        return false;
    }
    return true;
}
