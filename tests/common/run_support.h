// run_support.h -- the runner's test helpers: the program as a subprocess, traces, PNG, PCX
#pragma once

#include "tests/common/picture.h"
#include "tests/common/temp_dir.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

std::string read_text_file(const std::string& path);   // "" when it cannot be read
bool file_exists(const std::string& path);

// skyrake-run with these arguments: its exit status (-1 when it did not exit normally) and
// what it wrote to standard output and standard error.
struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};
// cwd: the directory it starts in (empty: this process's).
ProgramResult run_program(const std::vector<std::string>& args, const std::string& cwd = "");
// The same, started through wrapper (a program and its arguments before skyrake-run's own,
// such as a SmallDisk's; empty: none), and ended (status -1) when it runs longer than
// timeout_seconds (0: as long as it takes).
ProgramResult run_program_under(const std::vector<std::string>& wrapper,
                                const std::vector<std::string>& args, const std::string& cwd = "",
                                int timeout_seconds = 0);

// The generated default data directory of the build, and the runner the tests run.
std::string default_data_dir();
std::string runner_program();
// The same as run_program_under, with another copy of the runner.
ProgramResult run_copy(const std::string& runner, const std::vector<std::string>& args,
                       const std::string& cwd);

// A parsed JSON value: just what the trace needs.
struct Json {
    enum class Kind { null, number, string, array, object } kind = Kind::null;
    int64_t number = 0;
    std::string text;
    std::vector<Json> items;                   // array elements
    std::vector<std::pair<std::string, Json>> members; // object members, in order

    const Json& operator[](const std::string& key) const;   // a missing key throws
    const Json& operator[](size_t i) const { return items.at(i); }
    int64_t num() const;                                    // a non-number throws
    bool has(const std::string& key) const;
    std::vector<std::string> keys() const;
};
// Parses one JSON text; throws std::runtime_error on anything else.
Json parse_json(const std::string& text);

// A trace file: its header and its tick lines, with the raw text.
struct Trace {
    Json header;
    std::vector<Json> ticks;                   // ticks[i] is tick i + 1
    std::string raw;
};
Trace read_trace(const std::string& path);     // throws when a line is not JSON

// Counts the actors of a tick line with this behaviour.
int count_actors(const Json& tick, const std::string& behaviour);

// An 8-bit indexed picture with its palette: a PNG snapshot (read_png, tests/common/picture.h)
// or a PCX picture, read here: its width, height, indices and palette; false when the file is
// not an 8-bit single-plane PCX with a 256-colour block.
bool read_pcx(const std::string& path, TestPicture& picture);

uint32_t crc_of(const std::vector<uint8_t>& bytes);
