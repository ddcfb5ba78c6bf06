// winmain.cpp -- the program's entry, its window procedure, set-up and fatal errors
//
// WinMain makes the window, sets the game up, shows the opening picture, flies the intro and
// then runs one game tick whenever no message waits. Nothing is taken from the queue before the
// loop starts, so messages that come during set-up and the intro wait until then.
#include "game/app/app.h"

#include "game/actors/actor.h"
#include "game/actors/intro.h"
#include "game/app/tick.h"
#include "game/display/surface.h"
#include "game/level/camera.h"
#include "game/level/level.h"
#include "game/sprites/sprites.h"
#include "game/support/narrow.h"

#include <cstdint>

HDC window_dc = 0;
int16_t client_w = 0;
int16_t client_h = 0;
char message_text[MESSAGE_TEXT_SIZE] = {};

namespace {

constexpr const char* CLASS_NAME = "SkyRake";
constexpr const char* WINDOW_TITLE = "Skyrake!";
constexpr int16_t WINDOW_WIDTH = 400;      // outer size, frame and caption included
constexpr int16_t WINDOW_HEIGHT = 250;
constexpr int16_t OPENING_TICKS = 30;      // the opening picture stays about 1.6 s
constexpr int16_t CAMERA_START_X = 0;
constexpr int16_t CAMERA_START_Y = 96;

// The surface and palette exist once init_graphics has made them.
bool surface_made()
{
    return kit_surface_pixels(surface) != nullptr;
}

} // namespace

LRESULT WINDOWPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        window_dc = GetDC(window);
        kit_set_dc(window_dc);
        return 0;
    case WM_SIZE:
        client_w = to_int16(LOWORD(lparam));
        client_h = to_int16(HIWORD(lparam));
        return 0;
    case WM_SETFOCUS:
        // The first focus comes before the palette exists; realizing palette 0 selects nothing.
        kit_realize_palette(palette);
        InvalidateRect(window, nullptr, 0);
        return 0;
    case WM_DESTROY:
        // The kit frees only a surface that is not current, so close it first.
        kit_surface_close();
        kit_surface_free(surface);
        kit_surface_finish();
        DeleteObject(palette);
        ReleaseDC(window, window_dc);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wparam, lparam);
    }
}

void game_setup()
{
    init_graphics();
    load_level();
    load_sprites();
    init_world();
}

void fatal_error()
{
    MessageBox(GetActiveWindow(), message_text, "SkyRake", MB_OK | MB_ICONSTOP);
    // We let go of the surface and the palette before the end, so a failing run leaves nothing
    // behind; the original simply ended.
    if (surface_made()) {
        kit_surface_close();
        kit_surface_free(surface);
        kit_surface_finish();
    }
    if (palette != 0)
        DeleteObject(palette);
    // A failure ends with status 1, not 0, so whoever started the game can tell.
    platform_exit(1);
}

int16_t WinMain(HINSTANCE instance, HINSTANCE, const char*, int16_t show)
{
    // Every process here is a first instance, so each registers the class itself.
    WNDCLASS window_class{};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = WINDOWPROC;
    window_class.cbClsExtra = 0;
    window_class.cbWndExtra = 0;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIcon(0, IDI_APPLICATION);
    window_class.hCursor = LoadCursor(0, IDC_ARROW);
    window_class.hbrBackground = GetStockObject(WHITE_BRUSH);
    window_class.lpszMenuName = nullptr;
    window_class.lpszClassName = CLASS_NAME;
    // The original did not check these two; we stop with a message instead.
    if (RegisterClass(&window_class) == 0) {
        wsprintf(message_text, sizeof message_text, "The window class cannot be registered.");
        fatal_error();
    }

    const HWND window = CreateWindow(CLASS_NAME, WINDOW_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                     CW_USEDEFAULT, WINDOW_WIDTH, WINDOW_HEIGHT, 0, 0, instance,
                                     nullptr);
    if (window == 0) {
        wsprintf(message_text, sizeof message_text, "The game's window cannot be opened.");
        fatal_error();
    }
    ShowWindow(window, show);
    UpdateWindow(window);

    game_setup();

    // The opening picture over the whole client area for a moment.
    kit_present(0, VIEW_WIDTH - 1, 0, VIEW_HEIGHT - 1, 0, to_int16(client_w - 1), 0,
                to_int16(client_h - 1));
    kit_tick_wait(OPENING_TICKS);

    set_camera(CAMERA_START_X, CAMERA_START_Y);
    intro_flight();

    // Every waiting message first; a tick whenever the queue is empty.
    MSG msg{};
    for (;;) {
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return to_int16(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        } else {
            game_tick();
        }
    }
}
