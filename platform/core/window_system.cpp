// window_system.cpp -- the window system the game talks to: classes, the one main window, its queue
//
// Only what the game relies on is kept: one main window at a time, its class's procedure, an
// "invalid" flag for WM_PAINT, a first-in first-out queue, and the quit flag that PeekMessage
// answers before anything else. Messages are sent (the procedure is called at once) only by
// CreateWindow, ShowWindow, UpdateWindow and DestroyWindow; everything else waits in the queue
// until the game's loop takes it.
#include "platform/platform.h"

#include "platform/backend.h"
#include "platform/core/core.h"
#include "platform/core/hooks.h"
#include "platform/core/menu.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr int MAX_CLASSES = 8;
constexpr int CLASS_NAME_SIZE = 64;
// A frame brings a handful of events; 4096 is room for many seconds of them while set-up and
// the intro take nothing from the queue. What does not fit is counted, never lost unseen.
constexpr uint32_t QUEUE_SIZE = 4096;
// A flood of input (keys held down or hammered during the intro) must not crowd out what the
// window itself says: input stops short of the last INPUT_STOP places, which the window's size,
// focus and other messages may still take, and the last CLOSE_ROOM of those are kept for
// closing the window, so that a close is never dropped and always ends the game.
constexpr uint32_t CLOSE_ROOM = 16;
constexpr uint32_t INPUT_STOP = 64;
static_assert(CLOSE_ROOM < INPUT_STOP && INPUT_STOP < QUEUE_SIZE);

// Handles the window system gives out. They only have to be nonzero and tell kinds apart.
constexpr HGDIOBJ STOCK_BASE = 0x1000;
constexpr HICON ICON_HANDLE = 0x3001;
constexpr HCURSOR CURSOR_HANDLE = 0x3101;
constexpr HDC DC_BASE = 0x4000;

struct WindowClass {
    char name[CLASS_NAME_SIZE];
    WNDPROC procedure;
};

struct Window {
    HWND handle;            // 0 while no window exists
    WNDPROC procedure;
    bool invalid;           // a WM_PAINT is owed
    bool shown;
    int16_t dcs_out;        // device contexts handed out and not yet released
};

WindowClass classes[MAX_CLASSES];
int class_count = 0;
Window window = {};
HWND last_handle = 0;       // handles are not reused, so a stale message cannot reach a new window

MSG queue[QUEUE_SIZE];
uint32_t queue_head = 0;    // index of the oldest message
uint32_t queue_length = 0;
uint32_t dropped = 0;

bool quit_posted = false;
int16_t quit_code = 0;

LRESULT send(UINT message, WPARAM wparam, LPARAM lparam)
{
    if (window.handle == 0 || window.procedure == nullptr)
        return 0;
    return window.procedure(window.handle, message, wparam, lparam);
}

// Keys, characters and mouse buttons: what the player does, as opposed to what the window says.
constexpr UINT KEY_FIRST = WM_KEYDOWN, KEY_LAST = 0x0108;
constexpr UINT MOUSE_FIRST = WM_MOUSEMOVE, MOUSE_LAST = 0x020D;

bool is_input(UINT message)
{
    return (message >= KEY_FIRST && message <= KEY_LAST) ||
           (message >= MOUSE_FIRST && message <= MOUSE_LAST);
}

// How many places a message of this kind may find taken and still be queued.
uint32_t room_for(UINT message)
{
    if (message == WM_CLOSE)
        return QUEUE_SIZE;
    return is_input(message) ? QUEUE_SIZE - INPUT_STOP : QUEUE_SIZE - CLOSE_ROOM;
}

bool enqueue(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (queue_length >= room_for(message)) {
        ++dropped;
        return false;
    }
    MSG& m = queue[(queue_head + queue_length) % QUEUE_SIZE];
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wparam;
    m.lParam = lparam;
    m.time = kit_clock();
    ++queue_length;
    return true;
}

bool in_range(UINT message, UINT filter_min, UINT filter_max)
{
    if (filter_min == 0 && filter_max == 0)
        return true;
    return message >= filter_min && message <= filter_max;
}

bool live(HWND hwnd)
{
    return hwnd != 0 && hwnd == window.handle;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Classes and stock objects

ATOM RegisterClass(const WNDCLASS* wc)
{
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr)
        return 0;
    size_t length = std::strlen(wc->lpszClassName);
    if (length == 0 || length >= CLASS_NAME_SIZE)
        return 0;
    for (int i = 0; i < class_count; ++i)
        if (strcasecmp(classes[i].name, wc->lpszClassName) == 0)
            return 0;                                   // registered already
    if (class_count == MAX_CLASSES)
        return 0;
    WindowClass& c = classes[class_count];
    std::memcpy(c.name, wc->lpszClassName, length + 1);
    c.procedure = wc->lpfnWndProc;
    ++class_count;
    return static_cast<ATOM>(0xC000 + class_count);
}

