// sdl_window.cpp -- the real window: SDL2 shows the frames, collects the events, keeps the time
//
// Notes:
// - Frames are drawn by our own nearest-neighbour stretch straight into the window's surface
//   and sent with SDL_UpdateWindowSurface. Measured under Xvfb at 60 presents a second, the
//   whole game then takes about 3 % of a core at the default size and 9 to 11 % at
//   1600 x 1000. For the present alone SDL's software renderer cost about 3 % and 12 %, and its
//   OpenGL renderer, which on a machine without a GPU is a software rasteriser, 26 % and 170 %.
//   SDL would also route the window surface itself through OpenGL unless told not to, at the
//   same price, so we tell it not to.
// - No vsync: the pace comes from fixed deadlines on the steady clock (sdl_timing.cpp), which
//   holds 60 a second on any display, also while the window is minimised.
// - The window asks for high DPI: where the desktop scales windows (Wayland, macOS) the surface
//   then has the window's real pixels, more than its size in window units, and the view is
//   stretched over those, nearest neighbour, so it stays sharp. The game is told the size in
//   window units, as before, and its client rectangle is carried over to the surface's pixels.
//   On X11 window units are pixels and nothing changes.
// - Beyond the original: F11 and Alt+Enter switch borderless desktop fullscreen, F10 switches
//   the scaling (stretch, aspect, integer), F12 saves the view as a picture and Shift+F12 the
//   window as shown, and gamepads steer (sdl_gamepad.cpp). Each of these keys still reaches the
//   game as the key it is, so the game plays the same as with any other key pressed.
// - The window's X11 class and Wayland app id are the desktop file's name, so that desktops
//   show the game's icon for it (backend_start sets them before SDL starts).
#include "files/shown.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

SDL_Window* window = nullptr;
FramePacer pacer;

WindowLook look;                     // how the window looks (or is to look when it opens)
bool look_given = false;             // sdl_set_window_look was called: its size counts
bool want_view_shot = false;         // F12: the view, at the next present
bool want_window_shot = false;       // Shift+F12: the window as shown, at the next present

std::vector<uint32_t> view;          // the presented rectangle as 0x00RRGGBB pixels
std::vector<int32_t> column_of;      // the stretch's source column of each window column
std::vector<uint32_t> scratch_row;   // one stretched row
int32_t columns_width = -1;          // the sizes column_of was made for
int32_t columns_src_width = -1;
std::vector<uint32_t> converted;     // the whole window, for surfaces not in 0x00RRGGBB

// What the bars around the view were last cleared for. The window's surface keeps its pixels
// from one present to the next, so bars once black stay black until the surface or the view's
// place changes.
struct ClearedBars {
    const void* pixels = nullptr;
    int32_t stride = 0, width = 0, height = 0;
    StretchRect rect{};
};
ClearedBars cleared;

// What the game was last told about the window, so that SDL's overlapping events (a resize
// comes as both "resized" and "size changed") make one message each.
int32_t told_width = -1;
int32_t told_height = -1;
WPARAM told_kind = SIZE_RESTORED;
bool minimised = false;
bool maximised = false;
bool focused = false;
bool close_posted = false;

uint16_t size_word(int32_t v)
{
    // The game keeps the client size in 16-bit signed values.
    return static_cast<uint16_t>(std::clamp<int32_t>(v, 0, INT16_MAX));
}

// ---------------------------------------------------------------------------------------------
// Events

void post_size(int32_t width, int32_t height)
{
    WPARAM kind = minimised ? SIZE_MINIMIZED : maximised ? SIZE_MAXIMIZED : SIZE_RESTORED;
    if (minimised)
        width = height = 0;
    if (width == told_width && height == told_height && kind == told_kind)
        return;
    told_width = width;
    told_height = height;
    told_kind = kind;
    core_post(WM_SIZE, kind, MAKELPARAM(size_word(width), size_word(height)));
}

void post_current_size()
{
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    post_size(width, height);
}

void post_close()
{
    // Closing the window comes from SDL as a window event and then as SDL_QUIT; the game's
    // default procedure destroys the window at the first, so one is all it needs.
    if (close_posted)
        return;
    close_posted = true;
    core_post(WM_CLOSE, 0, 0);
}

