// kit.cpp -- the graphics kit in software: palettes, 8-bit surfaces, drawing, pictures, present
//
// Surfaces are byte arrays of palette indices, row 0 at the top. Every operation keeps its reads
// and writes inside the surfaces it touches, even where the game promises never to go outside
// (the transfer is unclipped in the game's eyes; here it is cut to both surfaces). A surface
// takes its colours from a palette when kit_surface_colours binds it; a present reads that
// palette's entries at the moment of the present, so a change shows from the next present on.
#include "platform/platform.h"

#include "files/files.h"
#include "platform/backend.h"
#include "platform/core/core.h"
#include "platform/core/pcx.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int MAX_SURFACES = 16;
constexpr int MAX_PALETTES = 16;
constexpr int32_t MAX_SIDE = 8192;
constexpr int64_t MAX_AREA = 32 * 1024 * 1024;            // bytes of one surface
constexpr HPALETTE PALETTE_BASE = 0x2000;
constexpr size_t MAX_PICTURE_FILE = size_t{64} << 20;

struct Surface {
    std::unique_ptr<uint8_t[]> pixels;                     // null when the slot is free
    int16_t width = 0, height = 0;
    HPALETTE colours = 0;                                  // 0: the system's static colours
    int16_t clip_minx = 0, clip_maxx = -1, clip_miny = 0, clip_maxy = -1;
};

struct Palette {
    bool used = false;
    PALETTEENTRY entries[256] = {};
};

// The 20 static colours of the standard system palette: entries 0 to 9 and 246 to 255.
constexpr uint8_t STATIC_LOW[10][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},
    {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
};
constexpr uint8_t STATIC_HIGH[10][3] = {
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255},
};

Surface surfaces[MAX_SURFACES];
Palette palettes[MAX_PALETTES];
PALETTEENTRY system_colours[256];
bool system_colours_made = false;

int current = -1;                  // index of the current surface, -1 for none
int16_t pos_x = 0, pos_y = 0;      // the current position
uint8_t colour = 0;
HPALETTE realized = 0;             // selected into the kit's device context
HPALETTE before_first = 0;         // what the context held before our first selection
bool selected_once = false;
HDC kit_dc = 0;

// The system palette: the static colours, black between them.
const PALETTEENTRY* system_palette()
{
    if (!system_colours_made) {
        for (int i = 0; i < 256; ++i)
            system_colours[i] = PALETTEENTRY{0, 0, 0, 0};
        for (int i = 0; i < 10; ++i) {
            system_colours[i] = PALETTEENTRY{STATIC_LOW[i][0], STATIC_LOW[i][1], STATIC_LOW[i][2], 0};
            system_colours[246 + i] =
                PALETTEENTRY{STATIC_HIGH[i][0], STATIC_HIGH[i][1], STATIC_HIGH[i][2], 0};
        }
        system_colours_made = true;
    }
    return system_colours;
}

Palette* palette_of(HPALETTE handle)
{
    int i = static_cast<int>(handle) - PALETTE_BASE;
    if (i < 0 || i >= MAX_PALETTES || !palettes[i].used)
        return nullptr;
    return &palettes[i];
}

Surface* surface_of(int16_t handle)
{
    if (handle < 0 || handle >= MAX_SURFACES || !surfaces[handle].pixels)
        return nullptr;
    return &surfaces[handle];
}

Surface* current_surface()
{
    return current >= 0 ? &surfaces[current] : nullptr;
}

// A rectangle, edges included, cut to the surface; nothing is left when x0 > x1 or y0 > y1.
struct Cut {
    int32_t x0, y0, x1, y1;
};

Cut cut_to_surface(const Surface& s, int16_t minx, int16_t maxx, int16_t miny, int16_t maxy)
{
    return {minx < 0 ? 0 : minx, miny < 0 ? 0 : miny, maxx >= s.width ? s.width - 1 : maxx,
            maxy >= s.height ? s.height - 1 : maxy};
}

