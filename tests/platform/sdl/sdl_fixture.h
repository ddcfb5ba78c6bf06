// sdl_fixture.h -- the SDL back end's tests on the dummy driver: a real window in memory
//
// The window tests run on SDL's dummy video driver (CTest sets SDL_VIDEODRIVER=dummy): a real
// SDL window whose surface lives in memory, so that what a present draws can be read back and
// events can be fed in through SDL's own queue.
#pragma once

#include "platform/backend.h"
#include "platform/core/core.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------
// The window on SDL's dummy driver: events in through SDL's queue, messages out of the game's

inline LRESULT test_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        kit_set_dc(GetDC(window));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wparam, lparam);
    }
}

inline LPARAM key_lparam(uint32_t bits)
{
    return static_cast<LPARAM>(bits);
}

class SdlWindow : public ::testing::Test {
protected:
    HWND hwnd = 0;

    void SetUp() override
    {
        core_reset();
        // The original's window, as --window 392x223 asks for it; the first window's own
        // size depends on the desktop (display_test.cpp).
        sdl_set_window_look(WindowLook{392, 223, false, ScaleMode::stretch});
        sdl_set_key_bindings(KeyBindings{});
        WNDCLASS wc{};
        wc.lpfnWndProc = test_procedure;
        wc.lpszClassName = "SdlTest";
        ASSERT_NE(RegisterClass(&wc), 0);
        hwnd = CreateWindow("SdlTest", "Skyrake!", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, 400, 250, 0, 0, 1, nullptr);
        ASSERT_NE(hwnd, 0) << SDL_GetError();
        ASSERT_NE(sdl_window(), nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        drain();
    }

    void TearDown() override
    {
        if (sdl_window() != nullptr)
            DestroyWindow(hwnd);
        core_reset();
        backend_shutdown();
    }

    // Every message waiting, up to and including WM_QUIT; paints are validated on the way.
    std::vector<MSG> drain()
    {
        std::vector<MSG> got;
        MSG m{};
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE) != 0) {
            if (m.message == WM_PAINT) {
                DispatchMessage(&m);
                continue;
            }
            got.push_back(m);
            if (m.message == WM_QUIT)
                break;
        }
        return got;
    }

    void push_window_event(SDL_WindowEventID event, int32_t data1 = 0, int32_t data2 = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(sdl_window());
        e.window.event = static_cast<Uint8>(event);
        e.window.data1 = data1;
        e.window.data2 = data2;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    void push_key(SDL_Scancode code, bool down, bool repeat = false, Uint16 mod = KMOD_NONE)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(sdl_window());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    void push_button(Uint8 button, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(sdl_window());
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // The window's pixel at (x, y) as 0x00RRGGBB.
    uint32_t shown(int x, int y)
    {
        SDL_Surface* s = SDL_GetWindowSurface(sdl_window());
        EXPECT_NE(s, nullptr);
        if (s == nullptr || x >= s->w || y >= s->h)
            return 0xFFFFFFFF;
        Uint32 pixel = 0;
        std::memcpy(&pixel, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(pixel, s->format, &r, &g, &b);
        return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
    }
};

// ---------------------------------------------------------------------------------------------
// The window's own keys, the scalings, screenshots and gamepads, on the dummy driver

// Lets the view of SdlWindow's present tests be set up once: a 4 x 2 surface of colours 10-17.
struct TinyView {
    HPALETTE palette = 0;
    PALETTEENTRY* entries = nullptr;
    int16_t handle = -1;

    void make()
    {
        palette = kit_default_palette();
        entries = kit_palette_entries(palette);
        ASSERT_NE(entries, nullptr);
        for (int i = 0; i < 8; ++i)
            entries[10 + i] = PALETTEENTRY{static_cast<uint8_t>(10 * i + 5),
                                           static_cast<uint8_t>(200 - 20 * i),
                                           static_cast<uint8_t>(i), PC_RESERVED};
        kit_realize_palette(palette);
        kit_surface_init();
        handle = kit_surface_alloc(4, 2);
        ASSERT_GE(handle, 0);
        kit_surface_open(handle);
        kit_surface_colours();
        uint8_t* pixels = kit_surface_pixels(handle);
        for (int i = 0; i < 8; ++i)
            pixels[i] = static_cast<uint8_t>(10 + i);
    }
    uint32_t colour(int index) const
    {
        return (static_cast<uint32_t>(entries[index].red) << 16) |
               (static_cast<uint32_t>(entries[index].green) << 8) | entries[index].blue;
    }
    ~TinyView()
    {
        if (handle >= 0) {
            kit_surface_close();
            kit_surface_free(handle);
        }
    }
};