void on_window_event(const SDL_WindowEvent& e)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        cleared = ClearedBars{};         // SDL makes a new surface, perhaps at the same place
        post_size(e.data1, e.data2);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised = true;
        post_size(0, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        minimised = false;
        maximised = true;
        post_current_size();
        break;
    case SDL_WINDOWEVENT_RESTORED:
        minimised = false;
        maximised = false;
        post_current_size();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!focused) {
            focused = true;
            core_post(WM_SETFOCUS, 0, 0);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys held now will not be seen going up: from here on they count as released.
        core_release_all_keys();
        if (focused) {
            focused = false;
            core_post(WM_KILLFOCUS, 0, 0);
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        post_close();
        break;
    default:
        break;
    }
}

// The window's own keys. They go on to the game as keys all the same (below): the original had
// none of them, and to the game they are keys like any other.
void on_window_key(const SDL_KeyboardEvent& e)
{
    if (e.type != SDL_KEYDOWN || e.repeat != 0)
        return;
    SDL_Scancode code = e.keysym.scancode;
    bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    if (code == SDL_SCANCODE_F11 ||
        (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER)))
        sdl_set_fullscreen(!look.fullscreen);
    else if (code == SDL_SCANCODE_F10)
        sdl_set_scale_mode(next_scale_mode(look.scale));
    else if (code == SDL_SCANCODE_F12 && (e.keysym.mod & KMOD_SHIFT) != 0)
        want_window_shot = true;
    else if (code == SDL_SCANCODE_F12)
        want_view_shot = true;
}

void on_key_event(const SDL_KeyboardEvent& e)
{
    bool down = e.type == SDL_KEYDOWN;
    if (window != nullptr)
        on_window_key(e);
    PcKey key = sdl_pc_key(e.keysym.scancode);
    // A held key repeats as key downs: the key table already has it down.
    if (e.repeat == 0)
        core_key_event(key.scan_code, sdl_key_id(e.keysym.scancode), down);
    if (key.virtual_key == 0)
        return;                          // no PC key: it counts as a key, but has no message
    // lParam as a PC keyboard gives it: repeat count 1, the scan code in bits 16-23, the
    // extended flag in bit 24, the key's previous state in bit 30, key up in bit 31.
    uint32_t lparam = 1u | (static_cast<uint32_t>(key.scan_code & 0xFF) << 16);
    if (key.extended)
        lparam |= 1u << 24;
    if (!down || e.repeat != 0)
        lparam |= 1u << 30;
    if (!down)
        lparam |= 1u << 31;
    core_post(down ? WM_KEYDOWN : WM_KEYUP, key.virtual_key, static_cast<LPARAM>(lparam));
}

void on_mouse_button(const SDL_MouseButtonEvent& e)
{
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (e.button == SDL_BUTTON_RIGHT)
        core_mouse_button(2, down);
    else if (e.button == SDL_BUTTON_MIDDLE)
        core_mouse_button(3, down);
}

// ---------------------------------------------------------------------------------------------
// Drawing

template <typename T>
T* room_for(std::vector<T>& buffer, size_t count)
{
    // Buffers only grow, so a steady window size allocates nothing after the first frame.
    if (buffer.size() < count)
        buffer.resize(count);
    return buffer.data();
}

// The game's client rectangle (window units) in the surface's pixels, which on a scaled
// desktop are more than the window's units.
StretchRect client_area_in_pixels(const PresentFrame& frame, int32_t surface_w, int32_t surface_h)
{
    int window_w = 0, window_h = 0;
    SDL_GetWindowSize(window, &window_w, &window_h);
    if (window_w <= 0 || window_h <= 0 || (window_w == surface_w && window_h == surface_h))
        return StretchRect{frame.client_minx, frame.client_miny,
                           frame.client_maxx - frame.client_minx + 1,
                           frame.client_maxy - frame.client_miny + 1};
    auto across = [&](int32_t v) {
        return static_cast<int32_t>(int64_t{v} * surface_w / window_w);
    };
    auto down = [&](int32_t v) {
        return static_cast<int32_t>(int64_t{v} * surface_h / window_h);
    };
    int32_t x0 = across(frame.client_minx), x1 = across(frame.client_maxx + 1);
    int32_t y0 = down(frame.client_miny), y1 = down(frame.client_maxy + 1);
    return StretchRect{x0, y0, x1 - x0, y1 - y0};
}

