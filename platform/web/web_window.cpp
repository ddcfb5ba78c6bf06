// web_window.cpp -- the game in a page: a canvas for the view, the page's keys, pads and focus
//
// Notes:
// - The window is the page. Every present puts the 320 x 200 view into the canvas of the page
//   (Module.canvas) at its own size; the page's style scales the canvas (stretch, aspect or
//   integer, nearest neighbour), so nothing here stretches; only in the sharp mode the page
//   makes its canvas a whole multiple of the view, which the view is enlarged to here (nearest)
//   and the browser smooths from there.
// - The page keeps the scaling and the pause on losing the focus in its own storage
//   (Module.pageLook, page.js): the menu shows and changes the page's, and so does F10 there.
// - The game's loop blocks, as it did on its own machine. Built with Asyncify, a present
//   sleeps (emscripten_sleep) until its deadline, 60 presents a second, and while it sleeps
//   the browser shows the frame and runs the page's events. Those events wait in our own queue
//   (web_events.cpp) until the game next looks at its messages.
// - The page may watch the presents: Module.onpresent(number, indices, stride, width, height,
//   rgba), when it is set, is called at each present with the frame's palette indices and the
//   pixels put into the canvas (views of the heap, good until the present returns), before the
//   present sleeps. A message box is shown by Module.onmessage(text, caption, is_error).
// - Beyond the original: Alt+Enter, and the page's own button, switch the page's stage to
//   fullscreen and back (F11 stays the browser's own), and gamepads steer (web_gamepad.cpp).
//   The key still reaches the game as the key it is, as on the desktop.
#include "platform/backend.h"
#include "platform/core/hooks.h"
#include "platform/core/menu.h"
#include "platform/platform.h"
#include "platform/web/web_backend.h"

#include "files/shown.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The element that goes fullscreen: the page's stage, which holds the canvas and the touch
// controls.
constexpr const char* STAGE = "#stage";

bool window_open = false;
WindowLook look;                     // the page sizes the view; kept to be given back
FramePacer pacer;
std::vector<uint32_t> pixels;        // the view as the canvas takes it: R, G, B, A bytes
// The settings' writer of the game keys' lines (BackendStart), for the page's storage.
std::string (*keys_text)(const KeyBindings& keys) = nullptr;

// ---------------------------------------------------------------------------------------------
// The page's side

// Puts width x height RGBA pixels into the page's canvas, then lets the page watch the frame.
EM_JS(void, web_put_view, (const uint32_t* rgba, int width, int height, uint32_t number,
                          const uint8_t* indices, int stride), {
    var canvas = Module['canvas'];
    if (canvas) {
        var context = canvas.skyrakeContext;
        if (!context) {
            context = canvas.getContext('2d', {alpha: false});
            canvas.skyrakeContext = context;
        }
        var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
        if (canvas.width === width && canvas.height === height) {
            context.putImageData(new ImageData(bytes, width, height), 0, 0);
        } else {
            // The page's sharp scaling: the view enlarged to the canvas, nearest neighbour.
            var frame = canvas.skyrakeFrame;
            if (!frame || frame.width !== width || frame.height !== height) {
                frame = document.createElement('canvas');
                frame.width = width;
                frame.height = height;
                canvas.skyrakeFrame = frame;
            }
            frame.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
            context.imageSmoothingEnabled = false;
            context.drawImage(frame, 0, 0, canvas.width, canvas.height);
        }
    }
    var watch = Module['onpresent'];
    if (watch)
        watch(number, HEAPU8.subarray(indices, indices + stride * (height - 1) + width), stride,
              width, height, HEAPU8.subarray(rgba, rgba + width * height * 4));
});

// The canvas's size on the page, in CSS pixels, rounded.
EM_JS(void, web_canvas_size, (int* width, int* height), {
    var canvas = Module['canvas'];
    var box = canvas ? canvas.getBoundingClientRect() : {width: 0, height: 0};
    HEAP32[width >> 2] = Math.round(box.width);
    HEAP32[height >> 2] = Math.round(box.height);
});

