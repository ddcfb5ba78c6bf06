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
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Where the compiler can build a routine for AVX2 alone and the machine says whether it has it
// (not on Windows, whose compilers here do not keep the stack aligned for AVX's spills).
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32)
#define SHARP_AVX2 1
#include <immintrin.h>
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

// The part of rect inside a dst_width x dst_height target, in rect coordinates: columns
// first_x to end_x, rows first_y to end_y. False when nothing of it shows (or there is nothing
// to show).
bool visible_part(int32_t src_width, int32_t src_height, int32_t dst_width, int32_t dst_height,
                  const StretchRect& rect, int32_t* first_x, int32_t* end_x, int32_t* first_y,
                  int32_t* end_y)
{
    if (src_width <= 0 || src_height <= 0 || rect.width <= 0 || rect.height <= 0)
        return false;
    *first_x = std::max<int32_t>(0, -rect.x);
    *end_x = std::min<int32_t>(rect.width, dst_width - rect.x);
    *first_y = std::max<int32_t>(0, -rect.y);
    *end_y = std::min<int32_t>(rect.height, dst_height - rect.y);
    return *first_x < *end_x && *first_y < *end_y;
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
    int32_t first_x, end_x, first_y, end_y;
    if (!visible_part(src_width, src_height, dst_width, dst_height, rect, &first_x, &end_x,
                      &first_y, &end_y))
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

#if defined(SHARP_AVX2)
// Asked before main, so the compiler's record of the machine is made first.
bool avx2_there()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
const bool has_avx2 = avx2_there();
#endif

// The mix of two pixels, weight in 256ths of the second; red and blue at once (their sums
// stay below 65536, so neither reaches the other's bits).
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t weight)
{
    const uint32_t keep = 256 - weight;
    const uint32_t rb = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
    const uint32_t g = (((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8) & 0x00FF00;
    return rb | g;
}

#if defined(SHARP_AVX2)
// mix_rows eight pixels at a time: first + (second - first) * weight / 256 in 16 bits, which
// is the same sum (see SharpEight). Gives the pixels it has written, a multiple of eight.
__attribute__((target("avx2"))) int32_t mix_rows_eights(uint32_t* out, const uint32_t* a,
                                                        const uint32_t* b, int32_t count,
                                                        uint32_t weight)
{
    int32_t x = 0;
    for (; x < count && (reinterpret_cast<uintptr_t>(out + x) & 31) != 0; ++x)
        out[x] = mix(a[x], b[x], weight);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i w = _mm256_set1_epi16(static_cast<int16_t>(weight));
    for (; x + 8 <= count; x += 8) {
        const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
        const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
        const __m256i la = _mm256_unpacklo_epi8(pa, zero), lb = _mm256_unpacklo_epi8(pb, zero);
        const __m256i ha = _mm256_unpackhi_epi8(pa, zero), hb = _mm256_unpackhi_epi8(pb, zero);
        const __m256i low = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_slli_epi16(la, 8), _mm256_mullo_epi16(_mm256_sub_epi16(lb, la), w)), 8);
        const __m256i high = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_slli_epi16(ha, 8), _mm256_mullo_epi16(_mm256_sub_epi16(hb, ha), w)), 8);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(low, high));
    }
    return x;
}
#endif

// A target row that lies between two rows of the enlarged view: their mix, written straight
// into the window (streamed, as copy_row), eight or four pixels at a time where the machine can.
void mix_rows(uint32_t* out, const uint32_t* a, const uint32_t* b, int32_t count, uint32_t weight)
{
    int32_t x = 0;
#if defined(SHARP_AVX2)
    if (has_avx2)
        x = mix_rows_eights(out, a, b, count, weight);
#endif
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

// The filter across, as a program made from the column taps: the runs of target pixels that
// show one source pixel unchanged, and the target pixels that mix two. A source row is then
// filtered with one load and a few stores a run, and one small mix a mixed pixel, instead of a
// test and a branch every target pixel.
struct SharpRun {
    int32_t x, count, source;                    // count target pixels from x show source
};
struct SharpMix {
    alignas(16) uint16_t weights[8];             // the first's 256ths, then the second's
    int32_t x, source;                           // target x mixes source and source + 1
};
std::vector<SharpRun> sharp_runs;
std::vector<SharpMix> sharp_mixes;

#if defined(SHARP_AVX2)
// Eight target pixels from x at once, from the eight source pixels from source: each lane's
// first pixel is source + lane[i], its second the one after; mixed per colour as
// first + (second - first) * weight / 256 in 16 bits (wrapping, the result always fits), which
// is mix's floor of (first * (256 - weight) + second * weight) / 256. The weights are in the
// order AVX2's unpacking gives the pixels (0, 1, 4, 5 and 2, 3, 6, 7), 0 for the fourth byte,
// and keep clears the fourth byte of a mixed pixel, as mix does.
struct SharpEight {
    alignas(32) int32_t lane[8];
    alignas(32) uint16_t low[16], high[16];
    alignas(32) uint32_t keep[8];
    int32_t x, source;
};
std::vector<SharpEight> sharp_eights;
#endif

// The program for target columns first_x to end_x of the taps.
void make_across(const int32_t* column_first, const uint16_t* column_weight, int32_t first_x,
                 int32_t end_x, [[maybe_unused]] int32_t src_width)
{
    sharp_runs.clear();
    sharp_mixes.clear();
    int32_t x = first_x;
#if defined(SHARP_AVX2)
    sharp_eights.clear();
    for (; has_avx2 && x + 8 <= end_x; x += 8) {
        // From the first eight that read other than the eight source pixels from their first
        // (or past the row's end), the pixels go one by one.
        const int32_t source = column_first[x];
        bool fits = source >= 0 && source + 8 <= src_width;
        for (int i = 0; i < 8 && fits; ++i) {
            const int32_t lane = column_first[x + i] - source;
            fits = lane >= 0 && lane + (column_weight[x + i] != 0 ? 1 : 0) <= 7;
        }
        if (!fits)
            break;
        SharpEight e{};
        e.x = x - first_x;
        e.source = source;
        for (int i = 0; i < 8; ++i) {
            const uint16_t w = column_weight[x + i];
            e.lane[i] = column_first[x + i] - source;
            uint16_t* to = (i & 2) == 0 ? e.low : e.high;
            const int at = (i & 4) * 2 + (i & 1) * 4;
            to[at] = to[at + 1] = to[at + 2] = w;
            e.keep[i] = w != 0 ? 0x00FFFFFFu : 0xFFFFFFFFu;
        }
        sharp_eights.push_back(e);
    }
#endif
    for (; x < end_x; ++x) {
        const int32_t source = column_first[x];
        const uint32_t w = column_weight[x];
        const int32_t at = x - first_x;
        if (w != 0) {
            // Blue, green and red of each; the fourth byte gets no weight, so that a mixed
            // pixel's is 0, as mix gives it.
            const auto keep = static_cast<uint16_t>(256 - w), take = static_cast<uint16_t>(w);
            sharp_mixes.push_back(SharpMix{{keep, keep, keep, 0, take, take, take, 0}, at, source});
        } else if (!sharp_runs.empty() && sharp_runs.back().source == source &&
                   sharp_runs.back().x + sharp_runs.back().count == at) {
            ++sharp_runs.back().count;
        } else {
            sharp_runs.push_back(SharpRun{at, 1, source});
        }
    }
}

#if defined(SHARP_AVX2)
// Sixteen colours of first pixels pa and of second pixels pb, mixed by their weights.
__attribute__((target("avx2"))) inline __m256i mix_half(__m256i pa, __m256i pb,
                                                         const uint16_t* weights)
{
    const __m256i w = _mm256_load_si256(reinterpret_cast<const __m256i*>(weights));
    const __m256i step = _mm256_mullo_epi16(_mm256_sub_epi16(pb, pa), w);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_slli_epi16(pa, 8), step), 8);
}

