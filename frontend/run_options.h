// run_options.h -- the headless runner's command line
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// --- constants --------------------------------------------------------------------------------
constexpr int32_t RUN_MAX_SEED = 65535;
constexpr int32_t RUN_MIN_FPS = 1;
constexpr int32_t RUN_MAX_FPS = 1000;
constexpr int32_t RUN_DEFAULT_FPS = 60;
constexpr int64_t RUN_MAX_TICKS = INT32_MAX;

// --- types ------------------------------------------------------------------------------------
// One --snap N FILE: the N-th present of the process (1 = the opening picture) into FILE.
struct SnapRequest {
    uint32_t present;
    std::string path;
};

struct RunOptions {
    std::string data_dir;            // where SR.LEV, SR.BMP, SR.PCX and SR1.PCX are read
    bool seed_given = false;         // false: the clock starts at the time of day
    uint16_t seed = 0;               // the clock's count at start
    int16_t fps = RUN_DEFAULT_FPS;   // presents a second of the virtual clock
    int64_t ticks = -1;              // game ticks before the window is closed; required but
                                     // with --replay (-1: the recording's own count)
    std::string keys_path;           // empty: no key is ever down
    std::string replay_path;         // a recorded game: its keys, seed and pace (not with
                                     // --keys, --seed or --fps)
    std::string record_path;         // empty: no recording of this run
    std::string trace_path;          // empty: no trace
    std::vector<SnapRequest> snaps;  // in the order given
    bool fingerprint = false;        // print the SHA-256 of the trace's bytes at the end
    std::string compare[2];          // RunCommand::compare: two recordings or traces (only
                                     // --data goes with them)
};

enum class RunCommand {
    run,        // options complete: play the game
    compare,    // --compare A B: two games held side by side; nothing is played as this run's
    help,       // --help: print the usage and stop
    bad,        // a bad option or value: the message says which
};

// --- public routines --------------------------------------------------------------------------
// Reads args (the program's arguments without its name) into options, which holds the defaults
// on entry. On RunCommand::bad, error says what was wrong, in a line of its own.
RunCommand parse_run_options(const std::vector<std::string>& args, RunOptions& options,
                             std::string& error);

// Reads a decimal number of digits only (no sign, no blanks) within lo..hi; false otherwise.
bool parse_run_number(const std::string& text, int64_t lo, int64_t hi, int64_t& value);

// The one-line synopsis, shown after a bad option.
const char* run_usage_line();
// The whole usage text printed by --help, ending with a line break.
const char* run_usage_text();
