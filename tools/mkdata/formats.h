// formats.h -- writers for the game's data files (SR.LEV, SR.BMP, PCX) and for PNG pictures
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// --- types ------------------------------------------------------------------------------------
struct Rgb {
    uint8_t r, g, b;
};

// 256 colours: entry n is the colour of palette index n.
struct Palette {
    Rgb colours[256];
};

// An 8-bit picture of palette indices, rows top to bottom, each row left to right.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Image() = default;
    Image(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    uint8_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    void put(int x, int y, uint8_t v) { if (inside(x, y)) at(x, y) = v; }
};

// A level: cols x rows tile numbers, column-major (column c, row r at c * rows + r).
struct LevelData {
    int cols = 0;
    int rows = 0;
    std::vector<uint8_t> tiles;
    uint8_t tile(int c, int r) const { return tiles[size_t(c) * size_t(rows) + size_t(r)]; }
};

// --- routines ---------------------------------------------------------------------------------
// SR.LEV: column count, row count (16-bit little-endian), then the tiles column by column.
std::vector<uint8_t> encode_level(const LevelData& level);
// SR.BMP: a count, then per sprite its width, height and pixels with the bottom row first. The
// images are given top row first, as everywhere in this tool.
std::vector<uint8_t> encode_sprites(const std::vector<Image>& sprites);
// An 8-bit, one-plane, run-length encoded version-5 PCX with the 256-colour block at its end.
// The width must be even (PCX rows are padded to an even byte count; we never pad).
std::vector<uint8_t> encode_pcx(const Image& image, const Palette& palette);

// Writes bytes to a file; false (and a message on standard error) when that fails.
bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Writes an RGB (channels 3) or RGBA (channels 4) picture, rows top to bottom, as a PNG; false
// and a message on standard error, starting with the tool's name, on failure.
bool write_png(const std::string& path, int width, int height, int channels,
               const std::vector<uint8_t>& bytes, const char* tool);