// The Gamepad API costs the browser a thread's work at every look, with or without a pad: the
// pads are looked at only once the page has said that one connected (a pad shows itself to a
// page at its first press after the page loaded). Until then, and again once no pad is left,
// nothing is asked.
EM_JS(void, web_watch_gamepads, (), {
    if (typeof window === 'undefined' || Module['skyrakePadWatch'])
        return;
    Module['skyrakePadWatch'] = true;
    // A pad the page already knows of (one look, once).
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var known = false;
    for (var i = 0; pads && i < pads.length; ++i)
        known = known || !!(pads[i] && pads[i].connected);
    Module['skyrakePadSeen'] = known;
    window.addEventListener('gamepadconnected', function () { Module['skyrakePadSeen'] = true; });
});

EM_JS(int, web_gamepad_connected_since, (int clear), {
    var seen = Module['skyrakePadSeen'] ? 1 : 0;
    if (clear)
        Module['skyrakePadSeen'] = false;
    return seen;
});

// The overlay over the view (the menu, the first start's card): a canvas of the view's place on
// the page at the screen's own pixels, made at its first use; the pointer over it goes to the
// menu. shown 0 hides it. Its size in pixels comes back in *width, *height when rgba is null.
EM_JS(void, web_overlay, (const uint32_t* rgba, int* width, int* height, int shown), {
    var view = Module['canvas'];
    if (!view || typeof document === 'undefined')
        return;
    var overlay = view.skyrakeOverlay;
    if (!overlay) {
        overlay = document.createElement('canvas');
        overlay.id = 'overlay';
        overlay.setAttribute('role', 'img');      // its text is its label (web_overlay_text)
        overlay.style.position = 'absolute';
        overlay.style.imageRendering = 'pixelated';
        overlay.hidden = true;
        view.parentNode.appendChild(overlay);
        view.skyrakeOverlay = overlay;
        var point = function(x, y, click) {
            var box = overlay.getBoundingClientRect();
            var scale = box.width > 0 ? overlay.width / box.width : 1;
            Module._web_pointer(Math.round((x - box.left) * scale),
                                Math.round((y - box.top) * scale), click);
        };
        overlay.addEventListener('mousemove', function(e) { point(e.clientX, e.clientY, 0); });
        overlay.addEventListener('mousedown', function(e) {
            e.preventDefault();
            point(e.clientX, e.clientY, 1);
        });
        overlay.addEventListener('touchstart', function(e) {
            e.preventDefault();
            e.stopPropagation();
            if (e.changedTouches.length > 0)
                point(e.changedTouches[0].clientX, e.changedTouches[0].clientY, 1);
        }, {passive: false});
    }
    if (!shown) {
        overlay.hidden = true;
        return;
    }
    var box = view.getBoundingClientRect(), parent = view.parentNode.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(box.width * ratio)), h = Math.max(1, Math.round(box.height * ratio));
    if (!rgba) {
        HEAP32[width >> 2] = w;
        HEAP32[height >> 2] = h;
        return;
    }
    w = HEAP32[width >> 2];
    h = HEAP32[height >> 2];
    overlay.style.left = (box.left - parent.left) + 'px';
    overlay.style.top = (box.top - parent.top) + 'px';
    overlay.style.width = box.width + 'px';
    overlay.style.height = box.height + 'px';
    if (overlay.width !== w || overlay.height !== h) {
        overlay.width = w;
        overlay.height = h;
    }
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4);
    overlay.getContext('2d').putImageData(new ImageData(bytes, w, h), 0, 0);
    overlay.hidden = false;
});

// What the overlay shows, as text, for a reader of the screen.
EM_JS(void, web_overlay_text, (const char* text), {
    var view = Module['canvas'];
    if (view && view.skyrakeOverlay)
        view.skyrakeOverlay.setAttribute('aria-label', UTF8ToString(text));
});

