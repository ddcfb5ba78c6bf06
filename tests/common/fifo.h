// fifo.h -- a FIFO in the file system, for the tests of what readers and writers do with one
#pragma once

#include <string>

// Makes a FIFO at path: 0, or -1 (errno set) where it cannot be made; Windows has no FIFOs in
// its file system, so there it is always -1 (the cases that need one are the POSIX build's).
int make_fifo(const std::string& path);
