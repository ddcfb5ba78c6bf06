// sdl_window.cpp -- the real window: SDL2 opens it, collects its events and keeps the time
//
// Notes:
// - The picture is sdl_present.cpp's: the ways it reaches the window, the stretch, the note.
// - No vsync: the pace comes from fixed deadlines on the steady clock (sdl_timing.cpp), which
//   holds 60 a second on any display, also while the window is minimised.
// - Beyond the original: F11 and Alt+Enter switch borderless desktop fullscreen, F10 switches
//   the scaling (stretch, aspect, integer, sharp), F12 saves the view as a picture and Shift+F12 the
//   window as shown, and gamepads steer (sdl_gamepad.cpp). Each of these keys still reaches the
//   game as the key it is, so the game plays the same as with any other key pressed.
// - Events are collected at every present and while the game waits for the clock, not only
//   when the game looks at its queue: the opening picture and the intro take nothing from the
//   queue for about 5 s, and the window keys act at once all the same. What the game is told
//   (keys, sizes, focus, closing) waits in its queue until its loop reads it, as designed.
// - The first window, with no size remembered or asked for, is sized to the desktop
//   (first_window_size) and centred on it; the original's 400 x 250 window (392 x 223 inside)
//   is --window 392x223.
// - On a screen of a handheld's size (starts_fullscreen_on) the first start is fullscreen,
//   scaled in proportion, unless the settings or the options say how it starts.
// - The window's X11 class and Wayland app id are the desktop file's name, so that desktops
//   show the game's icon for it (backend_start sets them before SDL starts); the window's own
//   icon is the same picture.
#include "files/shown.h"
#include "platform/backend.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

SDL_Window* window = nullptr;

WindowLook look;                     // how the window looks (or is to look when it opens)
bool look_given = false;             // sdl_set_window_look was called: its size counts
bool fullscreen_chosen = true;       // the player said whether it starts fullscreen
bool scale_chosen = true;            // and how it scales
SDL_Surface* icon = nullptr;         // the window's icon, RGBA
std::string open_failure;            // why the last window could not be opened, for the box
std::string note_at_show;            // the note for the window's next showing

// What the game was last told about the window, so that SDL's overlapping events (a resize
// comes as both "resized" and "size changed") make one message each.
int32_t told_width = -1;
int32_t told_height = -1;
WPARAM told_kind = SIZE_RESTORED;
bool minimised = false;
bool maximised = false;
bool focused = false;
bool close_posted = false;
// The client size the game has heard of: what it was told when the window was shown or by the
// time its loop last looked at the queue.
int32_t heard_width = 0;
int32_t heard_height = 0;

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

// The display went away under the game (the X server or the Wayland compositor ended): not a
// close of the player's. The game cannot go on and says so; what it was writing is finished at
// the exit (the recording ends whole), and the status is that of a fatal error.
[[noreturn]] void display_went_away()
{
    std::fputs("skyrake: the display went away\n", stderr);
    std::fflush(stderr);
    std::exit(1);
}

void post_close()
{
    // Closing the window comes from SDL as a window event and then as SDL_QUIT; the game's
    // default procedure destroys the window at the first, so one is all it needs. Only a close
    // that is in the queue counts: one that found no room is asked for again by the next.
    if (close_posted)
        return;
    close_posted = core_post(WM_CLOSE, 0, 0);
}

void on_window_event(const SDL_WindowEvent& e)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        sdl_redraw_soon();               // SDL makes a new surface, perhaps at the same place
        post_size(e.data1, e.data2);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
        sdl_redraw_soon();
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
        (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER))) {
        sdl_set_fullscreen(!look.fullscreen);
    } else if (code == SDL_SCANCODE_F10) {
        // Some modes look alike in some windows: the note says which one it is now.
        sdl_set_scale_mode(next_scale_mode(look.scale));
        sdl_show_note(scale_mode_note(look.scale));
    } else if (code == SDL_SCANCODE_F12) {
        sdl_want_screenshot((e.keysym.mod & KMOD_SHIFT) != 0);
    }
}

