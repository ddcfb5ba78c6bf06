// headless.cpp -- the back end without a display: virtual clock, kept frames, no window
//
// The clock is the core's exact virtual clock, always: time counts units of 1/(182 F) s in 64
// bits, each present adds 182 (1/F s), and the tick count is N + units / (10 F), which makes
// 18.2 ticks a second. Nothing here sleeps or paces. The hooks of headless.h sit on the core's.
#include "platform/headless/headless.h"

#include "platform/backend.h"
#include "platform/core/hooks.h"
#include "platform/core/picture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes the place of a display: each presented picture is copied into one kept frame, input comes
// from hooks that a caller installs, and time is read from the core's virtual clock. The present
// and pump hooks are reached through adapters registered with the core, while the events and
// paused hooks are called straight from the back end routines. They all share the variables below,
// which headless_reset returns to their starting values.
int16_t client_width = 392, client_height = 223;
HeadlessPresentHook present_hook = nullptr;
void* present_context = nullptr;
HeadlessPumpHook pump_hook = nullptr;
void* pump_context = nullptr;
uint32_t presents = 0;
HeadlessFrame last_frame;
WindowLook window_look;
HeadlessPumpHook events_hook = nullptr;
void* events_context = nullptr;
HeadlessPumpHook paused_hook = nullptr;
void* paused_context = nullptr;
KeyBindings keys_given;

void pump_adapter(void*)
{
    if (pump_hook != nullptr)
        pump_hook(pump_context);
}

