// pcx.cpp -- decoding 8-bit PCX pictures from bytes into an area (see pcx.h for damaged files)
#include "platform/core/pcx.h"

#include <cstring>

namespace {

constexpr size_t HEADER_SIZE = 128;
constexpr size_t PALETTE_BLOCK = 769;     // the marker byte 12 and 256 RGB triples
constexpr uint8_t PALETTE_MARKER = 12;

int32_t word_at(const uint8_t* p)
{
    return static_cast<int32_t>(p[0]) | (static_cast<int32_t>(p[1]) << 8);
}

} // namespace

PcxStatus pcx_inspect(const uint8_t* data, size_t size, PcxInfo* info)
{
    PcxInfo scratch;
    PcxInfo& out = info != nullptr ? *info : scratch;
    std::memset(&out, 0, sizeof out);
    if (data == nullptr || size < HEADER_SIZE)
        return PcxStatus::bad_header;
    // Manufacturer 10, version 5, run-length encoding, 8 bits a pixel, one plane.
    if (data[0] != 10 || data[1] != 5 || data[2] != 1 || data[3] != 8 || data[65] != 1)
        return PcxStatus::bad_header;
    int32_t xmin = word_at(data + 4), ymin = word_at(data + 6);
    int32_t xmax = word_at(data + 8), ymax = word_at(data + 10);
    int32_t bytes_per_line = word_at(data + 66);
    if (xmax < xmin || ymax < ymin)
        return PcxStatus::bad_header;
    out.width = xmax - xmin + 1;
    out.height = ymax - ymin + 1;
    out.bytes_per_line = bytes_per_line;
    if (bytes_per_line < out.width)
        return PcxStatus::bad_header;
    // A file without the block is still a picture: its data then runs to the end.
    out.has_palette =
        size >= HEADER_SIZE + PALETTE_BLOCK && data[size - PALETTE_BLOCK] == PALETTE_MARKER;
    if (out.has_palette)
        std::memcpy(out.palette, data + size - PALETTE_BLOCK + 1, 768);
    return PcxStatus::ok;
}

PcxStatus pcx_decode(const uint8_t* data, size_t size, const PcxTarget* target, PcxInfo* info)
{
    PcxInfo scratch;
    PcxInfo& out = info != nullptr ? *info : scratch;
    PcxStatus status = pcx_inspect(data, size, &out);
    if (status != PcxStatus::ok)
        return status;

    const uint8_t* p = data + HEADER_SIZE;
    const uint8_t* end = data + size - (out.has_palette ? PALETTE_BLOCK : 0);
    const int32_t width = out.width, height = out.height, line = out.bytes_per_line;

    // The part of the picture that lands inside the area, in picture columns and lines.
    int32_t col_from = 0, col_to = 0, line_from = 0, line_to = 0;   // half-open
    if (target != nullptr && target->pixels != nullptr && target->width > 0 && target->height > 0) {
        col_from = target->left < 0 ? -target->left : 0;
        line_from = target->top < 0 ? -target->top : 0;
        int64_t room_x = static_cast<int64_t>(target->width) - target->left;
        int64_t room_y = static_cast<int64_t>(target->height) - target->top;
        col_to = static_cast<int32_t>(room_x < width ? (room_x < 0 ? 0 : room_x) : width);
        line_to = static_cast<int32_t>(room_y < height ? (room_y < 0 ? 0 : room_y) : height);
    }

    int32_t x = 0, y = 0;            // the next byte's place: column within the line, line
    uint8_t* row = nullptr;          // the area row of line y, or null when it is not shown
    auto start_line = [&] {
        row = nullptr;
        if (y >= line_from && y < line_to)
            row = target->pixels + static_cast<int64_t>(target->top + y) * target->stride;
    };
    start_line();

    while (y < height) {
        if (p >= end)
            break;
        uint8_t value = *p++;
        int32_t count = 1;
        if ((value & 0xC0) == 0xC0) {
            count = value & 0x3F;
            if (p >= end)
                break;                                  // the run's value byte is missing
            value = *p++;
        }
        while (count > 0 && y < height) {
            // As much of the run as fits in this line.
            int32_t span = line - x < count ? line - x : count;
            if (row != nullptr) {
                int32_t a = x > col_from ? x : col_from;
                int32_t b = x + span < col_to ? x + span : col_to;
                if (a < b)
                    std::memset(row + target->left + a, value, static_cast<size_t>(b - a));
            }
            x += span;
            count -= span;
            if (x == line) {
                x = 0;
                ++y;
                out.lines_done = y;
                start_line();
            }
        }
    }
    return y == height ? PcxStatus::ok : PcxStatus::short_data;
}
