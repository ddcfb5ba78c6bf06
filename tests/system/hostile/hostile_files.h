// hostile_files.h -- damaged and limit data files, built in code from the default data
//
// One table for the hostile-file tests and the fuzzers' seed corpus: each entry replaces one of
// the four data files and says what the game must make of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The four default data files, as the build draws them.
struct DefaultData {
    Bytes level;      // SR.LEV
    Bytes sprites;    // SR.BMP
    Bytes sheet;      // SR.PCX
    Bytes opening;    // SR1.PCX
};
// False (and a message on standard error) when a file of dir cannot be read.
bool read_default_data(const std::string& dir, DefaultData* data);

enum class Outcome {
    loads,       // SR.LEV or SR.BMP at a limit: the game plays on
    fatal,       // SR.LEV or SR.BMP: "SkyRake: <message>" and status 1
    dropped,     // a picture passed over like a missing one: no pixels, no colours
    partial,     // a picture of which only the first lines decode; the rest stays as if missing
    same,        // a picture whose pixels show just as the default one's do
    survives,    // a picture whose lying header makes any pixels: the game only goes on
};

struct HostileFile {
    std::string name;       // what the case shows, usable as a test name
    std::string file;       // SR.LEV, SR.BMP, SR.PCX or SR1.PCX
    Bytes bytes;
    Outcome outcome;
    std::string message;    // fatal: the whole text after "SkyRake: "
    bool no_palette = false;  // partial or same: a picture without its 256-colour block, whose
                              // pixels show in the colours in force before it
};

std::vector<HostileFile> hostile_files(const DefaultData& data);

// An 8-bit PCX picture of version 5 with the 256-colour block. runs_cross_lines lets a run go on
// from one line into the next, as some writers do.
struct PcxPicture {
    int32_t width = 0, height = 0;
    int32_t bytes_per_line = 0;          // at least width; bytes past width are 0
    Bytes pixels;                        // width * height, rows top to bottom
    uint8_t palette[768] = {};
};
Bytes encode_pcx(const PcxPicture& picture, bool runs_cross_lines = false);
// The picture a PCX file holds, decoded whole; false when it does not decode or has no palette.
bool decode_pcx(const Bytes& file, PcxPicture* picture);
