// sdl_present.cpp -- the window's picture: the way it reaches the window, the stretch, the note
//
// Notes:
// - Each way gives a picture of the whole window in its real pixels (see sdl_backend.h); our own
//   nearest-neighbour stretch draws the view into it. Measured under Xvfb at 60 presents a
//   second, the whole game through the window surface takes about 3 % of a core at 392 x 223
//   and 9 to 11 % at 1600 x 1000. For the present alone SDL's software renderer cost about 3 %
//   and 12 %, and its OpenGL renderer, which on a machine without a GPU is a software
//   rasteriser, 26 % and 170 %. SDL would also route the window surface itself through OpenGL
//   unless told not to, at the same price, so we tell it not to. On Wayland SDL has no window
//   surface in memory; buffers of our own take its place (sdl_wayland.cpp has the figures).
// - The renderer is the last resort, for drivers that have neither (KMS/DRM, say): the whole
//   window's picture goes up as one streaming texture each present, so the bars, the note and
//   the window's screenshots work as with the others.
// - The last frame is kept (64,000 bytes of indices and its colours), so that the window can be
//   drawn again while the game itself draws nothing: the opening picture stands for 1.6 s, and
//   the window keys act at once also then.
// - The window asks for high DPI: where the desktop scales windows (Wayland, macOS) the picture
//   has more pixels than the window has units, and the view is stretched over those, so it
//   stays sharp. The game's client rectangle is carried over to the picture's pixels from the
//   size the game was last told of; a size it has not heard of yet (while the intro runs and
//   its messages wait) is filled all the same.
#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"

#include "files/shown.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

bool open = false;
PresentWay way = PresentWay::surface;
SDL_Window* window = nullptr;
FramePacer pacer;

// The renderer way: the renderer, its texture and the picture that goes into it.
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int32_t texture_width = 0, texture_height = 0;
std::vector<uint32_t> canvas;        // the renderer's picture, or a surface's not in 0x00RRGGBB

// The last frame presented.
std::vector<uint8_t> last_indices;
PALETTEENTRY last_colours[256];
PresentFrame last{};
bool have_last = false;

std::vector<uint32_t> view;          // the view as 0x00RRGGBB pixels
std::vector<int32_t> column_of;      // the stretch's source column of each window column
std::vector<uint32_t> scratch_row;   // one stretched row
int32_t columns_width = -1;          // the sizes column_of was made for
int32_t columns_src_width = -1;

// The sharp scaling's taps of each axis, and the rectangle and view they were made for.
std::vector<int32_t> sharp_column_first, sharp_row_first;
std::vector<uint16_t> sharp_column_weight, sharp_row_weight;
StretchRect sharp_rect{0, 0, -1, -1};
int32_t sharp_src_width = -1, sharp_src_height = -1;

// What the bars around the view were last cleared for, for each picture drawn into (the
// Wayland way takes turns with three). A picture keeps its pixels from one present to the
// next, so bars once black stay black until the picture or the view's place changes, or a note
// was drawn over them.
struct ClearedBars {
    const void* pixels = nullptr;
    int32_t stride = 0, width = 0, height = 0;
    StretchRect rect{};
};
constexpr int CLEARED_KEPT = 4;
ClearedBars cleared[CLEARED_KEPT];
int cleared_next = 0;

bool want_view_shot = false;         // F12: the view, at the next drawing
bool want_window_shot = false;       // Shift+F12: the window as shown, at the next drawing
bool redraw_wanted = false;          // something changed that a waiting game would not show
uint32_t overlay_drawn = 0;          // core_overlay_version of the picture last drawn

std::string note_text;
int64_t note_until = 0;
bool note_drawn = false;             // the note is in the window now: take it away when it ends
std::string missing_reason;          // the last failure to get a picture, already said once

