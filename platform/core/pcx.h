// pcx.h -- our decoder for 8-bit, one-plane, version-5 PCX pictures and their 256-colour block
//
// A pure unit: it reads a byte buffer and writes into a caller's 8-bit area, nothing else. It
// never allocates, never reads outside the buffer and never writes outside the area, whatever
// the bytes say. What a damaged file shows:
//   - a header that is not ours (not a version-5 run-length 8-bit one-plane picture, a size
//     that ends before it starts, bytes per line below the width or 0): nothing is written;
//   - a file without the 256-colour block (shorter than header and block, or whose byte 769
//     from the end is not the marker 12): the pixels are decoded all the same, from data that
//     then runs to the file's end, and the file gives no palette (has_palette is false);
//   - picture data that ends early (or a run whose value byte is missing): every pixel decoded
//     up to there is written and the rest of the area is untouched; the palette is the
//     block's if there is one;
//   - a run that goes past the end of a line carries on into the next line (as most readers
//     do); one that goes past the last line has its excess dropped.
#pragma once

#include <cstddef>
#include <cstdint>

enum class PcxStatus {
    ok,            // every line decoded
    short_data,    // the data ended early: the lines decoded so far (and part of the next) written
    bad_header,    // not a picture we read: nothing written
};

// Where the picture goes: an 8-bit area of width x height bytes, stride bytes a row, and the
// area position (left, top) of the picture's top-left pixel. Pixels that fall outside the area
// on any side are dropped.
struct PcxTarget {
    uint8_t* pixels;
    int32_t stride;
    int32_t width, height;
    int32_t left, top;
};

// What the file says about itself. With has_palette, palette holds the block's 256 RGB
// triples; without it (and for a bad header) palette is all 0.
struct PcxInfo {
    int32_t width, height;         // of the picture, from its header
    int32_t bytes_per_line;
    int32_t lines_done;            // complete lines decoded
    bool has_palette;              // the file ends in the 256-colour block
    uint8_t palette[768];
};

// Reads the header and palette only; writes nothing but info. Returns ok or bad_header.
PcxStatus pcx_inspect(const uint8_t* data, size_t size, PcxInfo* info);

// Decodes the picture into target (may be null, to decode without writing) and fills info
// (may be null).
PcxStatus pcx_decode(const uint8_t* data, size_t size, const PcxTarget* target, PcxInfo* info);