// Draws the frame into the window's surface and sends it; false when there was no surface.
bool draw(const PresentFrame& frame)
{
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr || target->w <= 0 || target->h <= 0)
        return false;
    // Where the view goes: the client rectangle for the original stretch, a part of it with
    // black bars around for the other scalings.
    StretchRect rect = view_rect(look.scale, client_area_in_pixels(frame, target->w, target->h),
                                 frame.width, frame.height);
    if (rect.width <= 0 || rect.height <= 0)
        return false;

    bool direct = target->format->format == SDL_PIXELFORMAT_RGB888 && target->pitch % 4 == 0;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
        return false;
    uint32_t* pixels;
    int32_t stride;
    if (direct) {
        pixels = static_cast<uint32_t*>(target->pixels);
        stride = target->pitch / 4;
    } else {
        pixels = room_for(converted, static_cast<size_t>(target->w) * target->h);
        stride = target->w;
    }

    // Whatever the view leaves of the window is black; only that part is cleared, and only
    // when the surface or the view's place has changed since it was last.
    bool inside = rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= target->w &&
                  rect.y + rect.height <= target->h;
    if (cleared.pixels != pixels || cleared.stride != stride || cleared.width != target->w ||
        cleared.height != target->h || cleared.rect.x != rect.x || cleared.rect.y != rect.y ||
        cleared.rect.width != rect.width || cleared.rect.height != rect.height) {
        clear_outside(pixels, stride, target->w, target->h, rect);
        cleared = ClearedBars{pixels, stride, target->w, target->h, rect};
    }

    if (inside && rect.width == frame.width && rect.height == frame.height) {
        // One window pixel to a view pixel: no stretch needed.
        core_expand_pixels(frame.indices, frame.stride, frame.width, frame.height, frame.colours,
                           pixels + static_cast<ptrdiff_t>(rect.y) * stride + rect.x, stride);
    } else {
        uint32_t* expanded = room_for(view, static_cast<size_t>(frame.width) * frame.height);
        core_expand_pixels(frame.indices, frame.stride, frame.width, frame.height, frame.colours,
                           expanded, frame.width);
        if (columns_width != rect.width || columns_src_width != frame.width) {
            stretch_columns(room_for(column_of, static_cast<size_t>(rect.width)), rect.width,
                            frame.width);
            columns_width = rect.width;
            columns_src_width = frame.width;
        }
        stretch_pixels(expanded, frame.width, frame.width, frame.height, pixels, stride,
                       target->w, target->h, rect, column_of.data(),
                       room_for(scratch_row, static_cast<size_t>(rect.width)));
    }

    if (!direct)
        SDL_ConvertPixels(target->w, target->h, SDL_PIXELFORMAT_RGB888, pixels,
                          target->w * static_cast<int>(sizeof(uint32_t)), target->format->format,
                          target->pixels, target->pitch);
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
    SDL_UpdateWindowSurface(window);
    return true;
}

// The screenshots asked for since the last present, from this frame and what it drew. The
// path goes to standard output, so that a player or a script finds the file.
void take_screenshots(const PresentFrame& frame, bool drawn)
{
    if (want_view_shot) {
        want_view_shot = false;
        std::string path = save_view_screenshot(frame);
        if (!path.empty())
            std::printf("%s\n", printable(path).c_str());
    }
    if (want_window_shot) {
        want_window_shot = false;
        std::string path;
        if (drawn)
            path = save_window_screenshot(SDL_GetWindowSurface(window));
        else
            std::fprintf(stderr, "skyrake: no screenshot of the window: nothing is shown\n");
        if (!path.empty())
            std::printf("%s\n", printable(path).c_str());
    }
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// Time

int64_t steady_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Nanoseconds since local midnight, by the wall clock.
int64_t ns_since_midnight()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    time_t seconds = now.tv_sec;
    tm local{};
    localtime_r(&seconds, &local);
    int64_t day_seconds = (static_cast<int64_t>(local.tm_hour) * 60 + local.tm_min) * 60 +
                          local.tm_sec;
    return day_seconds * NANOSECONDS_PER_SECOND + now.tv_nsec;
}

} // namespace

