// golden_trace.h -- golden games' expected traces: kept gzip-compressed, compared field by field
//
// An expected trace is the whole trace of a recorded game, the header line and one line a tick,
// exactly as `skyrake-run --replay GAME.rec --trace` writes it, stored gzip-compressed. A check
// replays the game and compares the two texts; at the first line that differs it names the
// tick and the first field in it that differs, with both values.
#pragma once

#include "frontend/trace_compare.h"

#include <cstdint>
#include <string>
#include <vector>

// --- constants --------------------------------------------------------------------------------
constexpr int64_t GOLDEN_MAX_FILE = 16 * 1024 * 1024;     // a compressed trace, in bytes
constexpr int64_t GOLDEN_MAX_TRACE = 64 * 1024 * 1024;    // the trace it holds, in bytes

// Lines saying where and how, for a person: the game, the tick, the field, both values.
std::string describe_difference(const std::string& game, const TraceDifference& difference);

// gzip in memory: the member holding text, and the text of one whole member (false and error
// on anything else, and on a text longer than limit).
std::string gzip_text(const std::string& text);
bool gunzip_text(const std::string& data, int64_t limit, std::string& text, std::string& error);

// A regular file of at most limit bytes, read whole; false and error otherwise.
bool read_whole_file(const std::string& path, int64_t limit, std::string& data,
                     std::string& error);
// Writes data as path, whole or not at all (a temporary beside it, then a rename).
bool write_whole_file(const std::string& path, const std::string& data, std::string& error);