// The page's own storage of the keys, in the form of window.conf's [keys] (null: none kept).
EM_JS(void, web_store_keys, (const char* text), {
    try {
        localStorage.setItem('skyrake.keys', UTF8ToString(text));
    } catch (e) {
    }
});
EM_JS(int, web_stored_keys, (char* out, int size), {
    var text = null;
    try {
        text = typeof localStorage !== 'undefined' ? localStorage.getItem('skyrake.keys') : null;
    } catch (e) {
    }
    if (text === null || lengthBytesUTF8(text) >= size)
        return 0;
    stringToUTF8(text, out, size);
    return 1;
});

// The scaling (ScaleMode's number) and the pause on losing the focus as the page keeps them;
// 0 when no page keeps them (the look given at the start then stays).
static_assert(static_cast<int>(ScaleMode::stretch) == 0 && static_cast<int>(ScaleMode::aspect) == 1 &&
              static_cast<int>(ScaleMode::integer) == 2 && static_cast<int>(ScaleMode::sharp) == 3,
              "page.js lists the modes in this order");
EM_JS(int, web_page_look, (int* scale, int* pause_unfocused), {
    var page = Module['pageLook'];
    if (!page)
        return 0;
    var look = page.get();
    HEAP32[scale >> 2] = look.scale;
    HEAP32[pause_unfocused >> 2] = look.pauseUnfocused ? 1 : 0;
    return 1;
});
EM_JS(void, web_set_page_look, (int scale, int pause_unfocused), {
    var page = Module['pageLook'];
    if (page)
        page.set(scale, pause_unfocused != 0);
});

EM_JS(int, web_page_has_focus, (), {
    return typeof document !== 'undefined' && document.hasFocus() && !document.hidden ? 1 : 0;
});

// Milliseconds since local midnight, by the page's wall clock.
EM_JS(double, web_ms_since_midnight, (), {
    var d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 +
           d.getMilliseconds();
});

EM_JS(void, web_show_message, (const char* text, const char* caption, int is_error), {
    var show = Module['onmessage'];
    if (show)
        show(UTF8ToString(text), UTF8ToString(caption), is_error != 0);
    else
        err(UTF8ToString(caption) + ': ' + UTF8ToString(text));
});

// ---------------------------------------------------------------------------------------------
// Events

void queue_resize()
{
    int width = 0, height = 0;
    web_canvas_size(&width, &height);
    WebEvent e{};
    e.kind = WebEventKind::resized;
    e.width = static_cast<int16_t>(std::clamp(width, 0, static_cast<int>(INT16_MAX)));
    e.height = static_cast<int16_t>(std::clamp(height, 0, static_cast<int>(INT16_MAX)));
    web_queue_event(e);
}

void toggle_fullscreen()
{
    EmscriptenFullscreenChangeEvent now{};
    if (emscripten_get_fullscreen_status(&now) == EMSCRIPTEN_RESULT_SUCCESS && now.isFullscreen)
        emscripten_exit_fullscreen();
    else
        emscripten_request_fullscreen(STAGE, false);
}

// Keys that the browser would act on (scrolling the page, moving the focus) go to the game
// only; the function keys and the system key's combinations stay the browser's.
bool keep_from_browser(const char* code, const PcKey& key, bool meta)
{
    if (meta || key.scan_code == 0)
        return false;
    bool function_key = code[0] == 'F' && code[1] >= '1' && code[1] <= '9';
    return !function_key;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void*)
{
    bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    PcKey key = web_pc_key(e->code);
    // Our window key, handled here because a browser grants fullscreen only inside the
    // handler of a key or a click.
    if (down && !e->repeat && e->altKey &&
        (std::strcmp(e->code, "Enter") == 0 || std::strcmp(e->code, "NumpadEnter") == 0))
        toggle_fullscreen();
    EmscriptenFullscreenChangeEvent screen{};
    const bool fullscreen = emscripten_get_fullscreen_status(&screen) == EMSCRIPTEN_RESULT_SUCCESS &&
                            screen.isFullscreen;
    // In fullscreen the browser takes Esc for itself: there P opens the menu.
    if (down && !e->repeat && fullscreen && std::strcmp(e->code, "KeyP") == 0 &&
        !menu_state().open) {
        web_menu_button();
        return EM_TRUE;
    }
    WebEvent event{};
    event.kind = WebEventKind::key;
    event.row = static_cast<int16_t>(web_key_row(e->code));
    event.down = down;
    event.repeat = down && e->repeat;
    event.key = key;
    event.game_code = web_game_scan_code(e->code);
    event.key_id = web_key_id(e->code);
    web_queue_event(event);
    return keep_from_browser(e->code, key, e->metaKey) ? EM_TRUE : EM_FALSE;
}