HICON LoadIcon(HINSTANCE, int16_t)
{
    return ICON_HANDLE;
}

HCURSOR LoadCursor(HINSTANCE, int16_t)
{
    return CURSOR_HANDLE;
}

HGDIOBJ GetStockObject(int16_t id)
{
    return static_cast<HGDIOBJ>(STOCK_BASE + (static_cast<uint16_t>(id) & 0xFF));
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (kit_palette_delete(object))
        return 1;
    // Stock objects, icons and cursors are never really deleted.
    return object != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// The main window

HWND CreateWindow(const char* class_name, const char* title, uint32_t, int16_t, int16_t,
                  int16_t width, int16_t height, HWND, HANDLE, HINSTANCE, void*)
{
    if (class_name == nullptr || window.handle != 0)
        return 0;                                       // one main window at a time
    const WindowClass* c = nullptr;
    for (int i = 0; i < class_count; ++i)
        if (strcasecmp(classes[i].name, class_name) == 0)
            c = &classes[i];
    if (c == nullptr)
        return 0;

    // The client area of an overlapped window: a 4-pixel sizing frame on each side and a
    // 19-pixel caption above, so 400 x 250 gives 392 x 223.
    int32_t outer_w = width == CW_USEDEFAULT ? 400 : width;
    int32_t outer_h = height == CW_USEDEFAULT ? 250 : height;
    int32_t client_w = outer_w - 8 < 0 ? 0 : outer_w - 8;
    int32_t client_h = outer_h - 27 < 0 ? 0 : outer_h - 27;
    if (!backend_create_window(title != nullptr ? title : "", static_cast<int16_t>(client_w),
                               static_cast<int16_t>(client_h)))
        return 0;

    last_handle = static_cast<HWND>(last_handle == 0xFFFF ? 1 : last_handle + 1);
    window = {};
    window.handle = last_handle;
    window.procedure = c->procedure;
    window.invalid = true;
    if (send(WM_CREATE, 0, 0) == -1) {
        DestroyWindow(window.handle);
        return 0;
    }
    return window.handle;
}

BOOL ShowWindow(HWND hwnd, int16_t show_command)
{
    if (!live(hwnd))
        return 0;
    BOOL was_shown = window.shown ? 1 : 0;
    int16_t w = 0, h = 0;
    bool focused = false;
    backend_show_window(show_command, &w, &h, &focused);
    window.shown = show_command != SW_HIDE;
    window.invalid = true;
    if (focused)
        send(WM_SETFOCUS, 0, 0);
    // The procedure may have destroyed the window while it had the focus message.
    if (live(hwnd)) {
        WPARAM kind = show_command == SW_SHOWMINIMIZED   ? SIZE_MINIMIZED
                      : show_command == SW_SHOWMAXIMIZED ? SIZE_MAXIMIZED
                                                         : SIZE_RESTORED;
        send(WM_SIZE, kind,
             MAKELPARAM(static_cast<uint16_t>(w < 0 ? 0 : w), static_cast<uint16_t>(h < 0 ? 0 : h)));
    }
    return was_shown;
}

void UpdateWindow(HWND hwnd)
{
    if (live(hwnd) && window.invalid)
        send(WM_PAINT, 0, 0);
}

BOOL DestroyWindow(HWND hwnd)
{
    if (!live(hwnd))
        return 0;
    send(WM_DESTROY, 0, 0);
    window = {};
    backend_destroy_window();
    return 1;
}

void InvalidateRect(HWND hwnd, const RECT*, BOOL)
{
    // A null window means every window, which here is the main one.
    if (hwnd == 0 || live(hwnd))
        if (window.handle != 0)
            window.invalid = true;
}

HDC GetDC(HWND hwnd)
{
    if (!live(hwnd))
        return 0;
    ++window.dcs_out;
    return static_cast<HDC>(DC_BASE + hwnd);
}

int16_t ReleaseDC(HWND hwnd, HDC dc)
{
    if (!live(hwnd) || dc != DC_BASE + hwnd || window.dcs_out == 0)
        return 0;
    --window.dcs_out;
    return 1;
}

HWND GetActiveWindow()
{
    return window.handle;
}

// ---------------------------------------------------------------------------------------------
// Messages

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!live(hwnd))
        return 0;
    return enqueue(hwnd, message, wparam, lparam) ? 1 : 0;
}

