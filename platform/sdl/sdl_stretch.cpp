// sdl_stretch.cpp -- the view stretched over the window, nearest neighbour, as each scaling puts it
//
// Target column x shows source column x * src_width / width, and target row y shows source row
// y * src_height / height, so a view twice the size doubles every pixel and any other shape
// stretches it unevenly. A source row is stretched once and copied to every target row that
// shows it, which makes most of the work at large sizes plain memory copies.
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Copies a row of pixels into the window. The display server reads them next, not we: where
// the machine has them, stores that bypass the cache save reading each line in before it is
// overwritten (at 1600 x 1000 that is about a fifth of the present's time).
void copy_row(uint32_t* out, const uint32_t* in, int32_t count)
{
#if defined(__SSE2__)
    int32_t x = 0;
    for (; x < count && (reinterpret_cast<uintptr_t>(out + x) & 15) != 0; ++x)
        out[x] = in[x];
    for (; x + 4 <= count; x += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)));
    for (; x < count; ++x)
        out[x] = in[x];
#else
    std::memcpy(out, in, static_cast<size_t>(count) * sizeof(uint32_t));
#endif
}

} // namespace

void stretch_columns(int32_t* column_of, int32_t width, int32_t src_width)
{
    for (int32_t x = 0; x < width; ++x)
        column_of[x] = static_cast<int32_t>(static_cast<int64_t>(x) * src_width / width);
}

void stretch_pixels(const uint32_t* src, int32_t src_stride, int32_t src_width,
                    int32_t src_height, uint32_t* dst, int32_t dst_stride, int32_t dst_width,
                    int32_t dst_height, const StretchRect& rect, const int32_t* column_of,
                    uint32_t* scratch_row)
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

    // Each source row is stretched once into scratch_row, which stays in the cache, and copied
    // from there to every target row that shows it.
    int32_t row_pixels = end_x - first_x;
    int32_t stretched_row = -1;
    for (int32_t y = first_y; y < end_y; ++y) {
        int32_t row = static_cast<int32_t>(static_cast<int64_t>(y) * src_height / rect.height);
        if (row != stretched_row) {
            const uint32_t* in = src + static_cast<ptrdiff_t>(row) * src_stride;
            for (int32_t x = first_x; x < end_x; ++x)
                scratch_row[x - first_x] = in[column_of[x]];
            stretched_row = row;
        }
        uint32_t* out = dst + static_cast<ptrdiff_t>(rect.y + y) * dst_stride + (rect.x + first_x);
        copy_row(out, scratch_row, row_pixels);
    }
#if defined(__SSE2__)
    _mm_sfence();                        // the streamed stores are done before anyone reads
#endif
}


namespace {

// The largest rectangle of shape shape_w : shape_h inside area, centred, at least 1 x 1.
StretchRect fit_shape(const StretchRect& area, int64_t shape_w, int64_t shape_h)
{
    int64_t width = area.width, height = area.height;
    if (width * shape_h > height * shape_w)
        width = height * shape_w / shape_h;         // a wide area: bars left and right
    else
        height = width * shape_h / shape_w;         // a tall one: bars above and below
    width = std::max<int64_t>(width, 1);
    height = std::max<int64_t>(height, 1);
    return StretchRect{static_cast<int32_t>(area.x + (area.width - width) / 2),
                       static_cast<int32_t>(area.y + (area.height - height) / 2),
                       static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

} // namespace

StretchRect view_rect(ScaleMode mode, const StretchRect& area, int32_t view_width,
                      int32_t view_height)
{
    if (mode == ScaleMode::stretch || area.width <= 0 || area.height <= 0 || view_width <= 0 ||
        view_height <= 0)
        return area;
    if (mode == ScaleMode::aspect)
        // The view was made for a 4:3 screen: 320 x 200 pixels shown taller than wide.
        return fit_shape(area, 4, 3);
    int32_t factor = std::min(area.width / view_width, area.height / view_height);
    if (factor < 1)
        return fit_shape(area, view_width, view_height);
    int32_t width = view_width * factor, height = view_height * factor;
    return StretchRect{area.x + (area.width - width) / 2, area.y + (area.height - height) / 2,
                       width, height};
}

void clear_outside(uint32_t* pixels, int32_t stride, int32_t width, int32_t height,
                   const StretchRect& rect)
{
    // The rectangle's part inside the target; the rest of the target is cleared.
    int32_t left = std::clamp<int32_t>(rect.x, 0, width);
    int32_t right = std::clamp<int32_t>(rect.x + std::max(rect.width, 0), left, width);
    int32_t top = std::clamp<int32_t>(rect.y, 0, height);
    int32_t bottom = std::clamp<int32_t>(rect.y + std::max(rect.height, 0), top, height);
    if (left == right)
        top = bottom = 0;                // nothing of it is inside: every row is cleared whole
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
        if (y < top || y >= bottom) {
            std::memset(row, 0, static_cast<size_t>(width) * sizeof(uint32_t));
            continue;
        }
        std::memset(row, 0, static_cast<size_t>(left) * sizeof(uint32_t));
        std::memset(row + right, 0, static_cast<size_t>(width - right) * sizeof(uint32_t));
    }
}

// ---------------------------------------------------------------------------------------------
// Scaling modes

ScaleMode next_scale_mode(ScaleMode mode)
{
    switch (mode) {
    case ScaleMode::stretch:
        return ScaleMode::aspect;
    case ScaleMode::aspect:
        return ScaleMode::integer;
    case ScaleMode::integer:
        break;
    }
    return ScaleMode::stretch;
}

const char* scale_mode_note(ScaleMode mode)
{
    switch (mode) {
    case ScaleMode::aspect:
        return "Scaling: aspect (4:3, black bars)";
    case ScaleMode::integer:
        return "Scaling: integer (whole multiples, black bars)";
    case ScaleMode::stretch:
        break;
    }
    return "Scaling: stretch (the whole window)";
}