void on_key_event(const SDL_KeyboardEvent& e)
{
    bool down = e.type == SDL_KEYDOWN;
    if (window != nullptr)
        on_window_key(e);
    // The menu has the first say: Esc, and every key while it is open, are its own.
    if (window != nullptr &&
        core_menu_key(SDL_GetScancodeName(e.keysym.scancode), down, e.repeat != 0))
        return;
    PcKey key = core_pc_key(e.keysym.scancode);
    // A held key repeats as key downs: the key table already has it down. The table hears of
    // the key as the game key it stands for, if any (sdl_set_key_bindings).
    if (e.repeat == 0)
        core_key_event(core_game_scan_code(e.keysym.scancode), sdl_key_id(e.keysym.scancode),
                       down);
    if (key.virtual_key == 0)
        return;                          // no PC key: it counts as a key, but has no message
    LPARAM lparam = core_key_lparam(key, down, e.repeat != 0);
    core_post(down ? WM_KEYDOWN : WM_KEYUP, key.virtual_key, lparam);
}

// A point of the window in the picture's pixels (more than the window's units on a desktop that
// scales windows).
void in_pixels(int32_t x, int32_t y, int32_t* px, int32_t* py)
{
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    *px = w > 0 ? static_cast<int32_t>(int64_t{x} * pw / w) : x;
    *py = h > 0 ? static_cast<int32_t>(int64_t{y} * ph / h) : y;
}

void on_mouse_motion(const SDL_MouseMotionEvent& e)
{
    if (window == nullptr)
        return;
    int32_t x = 0, y = 0;
    in_pixels(e.x, e.y, &x, &y);
    core_menu_pointer(x, y, false, (e.state & SDL_BUTTON_LMASK) != 0);
}

void on_mouse_button(const SDL_MouseButtonEvent& e)
{
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (window != nullptr && e.button == SDL_BUTTON_LEFT) {
        // Down: a click; up: the end of a drag (a recording's bar).
        int32_t x = 0, y = 0;
        in_pixels(e.x, e.y, &x, &y);
        core_menu_pointer(x, y, down, down);
        return;
    }
    // The menu takes the buttons that count as keys as well, while it is open.
    if (down && core_overlay_shown() && core_menu_button(MenuKey::none, true))
        return;
    if (e.button == SDL_BUTTON_RIGHT)
        core_mouse_button(2, down);
    else if (e.button == SDL_BUTTON_MIDDLE)
        core_mouse_button(3, down);
}

// ---------------------------------------------------------------------------------------------
// Time

// Nanoseconds since local midnight, by the wall clock.
int64_t ns_since_midnight()
{
    using namespace std::chrono;
    auto now = system_clock::now();
    auto whole = floor<seconds>(now);
    std::tm local{};
    host_local_time(system_clock::to_time_t(whole), &local);
    int64_t day_seconds = (static_cast<int64_t>(local.tm_hour) * 60 + local.tm_min) * 60 +
                          local.tm_sec;
    return day_seconds * NANOSECONDS_PER_SECOND + duration_cast<nanoseconds>(now - whole).count();
}

// The tick wait's wall clock.
int64_t wall_now_ns(void*)
{
    return ns_since_midnight();
}

// The window keys act while the game waits (the opening picture stands 1.6 s), and the picture
// is drawn again when they or the window changed it; so no sleep outlasts a frame.
void wall_sleep_serving_window(int64_t ns, void*)
{
    sdl_collect_events();
    sdl_redraw_if_wanted();
    ns = std::min<int64_t>(ns, NANOSECONDS_PER_SECOND / PRESENTS_PER_SECOND);
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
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
    sdl_redraw_soon();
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
    sdl_redraw_soon();
}

void sdl_heard_size(int32_t* width, int32_t* height)
{
    *width = heard_width;
    *height = heard_height;
}