__attribute__((target("avx2"))) void filter_eights(const uint32_t* in, uint32_t* out)
{
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1);
    for (const SharpEight& e : sharp_eights) {
        const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + e.source));
        const __m256i lane = _mm256_load_si256(reinterpret_cast<const __m256i*>(e.lane));
        const __m256i a = _mm256_permutevar8x32_epi32(from, lane);
        // A pixel that mixes nothing takes any second: its weight is 0.
        const __m256i b = _mm256_permutevar8x32_epi32(from, _mm256_add_epi32(lane, one));
        const __m256i low = mix_half(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), e.low);
        const __m256i high = mix_half(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), e.high);
        const __m256i mixed = _mm256_and_si256(
            _mm256_packus_epi16(low, high),
            _mm256_load_si256(reinterpret_cast<const __m256i*>(e.keep)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + e.x), mixed);
    }
}
#endif

// Source row in filtered across into out, count pixels, by the program.
void filter_across(const uint32_t* in, uint32_t* out, [[maybe_unused]] int32_t count)
{
    for (const SharpRun& r : sharp_runs) {
        const uint32_t v = in[r.source];
        int32_t x = r.x;
        const int32_t end = r.x + r.count;
#if defined(__SSE2__)
        // Four at a time, the last four past the run's end where the row goes on: what they
        // cover belongs to the runs and mixes after it, which are written later.
        const __m128i four = _mm_set1_epi32(static_cast<int32_t>(v));
        for (; x < end && x + 4 <= count; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), four);
#endif
        for (; x < end; ++x)
            out[x] = v;
    }
    for (const SharpMix& m : sharp_mixes) {
#if defined(__SSE2__)
        // The two neighbours as eight 16-bit colours, each times its weight; the halves summed.
        const __m128i pair = _mm_unpacklo_epi8(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + m.source)), _mm_setzero_si128());
        const __m128i weighted =
            _mm_mullo_epi16(pair, _mm_load_si128(reinterpret_cast<const __m128i*>(m.weights)));
        const __m128i sum = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
        out[m.x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
        out[m.x] = mix(in[m.source], in[m.source + 1], m.weights[4]);
#endif
    }
#if defined(SHARP_AVX2)
    // The row's first pixels, eight at a time (the runs' stores past their ends lie after them).
    if (!sharp_eights.empty())
        filter_eights(in, out);
#endif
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
    int32_t first_x, end_x, first_y, end_y;
    if (!visible_part(src_width, src_height, dst_width, dst_height, rect, &first_x, &end_x,
                      &first_y, &end_y))
        return;
    const int32_t count = end_x - first_x;
    make_across(column_first, column_weight, first_x, end_x, src_width);
    // Two source rows filtered across (the rows a target row mixes). Each source row is
    // filtered once; most target rows are plain copies of one.
    uint32_t* across[2] = {scratch, scratch + rect.width};
    int32_t across_row[2] = {-1, -1};
    auto filtered = [&](int32_t row, int32_t keep) -> const uint32_t* {
        for (int i = 0; i < 2; ++i)
            if (across_row[i] == row)
                return across[i];
        const int slot = across_row[0] == keep ? 1 : 0;
        filter_across(src + static_cast<ptrdiff_t>(row) * src_stride, across[slot], count);
        across_row[slot] = row;
        return across[slot];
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
