// picture.h -- one reader of the PNG files the tests look at (snapshots, screenshots, icons)
//
// Every picture is read whole: its header as the file states it, its palette when it has one,
// its palette indices when it is an 8-bit indexed picture, and every pixel as red, green, blue
// and alpha whatever its kind. The PCX reader of the program tests (run_support.h) fills the
// same record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TestPicture {
    int width = 0, height = 0;
    int colour_type = -1;                  // PNG_COLOR_TYPE_* of the file's header
    int bit_depth = 0;
    int palette_entries = 0;               // entries of its palette; 0 without one
    std::vector<uint8_t> palette;          // 768 bytes: red, green, blue of each index
    std::vector<uint8_t> indices;          // 8-bit indexed pictures only; rows top to bottom
    std::vector<uint8_t> rgba;             // 4 bytes a pixel, rows top to bottom

    // An 8-bit picture of palette indices.
    bool indexed() const { return !indices.empty(); }
    // 8 bits each of red, green, blue and alpha in the file itself.
    bool rgba_file() const { return colour_type == 6 && bit_depth == 8; }
    uint8_t at(int x, int y) const { return indices[size_t(y) * size_t(width) + size_t(x)]; }
    // The pixel's colour as 0xRRGGBB, and its alpha.
    uint32_t rgb(int x, int y) const
    {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    uint8_t alpha(int x, int y) const { return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3]; }
};

// Reads the PNG at path into *picture; false (with a reason in *why when given) when the file
// cannot be opened or is no PNG that libpng reads to its end.
bool read_png(const std::string& path, TestPicture* picture, std::string* why = nullptr);
