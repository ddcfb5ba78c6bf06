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

// The icons as one Windows icon file (.ico), in the order given: a header, a directory entry
// each, then each picture as a 32-bit bottom-up bitmap (its alpha the colour's own) followed by
// its 1-bit mask (set where the picture is see-through). Sizes 16 to 256 only; empty for none.
std::vector<uint8_t> icon_file_bytes(const std::vector<IconImage>& icons);
// Writes them to path whole (a temporary file, then renamed) or not at all; false (and a
// message on standard error) on failure.
bool write_icon_file(const std::string& path, const std::vector<IconImage>& icons);
// The largest side an entry of a Windows icon file can have.
constexpr int ICON_FILE_MAX_SIZE = 256;
