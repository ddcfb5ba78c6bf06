// trace_compare.h -- two traces compared field by field: where they part, and how
//
// A trace (frontend/trace_format.h) is a header line and one JSON line a tick. Two of them are
// compared line by line; at the first line that differs, its fields are read (nested values
// named by their place) and the first field that differs is named, with both values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// For a person, as skyrake-run --compare says it: "the same: ..." or the tick (or the header)
// and the field where the game named a first parts from the game named b, both values, then
// both lines. a's trace is the one first_trace_difference was given as expected.
std::string describe_trace_comparison(const std::string& a, const std::string& b,
                                      const TraceDifference& difference);
