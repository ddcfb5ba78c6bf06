// platform.h -- the seam: the window system calls and the graphics kit the game is built on
//
// The game was written for a 16-bit window system and an off-screen graphics kit. This header is
// the whole of what the game asks of them, written from what the game relies on. The shared part
// (platform/core) keeps the windows, the message queue, the palettes, the surfaces and the key
// table; a back end (platform/sdl or platform/headless), chosen at link time, only moves finished
// pixels, collects events and keeps time.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Window system: types and constants

using HANDLE = uint16_t;
using HINSTANCE = HANDLE;
using HWND = HANDLE;
using HDC = HANDLE;
using HGDIOBJ = HANDLE;
using HPALETTE = HANDLE;
using HBRUSH = HANDLE;
using HICON = HANDLE;
using HCURSOR = HANDLE;
using ATOM = uint16_t;
using UINT = uint16_t;
using BOOL = int16_t;
using WPARAM = uint16_t;
using LPARAM = int32_t;
using LRESULT = int32_t;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int16_t cbClsExtra;
    int16_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    uint32_t time;
};

struct RECT {
    int16_t left, top, right, bottom;
};

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;

constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr int16_t CW_USEDEFAULT = INT16_MIN;

constexpr int16_t SW_HIDE = 0;
constexpr int16_t SW_SHOWNORMAL = 1;
constexpr int16_t SW_SHOWMINIMIZED = 2;
constexpr int16_t SW_SHOWMAXIMIZED = 3;
constexpr int16_t SW_SHOW = 5;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_ICONSTOP = 0x0010;

constexpr int16_t IDI_APPLICATION = 32512;
constexpr int16_t IDC_ARROW = 32512;
constexpr int16_t WHITE_BRUSH = 0;

// Virtual-key codes the platform reports in key messages.
constexpr WPARAM VK_LBUTTON = 0x01;
constexpr WPARAM VK_RBUTTON = 0x02;
constexpr WPARAM VK_MBUTTON = 0x04;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;

// PC (set 1) scan codes of the keys the game and its tools ask the key test about. The key
// test with SCAN_ANY asks whether any key at all is down.
constexpr int16_t SCAN_ANY = 0;
constexpr int16_t SCAN_CTRL = 29;          // either Ctrl (the right one is E0-prefixed)
constexpr int16_t SCAN_SPACE = 57;
constexpr int16_t SCAN_UP = 72;            // the arrows: E0-prefixed, as on the numeric keypad
constexpr int16_t SCAN_LEFT = 75;
constexpr int16_t SCAN_RIGHT = 77;
constexpr int16_t SCAN_DOWN = 80;

inline uint16_t LOWORD(LPARAM v) { return static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF); }
inline uint16_t HIWORD(LPARAM v) { return static_cast<uint16_t>(static_cast<uint32_t>(v) >> 16); }
inline LPARAM MAKELPARAM(uint16_t lo, uint16_t hi)
{
    return static_cast<LPARAM>(static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16));
}

// ---------------------------------------------------------------------------------------------
// Window system: calls

ATOM RegisterClass(const WNDCLASS* wc);                        // 0 when it fails
HICON LoadIcon(HINSTANCE instance, int16_t id);
HCURSOR LoadCursor(HINSTANCE instance, int16_t id);
HGDIOBJ GetStockObject(int16_t id);
// Sends WM_CREATE before it returns; 0 when the window cannot be made.
HWND CreateWindow(const char* class_name, const char* title, uint32_t style, int16_t x, int16_t y,
                  int16_t width, int16_t height, HWND parent, HANDLE menu, HINSTANCE instance,
                  void* param);
// Shows the window; sends WM_SETFOCUS when it activates it, then WM_SIZE with the client size.
BOOL ShowWindow(HWND window, int16_t show_command);
void UpdateWindow(HWND window);                                // sends WM_PAINT if anything is invalid
// Never blocks. Collects the back end's events first; WM_QUIT comes first once it was posted,
// WM_PAINT only when nothing else waits and part of the window is invalid.
BOOL PeekMessage(MSG* msg, HWND window, UINT filter_min, UINT filter_max, UINT remove);
BOOL TranslateMessage(const MSG* msg);                         // key downs also post WM_CHAR
LRESULT DispatchMessage(const MSG* msg);
// WM_CLOSE destroys the window (WM_DESTROY is sent); WM_PAINT validates the window.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL DestroyWindow(HWND window);
BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
HDC GetDC(HWND window);
int16_t ReleaseDC(HWND window, HDC dc);
void InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL DeleteObject(HGDIOBJ object);
void PostQuitMessage(int16_t exit_code);
HWND GetActiveWindow();
int16_t MessageBox(HWND owner, const char* text, const char* caption, UINT type);
// Formats like printf's %d %u %s %c %x (and %ld); never writes more than size bytes, always
// ends the text with a zero. Returns the length written.
int16_t wsprintf(char* out, size_t size, const char* format, ...);

