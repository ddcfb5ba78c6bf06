// sdl_stretch.cpp -- the view stretched over the window, nearest neighbour, each axis on its own
//
// Target column x shows source column x * src_width / width, and target row y shows source row
// y * src_height / height, so a view twice the size doubles every pixel and any other shape
// stretches it unevenly. A target row that shows the same source row as the one above it is a
// copy of that row, which makes most of the work at large sizes plain memory copies.
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void stretch_columns(int32_t* column_of, int32_t width, int32_t src_width)
{
    for (int32_t x = 0; x < width; ++x)
        column_of[x] = static_cast<int32_t>(static_cast<int64_t>(x) * src_width / width);
}

void stretch_pixels(const uint32_t* src, int32_t src_stride, int32_t src_width,
                    int32_t src_height, uint32_t* dst, int32_t dst_stride, int32_t dst_width,
                    int32_t dst_height, const StretchRect& rect, const int32_t* column_of)
{
    if (src_width <= 0 || src_height <= 0 || rect.width <= 0 || rect.height <= 0)
        return;
    // The part of rect inside the target, in rect coordinates.
    int32_t first_x = std::max<int32_t>(0, -rect.x);
    int32_t end_x = std::min<int32_t>(rect.width, dst_width - rect.x);
    int32_t first_y = std::max<int32_t>(0, -rect.y);
    int32_t end_y = std::min<int32_t>(rect.height, dst_height - rect.y);
    if (first_x >= end_x || first_y >= end_y)
        return;

    size_t row_bytes = static_cast<size_t>(end_x - first_x) * sizeof(uint32_t);
    int32_t previous_row = -1;
    const uint32_t* previous_out = nullptr;
    for (int32_t y = first_y; y < end_y; ++y) {
        int32_t row = static_cast<int32_t>(static_cast<int64_t>(y) * src_height / rect.height);
        uint32_t* out = dst + static_cast<ptrdiff_t>(rect.y + y) * dst_stride + (rect.x + first_x);
        if (row == previous_row) {
            std::memcpy(out, previous_out, row_bytes);
        } else {
            const uint32_t* in = src + static_cast<ptrdiff_t>(row) * src_stride;
            for (int32_t x = first_x; x < end_x; ++x)
                out[x - first_x] = in[column_of[x]];
            previous_row = row;
        }
        previous_out = out;
    }
}
