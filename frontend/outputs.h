// outputs.h -- the files a command line writes: none may be a file it reads, nor another one
//
// A recording replayed into itself, a keys script traced over, a snapshot over a data file:
// each would lose what it was about to read. Both programs check their names before anything
// is opened for writing.
#pragma once

#include <string>
#include <vector>

// --- types ------------------------------------------------------------------------------------
struct NamedFile {
    std::string what;          // how the command line names it: "--trace", "--snap 215"
    std::string path;
};

// --- public routines --------------------------------------------------------------------------
// The first output that is the same file as an input or as an output before it (same device
// and inode, links followed; or the same new name in the same directory), as one line:
// "--trace t is the same file as --replay g.rec; nothing was written". "" when there is none.
std::string same_file_clash(const std::vector<NamedFile>& inputs,
                            const std::vector<NamedFile>& outputs);