SDL_Window* sdl_window()
{
    return window;
}

// ---------------------------------------------------------------------------------------------
// The window's look

void sdl_set_window_look(const WindowLook& wanted)
{
    look = wanted;
    look_given = true;
    if (window != nullptr) {
        sdl_set_fullscreen(wanted.fullscreen);
        if (!wanted.fullscreen && wanted.width > 0 && wanted.height > 0)
            SDL_SetWindowSize(window, wanted.width, wanted.height);
    }
}

WindowLook sdl_window_look()
{
    WindowLook now = look;
    if (window != nullptr && !look.fullscreen &&
        (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) == 0) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        if (width > 0 && height > 0) {
            now.width = width;
            now.height = height;
        }
    }
    return now;
}

void sdl_set_fullscreen(bool on)
{
    if (window == nullptr) {
        look.fullscreen = on;
        return;
    }
    if (on == look.fullscreen)
        return;
    if (on)
        look = sdl_window_look();        // the size to come back to
    cleared = ClearedBars{};
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "skyrake: cannot switch fullscreen %s: %s\n", on ? "on" : "off",
                     SDL_GetError());
        return;
    }
    look.fullscreen = on;
    // Back in a window, the size it had before, whatever the window manager makes of a window
    // that was fullscreen from the start. SDL reports the new size as window events; the game
    // hears of it from there.
    if (!on && look.width > 0 && look.height > 0)
        SDL_SetWindowSize(window, look.width, look.height);
}

void sdl_set_scale_mode(ScaleMode mode)
{
    look.scale = mode;
}

// ---------------------------------------------------------------------------------------------
// The window

