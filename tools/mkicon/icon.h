// icon.h -- the desktop icon: the player's ship on a disc of sky, drawn by code at any size
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// --- constants --------------------------------------------------------------------------------
constexpr int ICON_MIN_SIZE = 16;
constexpr int ICON_MAX_SIZE = 1024;

// --- types ------------------------------------------------------------------------------------
// A square RGBA picture, 4 bytes a pixel, rows top to bottom; alpha 0 is see-through.
struct IconImage {
    int size = 0;
    std::vector<uint8_t> rgba;
};

// --- public routines --------------------------------------------------------------------------
// Draws the icon size pixels a side (ICON_MIN_SIZE..ICON_MAX_SIZE); the same bytes on every
// machine.
IconImage draw_icon(int size);

// Writes an icon as an 8-bit RGBA PNG; false (and a message on standard error) on failure.
bool write_icon_png(const std::string& path, const IconImage& icon);
