// host.h -- the few things each host system does its own way, one small routine each
//
// The back ends, the front end and the tools call these instead of the system's own calls, so
// that nothing else in the tree asks which system it is built for. The game never needs them.
// platform/core/host.cpp implements them, with a branch for Windows where it differs.
#pragma once

#include <ctime>
#include <string>
#include <vector>

// The local time of day at when; false (and *local cleared) when the system cannot tell.
bool host_local_time(std::time_t when, std::tm* local);

// The folder the running program's file lies in, in UTF-8; "" when the system cannot tell.
std::string host_program_dir();

// The program's command line, argv[0] first, each word in UTF-8 as the user typed it (on
// Windows from the system's wide command line: the C library's argv is in the ANSI code page).
std::vector<std::string> host_arguments(int argc, char** argv);