void PostQuitMessage(int16_t exit_code)
{
    quit_posted = true;
    quit_code = exit_code;
}

void core_collect_events()
{
    core_keys_look();
    backend_pump_events();
    core_hold_while_paused();
}

bool core_close_pending()
{
    if (quit_posted)
        return true;
    for (uint32_t i = 0; i < queue_length; ++i) {
        const MSG& m = queue[(queue_head + i) % QUEUE_SIZE];
        if (live(m.hwnd) && m.message == WM_CLOSE)
            return true;
    }
    return false;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove)
{
    // The keys heard since the last look reach the game's table now, then what is waiting.
    core_keys_look();
    backend_pump_events();
    // The menu holds the game here, before any tool beside it looks at the queue.
    core_hold_while_paused();
    core_run_pump_hooks();
    bool take = (remove & PM_REMOVE) != 0;

    if (quit_posted && in_range(WM_QUIT, filter_min, filter_max)) {
        if (msg != nullptr)
            *msg = MSG{0, WM_QUIT, static_cast<WPARAM>(quit_code), 0, kit_clock()};
        if (take)
            quit_posted = false;
        return 1;
    }

    // Messages of a window that is gone are dropped on the way.
    while (queue_length > 0 && !live(queue[queue_head].hwnd)) {
        queue_head = (queue_head + 1) % QUEUE_SIZE;
        --queue_length;
    }
    for (uint32_t i = 0; i < queue_length; ++i) {
        uint32_t at = (queue_head + i) % QUEUE_SIZE;
        const MSG& m = queue[at];
        if (!live(m.hwnd) || !in_range(m.message, filter_min, filter_max))
            continue;
        if (hwnd != 0 && m.hwnd != hwnd)
            continue;
        if (msg != nullptr)
            *msg = m;
        if (take) {
            // Close the gap, keeping the order of the rest.
            for (uint32_t j = i; j + 1 < queue_length; ++j)
                queue[(queue_head + j) % QUEUE_SIZE] = queue[(queue_head + j + 1) % QUEUE_SIZE];
            --queue_length;
        }
        return 1;
    }

    // WM_PAINT stays until the window is validated; it never leaves the queue by itself.
    if (window.handle != 0 && window.invalid && (hwnd == 0 || hwnd == window.handle) &&
        in_range(WM_PAINT, filter_min, filter_max)) {
        if (msg != nullptr)
            *msg = MSG{window.handle, WM_PAINT, 0, 0, kit_clock()};
        return 1;
    }
    return 0;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (msg == nullptr || msg->message != WM_KEYDOWN || !live(msg->hwnd))
        return 0;
    WPARAM vk = msg->wParam;
    char c = 0;
    if (vk == VK_SPACE || (vk >= '0' && vk <= '9'))
        c = static_cast<char>(vk);
    else if (vk >= 'A' && vk <= 'Z')
        c = static_cast<char>(vk - 'A' + 'a');
    if (c == 0)
        return 0;
    enqueue(msg->hwnd, WM_CHAR, static_cast<WPARAM>(c), msg->lParam);
    return 1;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (msg == nullptr || !live(msg->hwnd))
        return 0;
    return send(msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    if (!live(hwnd))
        return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT:
        window.invalid = false;
        return 0;
    default:
        return 0;
    }
}

int16_t MessageBox(HWND, const char* text, const char* caption, UINT type)
{
    backend_message_box(text != nullptr ? text : "", caption != nullptr ? caption : "", type);
    return 1;                                           // IDOK
}

bool core_post(UINT message, WPARAM wparam, LPARAM lparam)
{
    const bool queued = window.handle != 0 && enqueue(window.handle, message, wparam, lparam);
    menu_window_message(message);
    return queued;
}

uint32_t core_dropped_messages()
{
    return dropped;
}

uint32_t core_queued_messages()
{
    return queue_length;
}

// ---------------------------------------------------------------------------------------------
// Formatting

