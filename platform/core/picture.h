// picture.h -- a presented frame written as an 8-bit indexed PNG in the colours it was shown in
//
// One writer for every back end and for the tools beside the game: the headless back end's
// kept frames, the SDL back end's view screenshots and the headless runner's snapshots.
#pragma once

#include "platform/backend.h"

#include <cstdint>
#include <string>
#include <vector>

// Frame's width x height indices with its 256 colours as the bytes of an 8-bit indexed PNG
// file; false when libpng runs out of memory.
bool core_encode_indexed_png(const PresentFrame& frame, std::vector<uint8_t>* bytes);

// Writes frame to the file at path, whole or not at all (a temporary file beside it, renamed
// over it); false when the frame is empty or the file cannot be written whole, with the reason
// in *why, or without one as one line "SkyRake: cannot write PATH: WHY" on standard error.
bool core_write_indexed_png_file(const PresentFrame& frame, const char* path,
                                 std::string* why = nullptr);