// The core calls it after backend_present, so last_frame is the frame just shown.
void present_adapter(const PresentFrame&, uint32_t, void*)
{
    if (present_hook != nullptr)
        present_hook(last_frame, present_context);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// headless.h

void headless_set_clock(uint32_t count, int16_t fps)
{
    // At 60 frames a second a tick is 600 units, so 60 presents add 60 x 182 = 10920 units: 18
    // whole ticks and 120 units towards the next.
    core_use_virtual_clock(count, fps);
}

void headless_set_client_size(int16_t width, int16_t height)
{
    // Nothing is sent to the window here; the new size is reported at the next
    // backend_show_window.
    client_width = width < 0 ? 0 : width;
    client_height = height < 0 ? 0 : height;
}

void headless_on_present(HeadlessPresentHook hook, void* context)
{
    // Taking the adapter off first means that replacing a hook does not add a second registration,
    // and that a null hook leaves none.
    core_remove_present_hook(present_adapter, nullptr);
    present_hook = hook;
    present_context = context;
    if (hook != nullptr)
        core_add_present_hook(present_adapter, nullptr);
}

void headless_on_pump(HeadlessPumpHook hook, void* context)
{
    core_remove_pump_hook(pump_adapter, nullptr);
    pump_hook = hook;
    pump_context = context;
    if (hook != nullptr)
        core_add_pump_hook(pump_adapter, nullptr);
}

// This hook runs inside backend_pump_events, so PeekMessage calls it before the pause hold and the
// pump hooks, and messages it posts can be taken by that same PeekMessage. core_collect_events
// reaches it too, without running the pump hooks.
void headless_on_events(HeadlessPumpHook hook, void* context)
{
    events_hook = hook;
    events_context = context;
}

void headless_on_paused(HeadlessPumpHook hook, void* context)
{
    paused_hook = hook;
    paused_context = context;
}

KeyBindings headless_keys()
{
    return keys_given;
}

uint32_t headless_present_count()
{
    return presents;
}

// The reference is to the one kept frame, which the next present overwrites; copy it to compare
// two pictures.
const HeadlessFrame& headless_last_frame()
{
    return last_frame;
}

bool headless_write_png(const HeadlessFrame& frame, const char* path)
{
    PresentFrame shown{};
    // Pixels are passed on only if their count matches the stated size, so the writer never gets a
    // pointer to fewer bytes than width x height.
    bool whole = frame.indices.size() ==
                 static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    shown.indices = whole ? frame.indices.data() : nullptr;
    shown.stride = frame.width;
    shown.width = frame.width;
    shown.height = frame.height;
    shown.colours = frame.colours;
    return core_write_indexed_png_file(shown, path);
}

void headless_reset()
{
    core_use_virtual_clock(0, 60);
    // Going through the setters also unregisters the adapters from the core, which clearing the
    // pointers alone would not do.
    headless_on_present(nullptr, nullptr);
    headless_on_pump(nullptr, nullptr);
    // The client area CreateWindow works out for a default 400 x 250 window: 400 - 8 by 250 - 27.
    client_width = 392;
    client_height = 223;
    presents = 0;
    last_frame = HeadlessFrame{};
    window_look = WindowLook{};
    paused_hook = nullptr;
    paused_context = nullptr;
    events_hook = nullptr;
    events_context = nullptr;
    keys_given = KeyBindings{};
}

// ---------------------------------------------------------------------------------------------
// backend.h

// Nothing to open; the look is only kept, to be given back.
bool backend_start(const BackendStart& start)
{
    window_look = start.look;
    keys_given = start.keys;
    return true;
}

WindowLook backend_window_look()
{
    return window_look;
}

std::string backend_settings_dir(const char*)
{
    return "";
}

// The size asked for is ignored; ShowWindow gets the one set by headless_set_client_size.
bool backend_create_window(const char*, int16_t, int16_t)
{
    return true;
}

void backend_show_window(int16_t show_command, int16_t* width, int16_t* height, bool* focused)
{
    // A minimised window reports 0 x 0 yet still counts as focused; only a hidden one does not.
    bool minimised = show_command == SW_SHOWMINIMIZED || show_command == SW_HIDE;
    *width = minimised ? 0 : client_width;
    *height = minimised ? 0 : client_height;
    *focused = show_command != SW_HIDE;
}

void backend_destroy_window()
{
}

void backend_pump_events()
{
    if (events_hook != nullptr)
        events_hook(events_context);
}

void backend_present(const PresentFrame& frame)
{
    HeadlessFrame& f = last_frame;
    f.number = ++presents;
    f.width = frame.width > 0 ? frame.width : 0;
    f.height = frame.height > 0 ? frame.height : 0;
    f.indices.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
    // Kept rows are packed while the source's may be further apart: with width 5 and stride 8, row
    // 2 is read from offset 16 and written at 10.
    for (int16_t y = 0; y < f.height; ++y)
        std::memcpy(f.indices.data() + static_cast<size_t>(y) * f.width,
                    frame.indices + static_cast<int64_t>(y) * frame.stride, static_cast<size_t>(f.width));
    std::memcpy(f.colours, frame.colours, sizeof f.colours);
    // The client bounds are inclusive, hence the + 1: 0 to 391 is 392 wide. Reversed bounds give
    // 0.
    int32_t cw = frame.client_maxx - frame.client_minx + 1;
    int32_t ch = frame.client_maxy - frame.client_miny + 1;
    f.client_width = static_cast<int16_t>(cw > 0 ? cw : 0);
    f.client_height = static_cast<int16_t>(ch > 0 ? ch : 0);
}

uint32_t backend_clock()
{
    return core_virtual_count();
}

// The core has already moved the virtual clock to the end of the wait.
void backend_tick_wait(int16_t)
{
}

// Returns at once, since nobody is there to press a button; the caption is dropped.
void backend_message_box(const char* text, const char*, UINT)
{
    size_t length = std::strlen(text);
    bool ends_line = length > 0 && text[length - 1] == '\n';
    std::fprintf(stderr, "SkyRake: %s%s", text, ends_line ? "" : "\n");
    std::fflush(stderr);
}

void backend_shutdown()
{
}

void backend_paused_frame()
{
    // An installed hook replaces the Start press entirely, so it has to drive the menu itself.
    if (paused_hook != nullptr)
        paused_hook(paused_context);
    else
        core_menu_button(MenuKey::start, true);
}

void backend_set_keys(const KeyBindings& keys)
{
    keys_given = keys;
}

void backend_set_window_look(const WindowLook& look)
{
    // Only these three fields change; anything else in the look stays as backend_start stored it.
    window_look.fullscreen = look.fullscreen;
    window_look.scale = look.scale;
    window_look.pause_unfocused = look.pause_unfocused;
}

void backend_show_note(const std::string&)
{
}

std::string backend_screenshot_dir()
{
    return "";
}

std::vector<std::string> backend_screenshot_lines()
{
    return {};
}