EM_BOOL on_focus(int type, const EmscriptenFocusEvent*, void*)
{
    WebEvent event{};
    event.kind = type == EMSCRIPTEN_EVENT_FOCUS ? WebEventKind::focus_gained
                                                : WebEventKind::focus_lost;
    web_queue_event(event);
    return EM_FALSE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*)
{
    if (e->hidden) {
        WebEvent event{};
        event.kind = WebEventKind::focus_lost;
        web_queue_event(event);
    }
    return EM_FALSE;
}

EM_BOOL on_resize(int, const EmscriptenUiEvent*, void*)
{
    queue_resize();
    return EM_FALSE;
}

EM_BOOL on_fullscreen_change(int, const EmscriptenFullscreenChangeEvent*, void*)
{
    queue_resize();
    return EM_FALSE;
}

void listen()
{
    const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(page, nullptr, true, on_key);
    emscripten_set_keyup_callback(page, nullptr, true, on_key);
    emscripten_set_blur_callback(page, nullptr, true, on_focus);
    emscripten_set_focus_callback(page, nullptr, true, on_focus);
    emscripten_set_visibilitychange_callback(nullptr, true, on_visibility);
    emscripten_set_resize_callback(page, nullptr, true, on_resize);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true,
                                             on_fullscreen_change);
}

// True while pads are sampled: from a connect event until a look finds none connected.
bool pads_watched = false;

void sample_gamepads()
{
    if (!pads_watched) {
        if (!web_gamepad_connected_since(1))
            return;
        pads_watched = true;
    }
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    int count = std::min(emscripten_get_num_gamepads(), MAX_PADS);
    int connected = 0;
    for (int slot = 0; slot < MAX_PADS; ++slot) {
        EmscriptenGamepadEvent pad{};
        WebPadState state;
        if (slot < count && emscripten_get_gamepad_status(slot, &pad) == EMSCRIPTEN_RESULT_SUCCESS &&
            pad.connected) {
            ++connected;
            state.connected = true;
            state.buttons = static_cast<int16_t>(std::clamp(pad.numButtons, 0, WEB_PAD_BUTTONS));
            state.axes = static_cast<int16_t>(std::clamp(pad.numAxes, 0, WEB_PAD_AXES));
            for (int b = 0; b < state.buttons; ++b) {
                state.pressed[b] = pad.digitalButton[b] != 0;
                state.value[b] = pad.analogButton[b];
            }
            for (int a = 0; a < state.axes; ++a)
                state.axis[a] = pad.axis[a];
        }
        web_gamepad_update(slot, state);
    }
    // No pad left: back to waiting for one, unless one connected meanwhile.
    if (connected == 0)
        pads_watched = web_gamepad_connected_since(1) != 0;
}

// The overlay drawn again when what is over the view changed, or hidden when nothing is.
uint32_t overlay_drawn = 0;
bool overlay_up = false;
std::vector<uint32_t> overlay_pixels;