void sdl_collect_events()
{
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT:
            // On Wayland a lost compositor comes as a quit, like a close.
            if (wayland_display_lost(window))
                display_went_away();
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
        case SDL_MOUSEMOTION:
            on_mouse_motion(e.motion);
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

// ---------------------------------------------------------------------------------------------
// The first window and the icon

void first_window_size(int32_t usable_width, int32_t usable_height, int32_t* width,
                       int32_t* height)
{
    constexpr int32_t view_w = 320, view_h = 200;
    // Whole multiples k with k * 320 <= 2/3 of the width and k * 200 <= 2/3 of the height.
    int64_t across = int64_t{std::max(usable_width, 0)} * 2 / (3 * view_w);
    int64_t down = int64_t{std::max(usable_height, 0)} * 2 / (3 * view_h);
    int32_t k = static_cast<int32_t>(std::clamp<int64_t>(std::min(across, down), 2, 64));
    *width = k * view_w;
    *height = k * view_h;
}

bool starts_fullscreen_on(int32_t display_width, int32_t display_height)
{
    return display_width > 0 && display_height > 0 && display_width <= HANDHELD_WIDTH &&
           display_height <= HANDHELD_HEIGHT;
}

ScaleMode handheld_scale(int32_t display_width, int32_t display_height)
{
    const bool whole_times = display_width % 320 == 0 && display_height % 200 == 0 &&
                             display_width / 320 == display_height / 200;
    return whole_times ? ScaleMode::integer : ScaleMode::aspect;
}

void sdl_start_chosen(bool fullscreen, bool scale)
{
    fullscreen_chosen = fullscreen;
    scale_chosen = scale;
}

bool fit_window_size(int32_t usable_width, int32_t usable_height, int32_t* width,
                     int32_t* height)
{
    int32_t w = std::max(*width, MIN_WINDOW_WIDTH), h = std::max(*height, MIN_WINDOW_HEIGHT);
    if (usable_width > 0)
        w = std::min(w, usable_width);
    if (usable_height > 0)
        h = std::min(h, usable_height);
    const bool changed = w != *width || h != *height;
    *width = w;
    *height = h;
    return changed;
}

bool sdl_set_window_icon_png(const uint8_t* png, size_t size)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png == nullptr || size == 0 || !png_image_begin_read_from_memory(&image, png, size))
        return false;
    image.format = PNG_FORMAT_RGBA;
    SDL_Surface* made = nullptr;
    if (image.width > 0 && image.height > 0 && image.width <= 1024 && image.height <= 1024)
        made = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                              static_cast<int>(image.height), 32,
                                              SDL_PIXELFORMAT_RGBA32);
    if (made == nullptr ||
        !png_image_finish_read(&image, nullptr, made->pixels, made->pitch, nullptr)) {
        png_image_free(&image);
        SDL_FreeSurface(made);
        return false;
    }
    SDL_FreeSurface(icon);
    icon = made;
    return true;
}