namespace {

struct Out {
    char* text;
    size_t size;     // room including the terminating zero
    size_t length;   // characters written so far
};

void put(Out& out, char c)
{
    if (out.length + 1 < out.size)
        out.text[out.length++] = c;
}

void put_padded(Out& out, const char* digits, size_t count, bool negative, int width, bool left,
                bool zero)
{
    size_t body = count + (negative ? 1 : 0);
    size_t pad = width > 0 && static_cast<size_t>(width) > body ? static_cast<size_t>(width) - body : 0;
    if (!left && !zero)
        for (size_t i = 0; i < pad; ++i)
            put(out, ' ');
    if (negative)
        put(out, '-');
    if (!left && zero)
        for (size_t i = 0; i < pad; ++i)
            put(out, '0');
    for (size_t i = 0; i < count; ++i)
        put(out, digits[i]);
    if (left)
        for (size_t i = 0; i < pad; ++i)
            put(out, ' ');
}

void put_number(Out& out, uint32_t magnitude, bool negative, unsigned base, bool upper, int width,
                bool left, bool zero)
{
    char digits[16];
    size_t n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        digits[n++] = set[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    char forward[16];
    for (size_t i = 0; i < n; ++i)
        forward[i] = digits[n - 1 - i];
    put_padded(out, forward, n, negative, width, left, zero);
}

} // namespace

// The original system's formatter read 16-bit values for %d and 32-bit ones for %ld; here the
// arguments arrive promoted to int either way, and %ld takes an int32_t.
int16_t wsprintf(char* out_text, size_t size, const char* format, ...)
{
    if (out_text == nullptr || size == 0)
        return 0;
    Out out{out_text, size, 0};
    va_list args;
    va_start(args, format);
    for (const char* p = format != nullptr ? format : ""; *p != 0; ++p) {
        if (*p != '%') {
            put(out, *p);
            continue;
        }
        ++p;
        bool left = false, zero = false;
        for (; *p == '-' || *p == '0'; ++p) {
            if (*p == '-')
                left = true;
            else
                zero = true;
        }
        int width = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            if (width < 1000)
                width = width * 10 + (*p - '0');
        bool is_long = false;
        if (*p == 'l') {
            is_long = true;
            ++p;
        }
        switch (*p) {
        case 'd':
        case 'i': {
            int32_t v = is_long ? va_arg(args, int32_t) : va_arg(args, int);
            uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
            put_number(out, magnitude, v < 0, 10, false, width, left, zero);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            uint32_t v = is_long ? va_arg(args, uint32_t) : va_arg(args, unsigned);
            unsigned base = *p == 'u' ? 10 : 16;
            put_number(out, v, false, base, *p == 'X', width, left, zero);
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            put_padded(out, &c, 1, false, width, left, false);
            break;
        }
        case 's': {
            const char* s = va_arg(args, const char*);
            if (s == nullptr)
                s = "(null)";
            put_padded(out, s, std::strlen(s), false, width, left, false);
            break;
        }
        case '%':
            put(out, '%');
            break;
        case 0:
            --p;                                        // a lone % at the end
            break;
        default:
            put(out, '%');
            put(out, *p);
            break;
        }
    }
    va_end(args);
    out.text[out.length] = 0;
    return static_cast<int16_t>(out.length > INT16_MAX ? INT16_MAX : out.length);
}

// ---------------------------------------------------------------------------------------------
// The end

void platform_exit(int status)
{
    if (status != 0)
        status = core_failure_status(status);
    backend_shutdown();
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

void windows_save_state(std::vector<uint8_t>& out)
{
    state_put(out, &window.invalid, sizeof window.invalid);
    state_put(out, &queue_length, sizeof queue_length);
    for (uint32_t i = 0; i < queue_length; ++i)
        state_put(out, &queue[(queue_head + i) % QUEUE_SIZE], sizeof(MSG));
    state_put(out, &quit_posted, sizeof quit_posted);
    state_put(out, &quit_code, sizeof quit_code);
}

void windows_restore_state(StateReader& in)
{
    bool invalid = false;
    uint32_t length = 0;
    in.take(&invalid, sizeof invalid);
    in.take(&length, sizeof length);
    if (!in.ok || length > QUEUE_SIZE) {
        in.ok = false;
        return;
    }
    window.invalid = invalid;
    queue_head = 0;
    queue_length = length;
    for (uint32_t i = 0; i < length; ++i)
        in.take(&queue[i], sizeof(MSG));
    in.take(&quit_posted, sizeof quit_posted);
    in.take(&quit_code, sizeof quit_code);
}

void windows_reset()
{
    class_count = 0;
    window = {};
    last_handle = 0;
    queue_head = 0;
    queue_length = 0;
    dropped = 0;
    quit_posted = false;
    quit_code = 0;
}

void core_reset()
{
    windows_reset();
    kit_reset();
    keys_reset();
    hooks_reset();
    menu_reset();
}
