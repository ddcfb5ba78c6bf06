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


// ---------------------------------------------------------------------------------------------
// The sharp scaling

namespace {

// The mix of two pixels, weight in 256ths of the second; red and blue at once (their sums
// stay below 65536, so neither reaches the other's bits).
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t weight)
{
    const uint32_t keep = 256 - weight;
    const uint32_t rb = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
    const uint32_t g = (((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8) & 0x00FF00;
    return rb | g;
}

// A target row that lies between two rows of the enlarged view: their mix, written straight
// into the window (streamed, as copy_row), four pixels at a time where the machine can.
void mix_rows(uint32_t* out, const uint32_t* a, const uint32_t* b, int32_t count, uint32_t weight)
{
    int32_t x = 0;
#if defined(__SSE2__)
    for (; x < count && (reinterpret_cast<uintptr_t>(out + x) & 15) != 0; ++x)
        out[x] = mix(a[x], b[x], weight);
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(256 - weight));
    const __m128i take = _mm_set1_epi16(static_cast<int16_t>(weight));
    for (; x + 4 <= count; x += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        // Each colour as 16 bits: the sums stay below 65536, as in mix.
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), keep),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), take)), 8);
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), keep),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), take)), 8);
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < count; ++x)
        out[x] = mix(a[x], b[x], weight);
}

} // namespace

int32_t sharp_factor(const StretchRect& rect, int32_t src_width, int32_t src_height)
{
    if (src_width <= 0 || src_height <= 0)
        return 1;
    return std::max<int32_t>(1, std::min(rect.width / src_width, rect.height / src_height));
}

void sharp_taps(int32_t* first, uint16_t* weight, int32_t size, int32_t src_size,
                int32_t factor)
{
    const int64_t enlarged = int64_t{src_size} * factor;
    const int64_t den = 2 * int64_t{size};
    for (int32_t x = 0; x < size; ++x) {
        // Target pixel x's centre in the enlarged picture, less half a pixel: num / den.
        const int64_t num = (2 * int64_t{x} + 1) * enlarged - size;
        int64_t p = num >= 0 ? num / den : -((-num + den - 1) / den);
        int64_t w = ((num - p * den) * 256 + den / 2) / den;
        if (p < 0) {
            p = 0;
            w = 0;
        } else if (p >= enlarged - 1) {
            p = enlarged - 1;
            w = 0;
        }
        const int64_t source = p / factor;
        // Within one block both neighbours are the same source pixel.
        if ((p + 1) / factor == source)
            w = 0;
        first[x] = static_cast<int32_t>(source);
        weight[x] = static_cast<uint16_t>(w);
    }
}

void sharp_pixels(const uint32_t* src, int32_t src_stride, int32_t src_width, int32_t src_height,
                  uint32_t* dst, int32_t dst_stride, int32_t dst_width, int32_t dst_height,
                  const StretchRect& rect, const int32_t* column_first,
                  const uint16_t* column_weight, const int32_t* row_first,
                  const uint16_t* row_weight, uint32_t* scratch)
{
    if (src_width <= 0 || src_height <= 0 || rect.width <= 0 || rect.height <= 0)
        return;
    int32_t first_x = std::max<int32_t>(0, -rect.x);
    int32_t end_x = std::min<int32_t>(rect.width, dst_width - rect.x);
    int32_t first_y = std::max<int32_t>(0, -rect.y);
    int32_t end_y = std::min<int32_t>(rect.height, dst_height - rect.y);
    if (first_x >= end_x || first_y >= end_y)
        return;
    const int32_t count = end_x - first_x;
    // Two source rows filtered across (the rows a target row mixes). Each source row is
    // filtered once; most target rows are plain copies of one.
    uint32_t* across[2] = {scratch, scratch + rect.width};
    int32_t across_row[2] = {-1, -1};
    auto filtered = [&](int32_t row, int32_t keep) -> const uint32_t* {
        for (int i = 0; i < 2; ++i)
            if (across_row[i] == row)
                return across[i];
        const int slot = across_row[0] == keep ? 1 : 0;
        const uint32_t* in = src + static_cast<ptrdiff_t>(row) * src_stride;
        uint32_t* out = across[slot];
        for (int32_t x = first_x; x < end_x; ++x) {
            const int32_t c = column_first[x];
            const uint32_t w = column_weight[x];
            out[x - first_x] = w == 0 ? in[c] : mix(in[c], in[c + 1], w);
        }
        across_row[slot] = row;
        return out;
    };
    for (int32_t y = first_y; y < end_y; ++y) {
        const int32_t row = row_first[y];
        const uint32_t w = row_weight[y];
        const uint32_t* shown = filtered(row, -1);
        uint32_t* out = dst + static_cast<ptrdiff_t>(rect.y + y) * dst_stride + (rect.x + first_x);
        if (w != 0)
            mix_rows(out, shown, filtered(row + 1, row), count, w);
        else
            copy_row(out, shown, count);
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
    if (mode == ScaleMode::aspect || mode == ScaleMode::sharp)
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
        return ScaleMode::sharp;
    case ScaleMode::sharp:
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
    case ScaleMode::sharp:
        return "Scaling: sharp (whole multiples, smoothed to 4:3)";
    case ScaleMode::stretch:
        break;
    }
    return "Scaling: stretch (the whole window)";
}