const PALETTEENTRY* colours_of(const Surface& s)
{
    const Palette* p = palette_of(s.colours);
    return p != nullptr ? p->entries : system_palette();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Palettes and the device context

HPALETTE kit_default_palette()
{
    for (int i = 0; i < MAX_PALETTES; ++i) {
        if (palettes[i].used)
            continue;
        Palette& p = palettes[i];
        p.used = true;
        std::memcpy(p.entries, system_palette(), sizeof p.entries);
        for (int e = 10; e <= 245; ++e)
            p.entries[e] = PALETTEENTRY{0, 0, 0, PC_RESERVED};
        return static_cast<HPALETTE>(PALETTE_BASE + i);
    }
    return 0;
}

void kit_realize_palette(HPALETTE handle)
{
    // No palette yet (the first focus comes before set-up makes one): nothing to select.
    if (palette_of(handle) == nullptr)
        return;
    if (!selected_once) {
        before_first = realized;
        selected_once = true;
    }
    realized = handle;
}

void kit_set_dc(HDC dc)
{
    kit_dc = dc;
}

PALETTEENTRY* kit_palette_entries(HPALETTE handle)
{
    Palette* p = palette_of(handle);
    return p != nullptr ? p->entries : nullptr;
}

bool kit_palette_delete(uint16_t handle)
{
    Palette* p = palette_of(handle);
    if (p == nullptr)
        return false;
    p->used = false;
    if (realized == handle)
        realized = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Surfaces

void kit_surface_init()
{
}

int16_t kit_surface_alloc(int16_t width, int16_t height)
{
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE ||
        static_cast<int64_t>(width) * height > MAX_AREA)
        return -1;
    for (int i = 0; i < MAX_SURFACES; ++i) {
        Surface& s = surfaces[i];
        if (s.pixels)
            continue;
        size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
        s.pixels.reset(new (std::nothrow) uint8_t[bytes]());
        if (!s.pixels)
            return -2;
        s.width = width;
        s.height = height;
        s.colours = 0;
        s.clip_minx = 0;
        s.clip_maxx = static_cast<int16_t>(width - 1);
        s.clip_miny = 0;
        s.clip_maxy = static_cast<int16_t>(height - 1);
        return static_cast<int16_t>(i);
    }
    return -3;
}

void kit_surface_open(int16_t handle)
{
    current = surface_of(handle) != nullptr ? handle : -1;
}

void kit_surface_colours()
{
    if (Surface* s = current_surface())
        s->colours = realized;
}

void kit_surface_close()
{
    current = -1;
}

int16_t kit_surface_free(int16_t handle)
{
    Surface* s = surface_of(handle);
    if (s == nullptr || handle == current)
        return -1;
    *s = Surface{};
    return 0;
}

void kit_surface_finish()
{
    realized = before_first;
    selected_once = false;
}

uint8_t* kit_surface_pixels(int16_t handle)
{
    Surface* s = surface_of(handle);
    return s != nullptr ? s->pixels.get() : nullptr;
}

int16_t kit_surface_width(int16_t handle)
{
    Surface* s = surface_of(handle);
    return s != nullptr ? s->width : 0;
}

int16_t kit_surface_height(int16_t handle)
{
    Surface* s = surface_of(handle);
    return s != nullptr ? s->height : 0;
}

// ---------------------------------------------------------------------------------------------
// Drawing on the current surface

void kit_move(int16_t x, int16_t y)
{
    pos_x = x;
    pos_y = y;
}

void kit_set_colour(int16_t index)
{
    colour = static_cast<uint8_t>(index);
}

void kit_set_clip(int16_t minx, int16_t maxx, int16_t miny, int16_t maxy)
{
    Surface* s = current_surface();
    if (s == nullptr)
        return;
    const Cut cut = cut_to_surface(*s, minx, maxx, miny, maxy);
    s->clip_minx = static_cast<int16_t>(cut.x0);
    s->clip_miny = static_cast<int16_t>(cut.y0);
    s->clip_maxx = static_cast<int16_t>(cut.x1);
    s->clip_maxy = static_cast<int16_t>(cut.y1);
}

namespace {

// One row of a transfer between rows that do not overlap: 32 bytes a step, then the rest.
inline void copy_block_row(uint8_t* to, const uint8_t* from, size_t n)
{
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        std::memcpy(to + i, from + i, 32);
    if (i + 16 <= n) {
        std::memcpy(to + i, from + i, 16);
        i += 16;
    }
    for (; i < n; ++i)
        to[i] = from[i];
}

} // namespace

void kit_transfer(int16_t minx, int16_t maxx, int16_t miny, int16_t maxy, int16_t newx,
                  int16_t newy, int16_t source, int16_t destination)
{
    Surface* src = surface_of(source);
    Surface* dst = surface_of(destination);
    if (src == nullptr || dst == nullptr || minx > maxx || miny > maxy)
        return;
    // The source rectangle and where its top-left pixel lands; the lower-left one lands on
    // (newx, newy).
    int32_t sx0 = minx, sx1 = maxx, sy0 = miny, sy1 = maxy;
    int32_t dx = newx - sx0;
    int32_t dy = newy - sy1;
    // Cut to the source, then to the destination.
    if (sx0 < 0) sx0 = 0;
    if (sy0 < 0) sy0 = 0;
    if (sx1 >= src->width) sx1 = src->width - 1;
    if (sy1 >= src->height) sy1 = src->height - 1;
    if (sx0 + dx < 0) sx0 = -dx;
    if (sy0 + dy < 0) sy0 = -dy;
    if (sx1 + dx >= dst->width) sx1 = dst->width - 1 - dx;
    if (sy1 + dy >= dst->height) sy1 = dst->height - 1 - dy;
    if (sx0 > sx1 || sy0 > sy1)
        return;
    const size_t run = static_cast<size_t>(sx1 - sx0 + 1);
    uint8_t* const to = dst->pixels.get();
    const uint8_t* const from = src->pixels.get();
    // Whole rows of equal surfaces lie back to back: one copy moves the block (the back-page
    // sync and the vertical page shifts).
    if (sx0 == 0 && dx == 0 && static_cast<int32_t>(run) == src->width &&
        src->width == dst->width) {
        std::memmove(to + static_cast<int64_t>(sy0 + dy) * dst->width,
                     from + static_cast<int64_t>(sy0) * src->width,
                     run * static_cast<size_t>(sy1 - sy0 + 1));
        return;
    }
    // Rows overlap only when a surface is copied onto its own rows; every other row is a plain
    // copy, done inline (a library call a row costs more than a tile's 16 bytes).
    const int32_t rows = sy1 - sy0 + 1;
    const int64_t dst_stride = dst->width, src_stride = src->width;
    uint8_t* d = to + (sy0 + dy) * dst_stride + sx0 + dx;
    const uint8_t* f = from + sy0 * src_stride + sx0;
    if (src == dst && dy == 0) {
        for (int32_t y = 0; y < rows; ++y)
            std::memmove(d + y * dst_stride, f + y * src_stride, run);
    } else if (src == dst && dy > 0) {
        // Downward within one surface: from the last row up, so no row is read after it was
        // overwritten.
        for (int32_t y = rows - 1; y >= 0; --y)
            copy_block_row(d + y * dst_stride, f + y * src_stride, run);
    } else if (run == 16) {
        // A tile: sixteen-byte rows.
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(d + y * dst_stride, f + y * src_stride, 16);
    } else {
        for (int32_t y = 0; y < rows; ++y)
            copy_block_row(d + y * dst_stride, f + y * src_stride, run);
    }
}

void kit_fill(int16_t minx, int16_t maxx, int16_t miny, int16_t maxy)
{
    Surface* s = current_surface();
    if (s == nullptr)
        return;
    const auto [x0, y0, x1, y1] = cut_to_surface(*s, minx, maxx, miny, maxy);
    if (x0 > x1)
        return;
    for (int32_t y = y0; y <= y1; ++y)
        std::memset(s->pixels.get() + static_cast<int64_t>(y) * s->width + x0, colour,
                    static_cast<size_t>(x1 - x0 + 1));
}

void kit_draw_image(const uint8_t* pixels, int16_t width, int16_t height)
{
    Surface* s = current_surface();
    if (s == nullptr || pixels == nullptr || width <= 0 || height <= 0)
        return;
    // Image row r (0 the bottom one) lands on surface row pos_y - r; column i on pos_x + i.
    int32_t i0 = s->clip_minx - pos_x, i1 = s->clip_maxx - pos_x;
    if (i0 < 0) i0 = 0;
    if (i1 > width - 1) i1 = width - 1;
    int32_t r0 = pos_y - s->clip_maxy, r1 = pos_y - s->clip_miny;
    if (r0 < 0) r0 = 0;
    if (r1 > height - 1) r1 = height - 1;
    if (i0 > i1 || r0 > r1)
        return;
    const int32_t stride = s->width;
    for (int32_t r = r0; r <= r1; ++r) {
        const uint8_t* from = pixels + static_cast<int64_t>(r) * width + i0;
        uint8_t* to = s->pixels.get() + static_cast<int64_t>(pos_y - r) * stride + pos_x + i0;
        const int32_t n = i1 - i0 + 1;
        int32_t i = 0;
        // Eight pixels at a time without a branch: a byte mask of the non-zero source pixels
        // picks between the image and what lies under it.
        for (; i + 8 <= n; i += 8) {
            uint64_t v, under;
            std::memcpy(&v, from + i, 8);
            if (v == 0)
                continue;
            std::memcpy(&under, to + i, 8);
            constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7FULL;
            const uint64_t high = (((v & LOW7) + LOW7) | v) & ~LOW7;  // bit 7 of each non-zero byte
            const uint64_t mask = (high >> 7) * 0xFF;
            under = (under & ~mask) | (v & mask);
            std::memcpy(to + i, &under, 8);
        }
        for (; i < n; ++i) {
            const uint8_t v = from[i];
            to[i] = v != 0 ? v : to[i];
        }
    }
}

void kit_capture(uint8_t* buffer, int16_t width, int16_t height)
{
    Surface* s = current_surface();
    if (buffer == nullptr || width <= 0 || height <= 0)
        return;
    for (int32_t r = 0; r < height; ++r) {
        uint8_t* to = buffer + static_cast<int64_t>(r) * width;
        int32_t y = pos_y - r;
        if (s == nullptr || y < 0 || y >= s->height) {
            std::memset(to, 0, static_cast<size_t>(width));
            continue;
        }
        const uint8_t* row = s->pixels.get() + static_cast<int64_t>(y) * s->width;
        for (int32_t i = 0; i < width; ++i) {
            int32_t x = pos_x + i;
            to[i] = x >= 0 && x < s->width ? row[x] : 0;
        }
    }
}

// Bitmaps are cut at the surface's edges (the clipping rectangle is for images).
void kit_draw_bitmap(const uint8_t* bits, int16_t bytes_per_row, int16_t rows)
{
    Surface* s = current_surface();
    if (s == nullptr || bits == nullptr || bytes_per_row <= 0 || rows <= 0)
        return;
    const int32_t columns = static_cast<int32_t>(bytes_per_row) * 8;
    for (int32_t r = 0; r < rows; ++r) {
        int32_t y = pos_y - r;
        if (y < 0 || y >= s->height)
            continue;
        const uint8_t* from = bits + static_cast<int64_t>(r) * bytes_per_row;
        uint8_t* row = s->pixels.get() + static_cast<int64_t>(y) * s->width;
        for (int32_t j = 0; j < columns; ++j) {
            int32_t x = pos_x + j;
            if (x < 0 || x >= s->width)
                continue;
            if (from[j >> 3] & (0x80 >> (j & 7)))
                row[x] = colour;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Pictures

int16_t kit_pcx_display(const char* file_name, int16_t flags)
{
    Surface* s = current_surface();
    if (s == nullptr || file_name == nullptr || flags != 10)
        return -1;
    // Only a regular file, read without waiting and only up to the largest picture we take;
    // anything else is passed over like a missing picture.
    std::vector<uint8_t> bytes;
    if (read_input_bytes(file_name, MAX_PICTURE_FILE, &bytes).fault != ReadFault::none)
        return -1;

    PcxTarget target{s->pixels.get(), s->width, s->width, s->height, pos_x, pos_y};
    PcxInfo info;
    if (pcx_decode(bytes.data(), bytes.size(), &target, &info) == PcxStatus::bad_header)
        return -1;                                      // not a picture of ours: nothing changed
    if (!info.has_palette)
        return 0;                                       // its pixels show in the colours in force

    // Entries 10 to 245 only; the static colours never change. They go into the palette in
    // the device context and the one the surface shows, if that is another.
    Palette* targets[2] = {palette_of(realized), palette_of(s->colours)};
    if (targets[1] == targets[0])
        targets[1] = nullptr;
    for (Palette* p : targets) {
        if (p == nullptr)
            continue;
        for (int e = 10; e <= 245; ++e) {
            p->entries[e].red = info.palette[3 * e];
            p->entries[e].green = info.palette[3 * e + 1];
            p->entries[e].blue = info.palette[3 * e + 2];
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Presenting

// The kit presents whatever device context it was given, or none; the back end owns the one
// window there is.
void kit_present(int16_t minx, int16_t maxx, int16_t miny, int16_t maxy, int16_t cminx,
                 int16_t cmaxx, int16_t cminy, int16_t cmaxy)
{
    Surface* s = current_surface();
    if (s == nullptr)
        return;
    // Cut to the surface, so the back end never reads outside it.
    const auto [x0, y0, x1, y1] = cut_to_surface(*s, minx, maxx, miny, maxy);
    PresentFrame frame;
    if (x0 > x1 || y0 > y1) {
        frame.indices = s->pixels.get();
        frame.width = 0;
        frame.height = 0;
    } else {
        frame.indices = s->pixels.get() + static_cast<int64_t>(y0) * s->width + x0;
        frame.width = static_cast<int16_t>(x1 - x0 + 1);
        frame.height = static_cast<int16_t>(y1 - y0 + 1);
    }
    frame.stride = s->width;
    frame.colours = colours_of(*s);
    frame.client_minx = cminx;
    frame.client_maxx = cmaxx;
    frame.client_miny = cminy;
    frame.client_maxy = cmaxy;
    core_presented(frame);
}

void core_expand_pixels(const uint8_t* src, int32_t src_stride, int16_t width, int16_t height,
                        const PALETTEENTRY* colours, uint32_t* dst, int32_t dst_stride)
{
    if (src == nullptr || dst == nullptr || colours == nullptr || width <= 0 || height <= 0)
        return;
    uint32_t lookup[256];
    for (int i = 0; i < 256; ++i)
        lookup[i] = (static_cast<uint32_t>(colours[i].red) << 16) |
                    (static_cast<uint32_t>(colours[i].green) << 8) | colours[i].blue;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = src + static_cast<int64_t>(y) * src_stride;
        uint32_t* to = dst + static_cast<int64_t>(y) * dst_stride;
        int32_t x = 0;
        // Eight indices a load; the stores are the bound.
        for (; x + 8 <= width; x += 8) {
            uint64_t eight;
            std::memcpy(&eight, from + x, 8);
            for (int k = 0; k < 8; ++k)
                to[x + k] = lookup[(eight >> (std::endian::native == std::endian::little
                                                 ? 8 * k : 56 - 8 * k)) & 0xFF];
        }
        for (; x < width; ++x)
            to[x] = lookup[from[x]];
    }
}

void kit_reset()
{
    for (Surface& s : surfaces)
        s = Surface{};
    for (Palette& p : palettes)
        p = Palette{};
    current = -1;
    pos_x = 0;
    pos_y = 0;
    colour = 0;
    realized = 0;
    before_first = 0;
    selected_once = false;
    kit_dc = 0;
}

// ---------------------------------------------------------------------------------------------
// The kit's state (hooks.h, core_save_state)

void kit_save_state(std::vector<uint8_t>& out)
{
    for (const Surface& sf : surfaces) {
        const bool used = sf.pixels != nullptr;
        state_put(out, &used, sizeof used);
        state_put(out, &sf.width, sizeof sf.width);
        state_put(out, &sf.height, sizeof sf.height);
        state_put(out, &sf.colours, sizeof sf.colours);
        const int16_t clip[4] = {sf.clip_minx, sf.clip_maxx, sf.clip_miny, sf.clip_maxy};
        state_put(out, clip, sizeof clip);
        if (used)
            state_put(out, sf.pixels.get(), size_t(sf.width) * size_t(sf.height));
    }
    for (const Palette& pl : palettes) {
        state_put(out, &pl.used, sizeof pl.used);
        state_put(out, pl.entries, sizeof pl.entries);
    }
    state_put(out, &current, sizeof current);
    state_put(out, &pos_x, sizeof pos_x);
    state_put(out, &pos_y, sizeof pos_y);
    state_put(out, &colour, sizeof colour);
    state_put(out, &realized, sizeof realized);
}

void kit_restore_state(StateReader& in)
{
    // First only checked: the same surfaces, of the same sizes, as now.
    StateReader check = in;
    for (const Surface& sf : surfaces) {
        bool used = false;
        int16_t w = 0, h = 0;
        HPALETTE c = 0;
        int16_t clip[4];
        check.take(&used, sizeof used);
        check.take(&w, sizeof w);
        check.take(&h, sizeof h);
        check.take(&c, sizeof c);
        check.take(clip, sizeof clip);
        if (!check.ok || used != (sf.pixels != nullptr) || (used && (w != sf.width || h != sf.height))) {
            in.ok = false;
            return;
        }
        if (used) {
            const size_t count = size_t(w) * size_t(h);
            if (static_cast<size_t>(check.end - check.at) < count) {
                in.ok = false;
                return;
            }
            check.at += count;
        }
    }
    for (Surface& sf : surfaces) {
        bool used = false;
        int16_t clip[4];
        in.take(&used, sizeof used);
        in.take(&sf.width, sizeof sf.width);
        in.take(&sf.height, sizeof sf.height);
        in.take(&sf.colours, sizeof sf.colours);
        in.take(clip, sizeof clip);
        sf.clip_minx = clip[0];
        sf.clip_maxx = clip[1];
        sf.clip_miny = clip[2];
        sf.clip_maxy = clip[3];
        if (used)
            in.take(sf.pixels.get(), size_t(sf.width) * size_t(sf.height));
    }
    for (Palette& pl : palettes) {
        in.take(&pl.used, sizeof pl.used);
        in.take(pl.entries, sizeof pl.entries);
    }
    in.take(&current, sizeof current);
    in.take(&pos_x, sizeof pos_x);
    in.take(&pos_y, sizeof pos_y);
    in.take(&colour, sizeof colour);
    in.take(&realized, sizeof realized);
}
