// process.h -- starting a program from a test and waiting for it: the one place that knows how
//
// Every test that runs a program (skyrake-run, skyrake-mkdata, cmake, the validators) goes
// through run_process. It starts the program directly, with no shell in between, so that
// arguments need no quoting, and it knows the host's way of starting one (posix_spawn, or
// CreateProcess on Windows: the branches of process.cpp).
#pragma once

#include <string>
#include <vector>

struct ProcessSpec {
    std::vector<std::string> argv;     // argv[0]: a path, or a name looked up on PATH
    std::string cwd;                   // the directory it starts in; "": the test's own
    std::string in;                    // standard input from this file; "": an empty input
    std::string out;                   // standard output into this file; "": the test's own
    std::string err;                   // standard error into this file; "": the test's own;
                                       // the same name as out: both into that one file
    std::vector<std::string> unset;    // environment variables the program does not get
    int timeout_seconds = 0;           // ended when it runs longer; 0: as long as it takes
};

// Runs the program and waits for it: its exit status, or -1 when it could not be started, did
// not end by itself (a signal, an exception) or was ended for running past its timeout.
int run_process(const ProcessSpec& spec);

// The text of a file ("" when it cannot be read), for reading what a program wrote.
std::string read_whole_file(const std::string& path);