template <typename T>
T* room_for(std::vector<T>& buffer, size_t count)
{
    // Buffers only grow, so a steady window size allocates nothing after the first frame.
    if (buffer.size() < count)
        buffer.resize(count);
    return buffer.data();
}

void forget_cleared(const void* pixels)
{
    for (ClearedBars& c : cleared)
        if (pixels == nullptr || c.pixels == pixels)
            c = ClearedBars{};
}

// Clears what the view leaves of the picture unless it is black already.
void clear_bars(const PixelTarget& t, const StretchRect& rect)
{
    for (const ClearedBars& c : cleared)
        if (c.pixels == t.pixels && c.stride == t.stride && c.width == t.width &&
            c.height == t.height && c.rect.x == rect.x && c.rect.y == rect.y &&
            c.rect.width == rect.width && c.rect.height == rect.height)
            return;
    clear_outside(t.pixels, t.stride, t.width, t.height, rect);
    forget_cleared(t.pixels);
    cleared[cleared_next] = ClearedBars{t.pixels, t.stride, t.width, t.height, rect};
    cleared_next = (cleared_next + 1) % CLEARED_KEPT;
}

// Says once (until a picture is had again) why the window shows nothing new.
void say_missing(const std::string& why)
{
    if (why.empty() || why == missing_reason)
        return;
    missing_reason = why;
    std::fprintf(stderr, "skyrake: the window shows no picture: %s\n", why.c_str());
}

// ---------------------------------------------------------------------------------------------
// The ways

bool open_renderer(std::string* why)
{
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) {
        *why = std::string("no renderer (") + SDL_GetError() + ")";
        return false;
    }
    return true;
}

void close_renderer()
{
    if (texture != nullptr)
        SDL_DestroyTexture(texture);
    texture = nullptr;
    texture_width = texture_height = 0;
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    renderer = nullptr;
}

// The picture to draw into, by the way the window takes; false with the reason, "" when only
// this frame is passed over.
bool begin(PixelTarget* t, std::string* why)
{
    why->clear();
    switch (way) {
    case PresentWay::wayland: {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window, &w, &h);
        return wayland_begin(w, h, t, why);
    }
    case PresentWay::surface: {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (s == nullptr || s->w <= 0 || s->h <= 0) {
            *why = std::string("the window has no surface (") + SDL_GetError() + ")";
            return false;
        }
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
            *why = std::string("the window's surface cannot be locked (") + SDL_GetError() + ")";
            return false;
        }
        if (s->format->format == SDL_PIXELFORMAT_RGB888 && s->pitch % 4 == 0)
            *t = PixelTarget{static_cast<uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h};
        else
            *t = PixelTarget{room_for(canvas, static_cast<size_t>(s->w) * s->h), s->w, s->w,
                             s->h};
        return true;
    }
    case PresentWay::renderer: {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
            *why = std::string("the renderer has no size (") + SDL_GetError() + ")";
            return false;
        }
        if (texture == nullptr || texture_width != w || texture_height != h) {
            if (texture != nullptr)
                SDL_DestroyTexture(texture);
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                        SDL_TEXTUREACCESS_STREAMING, w, h);
            if (texture == nullptr) {
                texture_width = texture_height = 0;
                *why = std::string("no texture of the window's size (") + SDL_GetError() + ")";
                return false;
            }
            texture_width = w;
            texture_height = h;
            forget_cleared(nullptr);
        }
        *t = PixelTarget{room_for(canvas, static_cast<size_t>(w) * h), w, w, h};
        return true;
    }
    }
    return false;
}