SDL_Surface* sdl_window_icon()
{
    return icon;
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
    // The window surface in plain memory, not through OpenGL (see sdl_present.cpp).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL keeps the display awake by default; a game left to its autopilot would keep it
    // awake for ever.
    SDL_EnableScreenSaver();

    // The size the player chose (--window, or the last run's) wins; without one, the first
    // window's size on this desktop, centred. The game itself asks for 400 x 250 (392 x 223
    // inside), the original's window.
    int width = std::max<int>(client_width, 1), height = std::max<int>(client_height, 1);
    int position = SDL_WINDOWPOS_UNDEFINED;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = SDL_Rect{};
    if (look_given && look.width > 0 && look.height > 0) {
        // A window of 1 x 1 can be neither seen nor grabbed, and one larger than the desktop
        // costs its whole surface in memory (a gigabyte at 16384 x 16384) for nothing shown.
        int32_t w = look.width, h = look.height;
        if (fit_window_size(usable.w, usable.h, &w, &h)) {
            std::string on_desktop;
            if (usable.w > 0 && usable.h > 0)
                on_desktop = " on this " + std::to_string(usable.w) + " x " +
                             std::to_string(usable.h) + " desktop";
            std::fprintf(stderr,
                         "skyrake: a %d x %d window cannot be seen whole and grabbed%s; it opens "
                         "at %d x %d\n",
                         look.width, look.height, on_desktop.c_str(), w, h);
        }
        width = w;
        height = h;
    } else if (usable.w > 0 && usable.h > 0) {
        int32_t w = 0, h = 0;
        first_window_size(usable.w, usable.h, &w, &h);
        width = w;
        height = h;
        position = SDL_WINDOWPOS_CENTERED;
    }
    look.width = width;
    look.height = height;
    // A small screen starts fullscreen, and in proportion (its shape is seldom the view's),
    // unless the player said otherwise; the window's size stays the one to go back to.
    // The handhelds and the small boards run Linux; on Windows the first window is a window
    // (Wine, which the Windows checks run under, makes up a small screen of its own).
#ifndef _WIN32
    SDL_Rect whole{};
    if (!fullscreen_chosen && SDL_GetDisplayBounds(0, &whole) == 0 &&
        starts_fullscreen_on(whole.w, whole.h)) {
        look.fullscreen = true;
        if (!scale_chosen)
            look.scale = handheld_scale(whole.w, whole.h);
    }
#endif
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (look.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(title, position, position, width, height, flags);
    if (window == nullptr) {
        std::fprintf(stderr, "skyrake: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    // Nothing to show the picture with: the window is no use, and the game ends with its
    // fatal error rather than run unseen.
    std::string why;
    if (!present_open(window, &why)) {
        std::fprintf(stderr, "skyrake: %s\n", why.c_str());
        open_failure = why;
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    if (icon != nullptr)
        SDL_SetWindowIcon(window, icon);
    host_watch_display(display_went_away);
    // The game reads keys, not text: no input method is needed for it.
    SDL_StopTextInput();
    told_width = told_height = -1;
    told_kind = SIZE_RESTORED;
    heard_width = heard_height = 0;
    minimised = maximised = focused = close_posted = false;
    open_failure.clear();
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
    heard_width = width;
    heard_height = height;
    told_kind = minimised ? SIZE_MINIMIZED : maximised ? SIZE_MAXIMIZED : SIZE_RESTORED;
    focused = show_command != SW_HIDE && !minimised &&
              (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;

    *client_width = static_cast<int16_t>(size_word(width));
    *client_height = static_cast<int16_t>(size_word(height));
    *has_focus = focused;
    if (show_command != SW_HIDE && !note_at_show.empty()) {
        sdl_show_note(note_at_show, OPENING_NOTE_NANOSECONDS);
        note_at_show.clear();
    }
}

void sdl_note_when_shown(const std::string& text)
{
    note_at_show = text;
}

void backend_destroy_window()
{
    if (window == nullptr)
        return;
    look = sdl_window_look();            // kept for the settings file
    sdl_show_note("");                   // a note was this window's
    present_close();
    SDL_DestroyWindow(window);
    window = nullptr;
}

void backend_pump_events()
{
    sdl_collect_events();
    // The game's loop reads every message waiting before it draws again: from here on it
    // knows the size it was last told.
    heard_width = std::max(told_width, 0);
    heard_height = std::max(told_height, 0);
}

// ---------------------------------------------------------------------------------------------
// The clock

uint32_t backend_clock()
{
    return clock_count_at(ns_since_midnight() / 1000000);
}

void backend_tick_wait(int16_t n)
{
    wait_clock_changes(n, WallClock{wall_now_ns, wall_sleep_serving_window, nullptr});
}

// ---------------------------------------------------------------------------------------------
// The menu

void backend_paused_frame()
{
    sdl_collect_events();
    sdl_redraw_if_wanted();
    std::this_thread::sleep_for(
        std::chrono::nanoseconds(NANOSECONDS_PER_SECOND / PRESENTS_PER_SECOND));
}

void backend_set_keys(const KeyBindings& keys)
{
    sdl_set_key_bindings(keys);
}

void backend_set_window_look(const WindowLook& wanted)
{
    sdl_set_fullscreen(wanted.fullscreen);
    if (wanted.scale != look.scale)
        sdl_set_scale_mode(wanted.scale);
    look.pause_unfocused = wanted.pause_unfocused;
}

void backend_show_note(const std::string& text)
{
    sdl_show_note(printable(text), OPENING_NOTE_NANOSECONDS);
}

std::string backend_screenshot_dir()
{
    return screenshot_dir();
}

std::vector<std::string> backend_screenshot_lines()
{
    return {};
}

// ---------------------------------------------------------------------------------------------
// Messages and the end

void backend_message_box(const char* text, const char* caption, UINT type)
{
    // A window that could not be opened: the box says why as well, for a player who started the
    // game from the desktop's menu and sees no standard error.
    std::string shown = text;
    if (!open_failure.empty() && window == nullptr)
        shown += "\n\n(" + open_failure + ")";
    // The box is the game's last word: Ctrl+C or a SIGTERM while it is shown ends the game.
    sdl_end_on_signals();
    if (host_message_box(shown.c_str(), caption, (type & MB_ICONSTOP) != 0, window))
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
