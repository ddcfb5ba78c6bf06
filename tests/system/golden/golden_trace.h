// golden_trace.h -- golden games' expected traces: kept gzip-compressed, compared field by field
//
// An expected trace is the whole trace of a recorded game, the header line and one line a tick,
// exactly as `skyrake-run --replay GAME.rec --trace` writes it, stored gzip-compressed. A check
// replays the game and compares the two texts; at the first line that differs it names the
// tick and the first field in it that differs, with both values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// --- constants --------------------------------------------------------------------------------
constexpr int64_t GOLDEN_MAX_FILE = 16 * 1024 * 1024;     // a compressed trace, in bytes
constexpr int64_t GOLDEN_MAX_TRACE = 64 * 1024 * 1024;    // the trace it holds, in bytes

// --- types ------------------------------------------------------------------------------------
// One field of a trace line with its value as written: "cam.fine_y" "16", "actors[2].x" "301",
// "actors" "3" (how many are listed).
struct TraceField {
    std::string name;
    std::string value;
};

// Where two traces part. line is 1 for the header, 1 + T for tick T; 0 when they agree.
struct TraceDifference {
    int64_t line = 0;
    std::string field;                // empty when a trace has no line there at all
    std::string expected, got;        // the field's values ("(none)" where one has no such field)
    std::string expected_line, got_line;
    int64_t expected_lines = 0, got_lines = 0;
};

// --- public routines --------------------------------------------------------------------------
// The fields of one trace line in their order, nested values named by their place; false (and
// error) when the line is not a JSON object of numbers, strings, null and arrays.
bool trace_fields(const std::string& line, std::vector<TraceField>& fields, std::string& error);

// The first place where got departs from expected (line 0 when the texts are equal).
TraceDifference first_trace_difference(const std::string& expected, const std::string& got);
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