// Shows the picture begin gave.
void finish(const PixelTarget& t)
{
    switch (way) {
    case PresentWay::wayland:
        wayland_finish();
        break;
    case PresentWay::surface: {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (s == nullptr)
            break;
        if (t.pixels != s->pixels)
            SDL_ConvertPixels(t.width, t.height, SDL_PIXELFORMAT_RGB888, t.pixels,
                              t.stride * static_cast<int>(sizeof(uint32_t)), s->format->format,
                              s->pixels, s->pitch);
        if (SDL_MUSTLOCK(s))
            SDL_UnlockSurface(s);
        SDL_UpdateWindowSurface(window);
        break;
    }
    case PresentWay::renderer:
        SDL_UpdateTexture(texture, nullptr, t.pixels, t.stride * static_cast<int>(sizeof(uint32_t)));
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

// The game's client rectangle in the picture's pixels: from the size the game was last told
// of, which the picture fills.
StretchRect client_area_in_pixels(const PresentFrame& frame, int32_t width, int32_t height)
{
    int32_t heard_w = 0, heard_h = 0;
    sdl_heard_size(&heard_w, &heard_h);
    if (heard_w <= 0 || heard_h <= 0 || (heard_w == width && heard_h == height))
        return StretchRect{frame.client_minx, frame.client_miny,
                           frame.client_maxx - frame.client_minx + 1,
                           frame.client_maxy - frame.client_miny + 1};
    auto across = [&](int32_t v) {
        return static_cast<int32_t>(int64_t{v} * width / heard_w);
    };
    auto down = [&](int32_t v) {
        return static_cast<int32_t>(int64_t{v} * height / heard_h);
    };
    int32_t x0 = across(frame.client_minx), x1 = across(frame.client_maxx + 1);
    int32_t y0 = down(frame.client_miny), y1 = down(frame.client_maxy + 1);
    return StretchRect{x0, y0, x1 - x0, y1 - y0};
}

// The view of the frame over the picture, black bars around it as the scaling puts them.
void draw_view(const PresentFrame& frame, const PixelTarget& t)
{
    StretchRect rect = view_rect(sdl_window_look().scale,
                                 client_area_in_pixels(frame, t.width, t.height), frame.width,
                                 frame.height);
    if (rect.width <= 0 || rect.height <= 0)
        return;
    clear_bars(t, rect);
    uint32_t* expanded = room_for(view, static_cast<size_t>(frame.width) * frame.height);
    core_expand_pixels(frame.indices, frame.stride, frame.width, frame.height, frame.colours,
                       expanded, frame.width);
    if (sdl_window_look().scale == ScaleMode::sharp) {
        if (sharp_rect.width != rect.width || sharp_rect.height != rect.height ||
            sharp_src_width != frame.width || sharp_src_height != frame.height) {
            const int32_t factor = sharp_factor(rect, frame.width, frame.height);
            sharp_taps(room_for(sharp_column_first, static_cast<size_t>(rect.width)),
                       room_for(sharp_column_weight, static_cast<size_t>(rect.width)),
                       rect.width, frame.width, factor);
            sharp_taps(room_for(sharp_row_first, static_cast<size_t>(rect.height)),
                       room_for(sharp_row_weight, static_cast<size_t>(rect.height)),
                       rect.height, frame.height, factor);
            sharp_rect = rect;
            sharp_src_width = frame.width;
            sharp_src_height = frame.height;
        }
        sharp_pixels(expanded, frame.width, frame.width, frame.height, t.pixels, t.stride,
                     t.width, t.height, rect, sharp_column_first.data(),
                     sharp_column_weight.data(), sharp_row_first.data(), sharp_row_weight.data(),
                     room_for(scratch_row, 2 * static_cast<size_t>(rect.width)));
        return;
    }
    if (columns_width != rect.width || columns_src_width != frame.width) {
        stretch_columns(room_for(column_of, static_cast<size_t>(rect.width)), rect.width,
                        frame.width);
        columns_width = rect.width;
        columns_src_width = frame.width;
    }
    stretch_pixels(expanded, frame.width, frame.width, frame.height, t.pixels, t.stride, t.width,
                   t.height, rect, column_of.data(),
                   room_for(scratch_row, static_cast<size_t>(rect.width)));
}

// The screenshots asked for, from the frame and the picture drawn of it (null when none was).
// The path goes to standard output, so that a script finds the file, and into the note, so
// that the player sees it.
void take_screenshots(const PresentFrame& frame, const PixelTarget* drawn)
{
    auto tell = [](const std::string& path) {
        if (path.empty()) {
            sdl_show_note("Screenshot failed: " + printable(screenshot_failure()));
            return;
        }
        std::printf("%s\n", printable(path).c_str());
        std::fflush(stdout);
        std::string shown = path;
        const char* home = std::getenv("HOME");
        size_t home_length = home != nullptr ? std::strlen(home) : 0;
        if (home_length > 1 && shown.compare(0, home_length, home) == 0 &&
            shown.size() > home_length && shown[home_length] == '/')
            shown = "~" + shown.substr(home_length);
        sdl_show_note("Screenshot saved: " + printable(shown));
    };
    if (want_view_shot) {
        want_view_shot = false;
        tell(save_view_screenshot(frame));
    }
    if (want_window_shot) {
        want_window_shot = false;
        SDL_Surface* s = nullptr;
        if (drawn != nullptr)
            s = SDL_CreateRGBSurfaceWithFormatFrom(drawn->pixels, drawn->width, drawn->height, 32,
                                                   drawn->stride * 4, SDL_PIXELFORMAT_RGB888);
        if (s == nullptr) {
            std::fprintf(stderr, "skyrake: no screenshot of the window: nothing is shown\n");
            sdl_show_note("Screenshot failed: nothing is shown");
        } else {
            tell(save_window_screenshot(s));
            SDL_FreeSurface(s);
        }
    }
}

// Draws the frame into the window and shows it, with the screenshots and the note.
void show(const PresentFrame& frame)
{
    uint32_t flags = SDL_GetWindowFlags(window);
    bool visible = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
    bool empty = frame.client_maxx < frame.client_minx || frame.client_maxy < frame.client_miny;
    PixelTarget t;
    std::string why;
    bool drawing = visible && !empty && begin(&t, &why);
    if (!drawing && visible && !empty)
        say_missing(why);
    if (drawing) {
        missing_reason.clear();
        draw_view(frame, t);
        overlay_drawn = core_overlay_version();
        if (core_overlay_shown()) {
            core_draw_overlay(t.pixels, t.stride, t.width, t.height);
            forget_cleared(t.pixels);     // it covers the bars too
        }
    }
    if (want_view_shot || want_window_shot)
        take_screenshots(frame, drawing ? &t : nullptr);
    if (!drawing)
        return;
    note_drawn = false;
    if (!note_text.empty() && sdl_steady_ns() < note_until) {
        draw_note(t, note_text);
        forget_cleared(t.pixels);         // the band may cover bars: clear them again later
        note_drawn = true;
    }
    finish(t);
}

// Keeps the frame for drawing it again.
void keep(const PresentFrame& frame)
{
    uint8_t* copy = room_for(last_indices, static_cast<size_t>(frame.width) * frame.height);
    for (int32_t y = 0; y < frame.height; ++y)
        std::memcpy(copy + static_cast<ptrdiff_t>(y) * frame.width,
                    frame.indices + static_cast<ptrdiff_t>(y) * frame.stride,
                    static_cast<size_t>(frame.width));
    std::memcpy(last_colours, frame.colours, sizeof last_colours);
    last = frame;
    last.indices = copy;
    last.stride = frame.width;
    last.colours = last_colours;
    have_last = true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The ways

const char* present_way_name(PresentWay w)
{
    switch (w) {
    case PresentWay::wayland:
        return "wayland";
    case PresentWay::renderer:
        return "renderer";
    case PresentWay::surface:
        break;
    }
    return "surface";
}

bool present_way_from_name(const std::string& name, PresentWay* w)
{
    for (PresentWay each : {PresentWay::wayland, PresentWay::surface, PresentWay::renderer})
        if (name == present_way_name(each)) {
            *w = each;
            return true;
        }
    return false;
}

PresentWay sdl_present_way()
{
    return way;
}

bool present_open(SDL_Window* new_window, std::string* why)
{
    present_close();
    window = new_window;
    bool only = false;
    PresentWay allowed = PresentWay::surface;
    const char* asked = std::getenv("SKYRAKE_PRESENT");
    if (asked != nullptr && *asked != '\0') {
        only = present_way_from_name(asked, &allowed);
        if (!only)
            std::fprintf(stderr,
                         "skyrake: warning: SKYRAKE_PRESENT=%s is none of wayland, surface, "
                         "renderer; it is passed over\n",
                         printable(asked).c_str());
    }
    std::string reasons;
    for (PresentWay w : {PresentWay::wayland, PresentWay::surface, PresentWay::renderer}) {
        if (only && w != allowed)
            continue;
        std::string failed;
        bool works = false;
        switch (w) {
        case PresentWay::wayland:
            works = wayland_open(window, &failed);
            break;
        case PresentWay::surface:
            works = SDL_GetWindowSurface(window) != nullptr;
            if (!works)
                failed = std::string("SDL gives this window no surface in memory") +
                         (*SDL_GetError() != '\0' ? std::string(" (") + SDL_GetError() + ")" : "");
            break;
        case PresentWay::renderer:
            works = open_renderer(&failed);
            break;
        }
        if (works) {
            way = w;
            open = true;
            return true;
        }
        reasons += (reasons.empty() ? "" : "; ") + std::string(present_way_name(w)) + ": " + failed;
    }
    *why = "no way to show a picture in the window on SDL's " +
           std::string(SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver()
                                                              : "(no)") +
           " driver (" + reasons + ")";
    window = nullptr;
    return false;
}

void present_close()
{
    if (!open)
        return;
    wayland_close();
    close_renderer();
    forget_cleared(nullptr);
    open = false;
    window = nullptr;
    have_last = false;
    want_view_shot = want_window_shot = redraw_wanted = false;
    missing_reason.clear();
}

// ---------------------------------------------------------------------------------------------
// Between the back end's files

void sdl_want_screenshot(bool of_window)
{
    (of_window ? want_window_shot : want_view_shot) = true;
    redraw_wanted = true;
}

void sdl_redraw_soon()
{
    forget_cleared(nullptr);
    redraw_wanted = true;
}

void sdl_redraw_if_wanted()
{
    if (note_drawn && sdl_steady_ns() >= note_until)
        redraw_wanted = true;             // the note's time is up: take it away
    if (core_overlay_version() != overlay_drawn)
        redraw_wanted = true;             // the menu or the card changed
    if (!open || !redraw_wanted || !have_last)
        return;
    redraw_wanted = false;
    show(last);
}

// ---------------------------------------------------------------------------------------------
// Notes

void sdl_show_note(const std::string& text, int64_t nanoseconds)
{
    note_text = text;
    note_until = sdl_steady_ns() + nanoseconds;
    redraw_wanted = true;
}

std::string sdl_note()
{
    return sdl_steady_ns() < note_until ? note_text : std::string();
}

// ---------------------------------------------------------------------------------------------
// backend.h

void backend_present(const PresentFrame& frame)
{
    bool empty = frame.indices == nullptr || frame.width <= 0 || frame.height <= 0;
    if (open && !empty) {
        keep(frame);
        redraw_wanted = false;
        show(last);
    }
    // Window keys act at once, also while the intro runs without looking at the queue; the
    // game's own messages wait in its queue.
    sdl_collect_events();

    // The pace: sleep to this present's deadline, drawn or not, so that a minimised game keeps
    // the same speed.
    int64_t now = sdl_steady_ns();
    int64_t deadline = pacer_next_deadline(&pacer, now);
    if (deadline > now)
        std::this_thread::sleep_for(std::chrono::nanoseconds(deadline - now));
}