bool backend_create_window(const char* title, int16_t client_width, int16_t client_height)
{
    if (window != nullptr)
        return false;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "skyrake: cannot open a display: %s\n", SDL_GetError());
        return false;
    }
    // Gamepads are welcome but not needed: without them the game plays on the keyboard.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 &&
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "skyrake: warning: no gamepads: %s\n", SDL_GetError());
    // The window surface in plain memory, not through OpenGL (see the notes above).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL keeps the display awake by default; a game left to its autopilot would keep it
    // awake for ever.
    SDL_EnableScreenSaver();

    // The size the player chose (--window, or the last run's) wins over the game's 400 x 250.
    int width = std::max<int>(client_width, 1), height = std::max<int>(client_height, 1);
    if (look_given && look.width > 0 && look.height > 0) {
        width = look.width;
        height = look.height;
    }
    look.width = width;
    look.height = height;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (look.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                              height, flags);
    if (window == nullptr) {
        std::fprintf(stderr, "skyrake: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    // The game reads keys, not text: no input method is needed for it.
    SDL_StopTextInput();
    told_width = told_height = -1;
    told_kind = SIZE_RESTORED;
    minimised = maximised = focused = close_posted = false;
    want_view_shot = want_window_shot = false;
    return true;
}

void backend_show_window(int16_t show_command, int16_t* client_width, int16_t* client_height,
                         bool* has_focus)
{
    *client_width = *client_height = 0;
    *has_focus = false;
    if (window == nullptr)
        return;
    switch (show_command) {
    case SW_HIDE:
        SDL_HideWindow(window);
        break;
    case SW_SHOWMINIMIZED:
        SDL_ShowWindow(window);
        SDL_MinimizeWindow(window);
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(window);
        SDL_MaximizeWindow(window);
        break;
    default:
        SDL_ShowWindow(window);
        break;
    }
    // Let the window system's answer (mapping, focus) reach SDL; the events themselves wait in
    // SDL's queue for the game's loop.
    SDL_PumpEvents();

    minimised = show_command == SW_SHOWMINIMIZED;
    maximised = show_command == SW_SHOWMAXIMIZED;
    // Window size and client size are the same thing in SDL. Without high-DPI handling it is
    // also the size of the surface we draw into (see the notes above).
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (minimised)
        width = height = 0;
    told_width = width;
    told_height = height;
    told_kind = minimised ? SIZE_MINIMIZED : maximised ? SIZE_MAXIMIZED : SIZE_RESTORED;
    focused = show_command != SW_HIDE && !minimised &&
              (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;

    *client_width = static_cast<int16_t>(size_word(width));
    *client_height = static_cast<int16_t>(size_word(height));
    *has_focus = focused;
}

void backend_destroy_window()
{
    if (window == nullptr)
        return;
    look = sdl_window_look();            // kept for the settings file
    SDL_DestroyWindow(window);
    cleared = ClearedBars{};
    window = nullptr;
}

void backend_pump_events()
{
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT:
            if (window != nullptr)
                post_close();
            break;
        case SDL_WINDOWEVENT:
            if (window != nullptr && e.window.windowID == SDL_GetWindowID(window))
                on_window_event(e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            on_key_event(e.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            on_mouse_button(e.button);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            gamepad_event(e);
            break;
        default:
            break;
        }
    }
}

void backend_present(const PresentFrame& frame)
{
    bool empty = frame.indices == nullptr || frame.width <= 0 || frame.height <= 0 ||
                 frame.client_maxx < frame.client_minx || frame.client_maxy < frame.client_miny;
    if (window != nullptr) {
        uint32_t flags = SDL_GetWindowFlags(window);
        bool drawn = false;
        if (!empty && (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0)
            drawn = draw(frame);
        if (want_view_shot || want_window_shot)
            take_screenshots(frame, drawn);
        // Keeps SDL up to date with the window (its surface after a resize, the window
        // manager's pings) while the intro runs without looking at the queue.
        SDL_PumpEvents();
    }

    // The pace: sleep to this present's deadline, drawn or not, so that a minimised game keeps
    // the same speed.
    int64_t now = steady_ns();
    int64_t deadline = pacer_next_deadline(&pacer, now);
    if (deadline > now)
        std::this_thread::sleep_for(std::chrono::nanoseconds(deadline - now));
}

// ---------------------------------------------------------------------------------------------
// The clock

uint32_t backend_clock()
{
    return clock_count_at(ns_since_midnight() / 1000000);
}

void backend_tick_wait(int16_t n)
{
    if (n <= 0)
        return;
    uint32_t remaining = static_cast<uint32_t>(n);
    uint32_t last = backend_clock();
    while (remaining > 0) {
        int64_t now_ns = ns_since_midnight();
        int64_t now_ms = now_ns / 1000000;
        uint32_t count = clock_count_at(now_ms);
        uint32_t changes = clock_changes_between(last, count);
        if (changes > 0) {
            remaining -= std::min(changes, remaining);
            last = count;
            continue;
        }
        // Sleep to the moment of the next change; a wall clock set meanwhile is caught by the
        // bounds and the next reading.
        int64_t wait_ns = clock_first_ms_of(count + 1) * 1000000 - now_ns;
        wait_ns = std::clamp<int64_t>(wait_ns, 100000, 60000000);
        std::this_thread::sleep_for(std::chrono::nanoseconds(wait_ns));
    }
}

// ---------------------------------------------------------------------------------------------
// Messages and the end

void backend_message_box(const char* text, const char* caption, UINT type)
{
    Uint32 kind = (type & MB_ICONSTOP) != 0 ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // The box is the game's last word: Ctrl+C or a SIGTERM while it is shown ends the game.
    sdl_end_on_signals();
    if (SDL_ShowSimpleMessageBox(kind, caption, text, window) == 0)
        return;
    // No display to show it on: standard error instead, as the headless runs do.
    size_t length = std::strlen(text);
    bool ends_line = length > 0 && text[length - 1] == '\n';
    std::fprintf(stderr, "SkyRake: %s%s", text, ends_line ? "" : "\n");
}

void backend_shutdown()
{
    backend_destroy_window();
    gamepad_close_all();
    SDL_Quit();
}
