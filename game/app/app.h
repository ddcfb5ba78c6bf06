// app.h -- the program's entry, its one window, set-up and fatal errors
#pragma once

#include "platform/platform.h"

#include <cstdint>

// --- constants --------------------------------------------------------------------------------
constexpr size_t MESSAGE_TEXT_SIZE = 80;   // the longest fatal text, its line break and the zero

// --- public variables -------------------------------------------------------------------------
extern HDC window_dc;                      // the main window's device context, from WM_CREATE
extern int16_t client_w;                   // client-area width from the latest WM_SIZE
extern int16_t client_h;                   // client-area height from the latest WM_SIZE
extern char message_text[MESSAGE_TEXT_SIZE]; // text of a fatal error, formatted by its finder

// --- public routines --------------------------------------------------------------------------
// The main window's procedure: device context, client size, palette, and the release at the end.
LRESULT WINDOWPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// One-time set-up: graphics, level, sprites, world, in that order.
void game_setup();
// Shows message_text in a stop box captioned "SkyRake", releases the surface and the palette,
// and ends the process with status 1. Never returns.
[[noreturn]] void fatal_error();
