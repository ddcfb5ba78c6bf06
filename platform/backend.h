// backend.h -- what a back end gives the shared platform code, and what it may call back
//
// platform/core implements platform.h once. Each back end (platform/sdl, platform/headless)
// implements the backend_* routines below and nothing else of the seam; CMake links exactly one.
#pragma once

#include "platform/platform.h"

#include <cstdint>

// One finished frame for the back end to show: the presented rectangle of the current surface
// as palette indices, the surface's colours at the moment of the present, and the client-area
// rectangle it is stretched over (client coordinates, inclusive; empty when the window is
// minimised).
struct PresentFrame {
    const uint8_t* indices;          // top-left pixel of the presented rectangle
    int32_t stride;                  // bytes from one surface row to the next
    int16_t width, height;           // size of the presented rectangle
    const PALETTEENTRY* colours;     // 256 entries
    int16_t client_minx, client_maxx, client_miny, client_maxy;
};

// ---------------------------------------------------------------------------------------------
// Implemented by each back end

// Opens the main window with this title and client size; false when it cannot.
bool backend_create_window(const char* title, int16_t client_width, int16_t client_height);
// Shows it. Reports the client size it got and whether it has the keyboard focus.
void backend_show_window(int16_t show_command, int16_t* client_width, int16_t* client_height,
                         bool* focused);
void backend_destroy_window();
// Collects what happened since the last call and hands it to the core (core_* below).
void backend_pump_events();
// Shows a frame. The SDL back end also paces here (fixed deadlines, 60 a second).
void backend_present(const PresentFrame& frame);
uint32_t backend_clock();                    // 18.2 Hz tick count
void backend_tick_wait(int16_t n);           // returns after n changes of the count
void backend_message_box(const char* text, const char* caption, UINT type);
void backend_shutdown();                     // lets go of the display before the process ends

// ---------------------------------------------------------------------------------------------
// Implemented by the core, called by back ends

// Queues a message for the main window (resizes, focus changes, closing, keys, buttons).
void core_post(UINT message, WPARAM wparam, LPARAM lparam);
// A key went down or up. scan_code is its PC scan code (0 when it has none); key_id tells keys
// apart for the any-key test (any value unique per physical key, not 0).
void core_key_event(int16_t scan_code, int32_t key_id, bool down);
// The right (2) or middle (3) mouse button went down or up; they count as keys, the left does not.
void core_mouse_button(int16_t button, bool down);
// The window lost the keyboard focus: every key and button counts as released from now on.
void core_release_all_keys();

// Expands palette indices to 0x00RRGGBB pixels: width x height pixels from src (src_stride
// bytes a row) into dst (dst_stride pixels a row). Shared by back ends and benchmarks.
void core_expand_pixels(const uint8_t* src, int32_t src_stride, int16_t width, int16_t height,
                        const PALETTEENTRY* colours, uint32_t* dst, int32_t dst_stride);

// Forgets every window, class, palette, surface, message and key (tests only).
void core_reset();