// The process's entry point: the platform's start-up code calls it and ends with its result.
int16_t WinMain(HINSTANCE instance, HINSTANCE previous, const char* command_line, int16_t show);

// Ends the process at once with this status, after the back end has let go of the display.
[[noreturn]] void platform_exit(int status);

// ---------------------------------------------------------------------------------------------
// Graphics kit
//
// Surfaces are 8-bit palette indices, x from 0 at the left and y from 0 at the top. Every
// rectangle is first column, last column, first row, last row, all inclusive. Images, captures
// and bitmaps are stored bottom row first and placed by their lower-left pixel at the current
// position.

struct PALETTEENTRY {
    uint8_t red, green, blue, flags;
};
constexpr uint8_t PC_RESERVED = 0x01;

// Surfaces
void kit_surface_init();                                       // once, before the first allocation
int16_t kit_surface_alloc(int16_t width, int16_t height);       // handle >= 0, negative on failure
void kit_surface_open(int16_t handle);                         // makes it the current surface
void kit_surface_colours();                                    // current surface uses the realized palette
void kit_surface_close();                                      // afterwards no surface is current
int16_t kit_surface_free(int16_t handle);                      // frees only a surface that is not current
void kit_surface_finish();                                     // puts back the context's old palette

// Palettes and the device context
HPALETTE kit_default_palette();       // 0-9, 246-255 system colours; 10-245 black, PC_RESERVED
void kit_realize_palette(HPALETTE palette);                    // into the kit's device context
void kit_set_dc(HDC dc);                                       // the context the kit presents into

// Loads a PCX picture into the current surface at the current position (flags 10: values
// unchanged, cut at the surface's right and bottom edge, palette entries 10-245 taken at once).
// Returns 0 when the picture was shown, negative when it was passed over.
int16_t kit_pcx_display(const char* file_name, int16_t flags);

// Drawing on the current surface
void kit_move(int16_t x, int16_t y);                           // the current position
void kit_set_colour(int16_t index);                            // colour of fills and bitmaps
void kit_transfer(int16_t minx, int16_t maxx, int16_t miny, int16_t maxy, int16_t newx,
                  int16_t newy, int16_t source, int16_t destination); // unclipped, lower-left at new
void kit_fill(int16_t minx, int16_t maxx, int16_t miny, int16_t maxy);
void kit_draw_image(const uint8_t* pixels, int16_t width, int16_t height); // 0 transparent, clipped
void kit_capture(uint8_t* buffer, int16_t width, int16_t height);
void kit_draw_bitmap(const uint8_t* bits, int16_t bytes_per_row, int16_t rows); // bit 7 leftmost
// The clipping rectangle of image draws on the current surface (the whole surface at first).
void kit_set_clip(int16_t minx, int16_t maxx, int16_t miny, int16_t maxy);

// Stretches a rectangle of the current surface over a rectangle of the client area of the
// kit's device context, each axis on its own; nothing when no surface is current.
void kit_present(int16_t minx, int16_t maxx, int16_t miny, int16_t maxy, int16_t cminx,
                 int16_t cmaxx, int16_t cminy, int16_t cmaxy);

// Keys: 1 while the key with this PC scan code is down; scan code 0 asks for any key at all.
int16_t kit_key_test(int16_t scan_code);

// Clock: the 32-bit timer tick count, 18.2 ticks a second; the wait returns after n changes.
uint32_t kit_clock();
void kit_tick_wait(int16_t n);

// Direct access for the game's own tests, tools and benchmarks: the pixels of a surface, its
// size, and a palette's entries. Null or 0 for a handle that does not exist.
uint8_t* kit_surface_pixels(int16_t handle);
int16_t kit_surface_width(int16_t handle);
int16_t kit_surface_height(int16_t handle);
PALETTEENTRY* kit_palette_entries(HPALETTE palette);