void show_overlay()
{
    const bool shown = core_overlay_shown();
    const uint32_t version = core_overlay_version();
    if (!shown) {
        if (overlay_up)
            web_overlay(nullptr, nullptr, nullptr, 0);
        overlay_up = false;
        return;
    }
    int width = 0, height = 0;
    web_overlay(nullptr, &width, &height, 1);
    if (width <= 0 || height <= 0)
        return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (overlay_up && version == overlay_drawn && overlay_pixels.size() == count)
        return;
    overlay_pixels.assign(count, 0);
    core_draw_overlay(overlay_pixels.data(), width, width, height);
    // What the menu left black lets the view show through, darkened; the rest is opaque.
    const uint32_t see_through = menu_state().open ? 0xAA000000u : 0;
    for (uint32_t& p : overlay_pixels)
        p = p == 0 ? see_through
                   : 0xFF000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    web_overlay(overlay_pixels.data(), &width, &height, 1);
    web_overlay_text(menu_overlay_text().c_str());
    overlay_drawn = version;
    overlay_up = true;
}

void sleep_until(double deadline_ms)
{
    double wait = deadline_ms - emscripten_get_now();
    // Always a yield, so the browser shows the frame and runs the page's events.
    emscripten_sleep(wait > 0 ? static_cast<unsigned>(std::lround(wait)) : 0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The page's controls (called by the page's script)

void web_toggle_fullscreen()
{
    toggle_fullscreen();
}

// ---------------------------------------------------------------------------------------------
// The window

// The page is open already; the look (the page's own scaling, fullscreen only from a key or a
// click) is only kept. The keys for the game's five are the desktop's.
bool backend_start(const BackendStart& start)
{
    look = start.look;
    web_set_key_bindings(start.keys);
    web_watch_gamepads();
    // The keys the player chose in this page before, kept in its own storage in the settings'
    // form, read by the settings' own reader.
    keys_text = start.keys_text;
    char stored[4096];
    KeyBindings keys;
    if (start.keys_from_text != nullptr &&
        web_stored_keys(stored, static_cast<int>(sizeof stored)) != 0 &&
        start.keys_from_text(stored, &keys)) {
        web_set_key_bindings(keys);
        menu_use_keys(keys);
    } else {
        web_set_key_bindings(start.keys);
    }
    return true;
}

WindowLook backend_window_look()
{
    WindowLook now = look;
    int scale = 0, pause_unfocused = 0;
    if (web_page_look(&scale, &pause_unfocused) != 0 && scale >= 0 &&
        scale <= static_cast<int>(ScaleMode::sharp)) {
        now.scale = static_cast<ScaleMode>(scale);
        now.pause_unfocused = pause_unfocused != 0;
    }
    EmscriptenFullscreenChangeEvent status{};
    now.fullscreen = emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS &&
                     status.isFullscreen;
    return now;
}

// The page's file system lasts as long as the page: nothing kept there outlives it, so the
// program's own rule stands (and keeps nothing that matters).
std::string backend_settings_dir(const char*)
{
    return "";
}

bool backend_create_window(const char*, int16_t, int16_t)
{
    if (window_open)
        return false;
    window_open = true;
    web_events_reset();
    pads_watched = false;
    listen();
    return true;
}

void backend_show_window(int16_t show_command, int16_t* client_width, int16_t* client_height,
                         bool* focused)
{
    *client_width = *client_height = 0;
    *focused = false;
    if (!window_open || show_command == SW_HIDE || show_command == SW_SHOWMINIMIZED)
        return;
    int width = 0, height = 0;
    web_canvas_size(&width, &height);
    *client_width = static_cast<int16_t>(std::clamp(width, 0, static_cast<int>(INT16_MAX)));
    *client_height = static_cast<int16_t>(std::clamp(height, 0, static_cast<int>(INT16_MAX)));
    *focused = web_page_has_focus() != 0;
    web_set_shown(*client_width, *client_height, *focused);
}

void backend_destroy_window()
{
    if (!window_open)
        return;
    emscripten_html5_remove_all_event_listeners();
    web_gamepads_release();
    window_open = false;
}

void backend_pump_events()
{
    if (!window_open)
        return;
    sample_gamepads();
    web_deliver_events();
}

void backend_present(const PresentFrame& frame)
{
    if (window_open && frame.indices != nullptr && frame.width > 0 && frame.height > 0) {
        // The canvas takes R, G, B, A bytes: the shared expansion gives 0x00RRGGBB words, so it
        // is handed the colours with red and blue swapped, and every pixel is made opaque.
        PALETTEENTRY colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = PALETTEENTRY{frame.colours[i].blue, frame.colours[i].green,
                                      frame.colours[i].red, 0};
        size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
        if (pixels.size() < count)
            pixels.resize(count);
        core_expand_pixels(frame.indices, frame.stride, frame.width, frame.height, colours,
                           pixels.data(), frame.width);
        for (size_t i = 0; i < count; ++i)
            pixels[i] |= 0xFF000000u;
        web_put_view(pixels.data(), frame.width, frame.height, core_present_count(),
                     frame.indices, frame.stride);
        show_overlay();
    }
    // The menu opens also while the intro runs without a look at its messages.
    if (window_open)
        web_deliver_menu_openers();
    // The pace, drawn or not.
    // The page's clock in milliseconds, the schedule's in nanoseconds.
    const int64_t now_ns = std::llround(emscripten_get_now() * 1e6);
    sleep_until(static_cast<double>(pacer_next_deadline(&pacer, now_ns)) / 1e6);
}

// ---------------------------------------------------------------------------------------------
// The clock

uint32_t backend_clock()
{
    return clock_count_at(static_cast<int64_t>(web_ms_since_midnight()));
}

void backend_tick_wait(int16_t n)
{
    if (n <= 0)
        return;
    uint32_t remaining = static_cast<uint32_t>(n);
    uint32_t last = backend_clock();
    while (remaining > 0) {
        int64_t now_ms = static_cast<int64_t>(web_ms_since_midnight());
        uint32_t count = clock_count_at(now_ms);
        uint32_t changes = clock_changes_between(last, count);
        if (changes > 0) {
            remaining -= std::min(changes, remaining);
            last = count;
            continue;
        }
        // Sleep to the moment of the next change; a wall clock set meanwhile is caught by the
        // bounds and the next reading.
        int64_t wait = std::clamp<int64_t>(clock_first_ms_of(count + 1) - now_ms, 1, 60);
        emscripten_sleep(static_cast<unsigned>(wait));
    }
}

// ---------------------------------------------------------------------------------------------
// The menu

void backend_paused_frame()
{
    if (window_open) {
        sample_gamepads();
        web_deliver_events();
        show_overlay();
    }
    // A frame's wait, in which the browser runs the page's events.
    emscripten_sleep(1000 / 60);
}

void backend_set_keys(const KeyBindings& keys)
{
    web_set_key_bindings(keys);
    // Kept in the page, as the settings' writer writes window.conf's [keys].
    if (keys_text != nullptr)
        web_store_keys(keys_text(keys).c_str());
}

void backend_set_window_look(const WindowLook& wanted)
{
    look.scale = wanted.scale;
    look.pause_unfocused = wanted.pause_unfocused;
    web_set_page_look(static_cast<int>(wanted.scale), wanted.pause_unfocused ? 1 : 0);
    if (wanted.fullscreen != backend_window_look().fullscreen)
        toggle_fullscreen();
}

// The page's status line beside the view.
EM_JS(void, web_status_line, (const char* text), {
    var line = document.getElementById('status');
    if (line)
        line.textContent = UTF8ToString(text);
});

void backend_show_note(const std::string& text)
{
    web_status_line(printable(text).c_str());
}

// The page saves no file: F12 (and its Screenshot button) hands the view to the browser, which
// puts it with its downloads (page.js).
std::string backend_screenshot_dir()
{
    return "";
}

std::vector<std::string> backend_screenshot_lines()
{
    return {"F12 or the Screenshot button saves", "the view, 320 x 200, as a PNG, into",
            "the browser's downloads, named", "skyrake-YYYYMMDD-HHMMSS.png"};
}

// ---------------------------------------------------------------------------------------------
// Messages and the end

void backend_message_box(const char* text, const char* caption, UINT type)
{
    web_show_message(text, caption, (type & MB_ICONSTOP) != 0 ? 1 : 0);
}

void backend_shutdown()
{
    backend_destroy_window();
}
