// data_dir.h -- where the game's four files are when the command line names no folder
//
// The game reads SR.LEV, SR.BMP, SR.PCX and SR1.PCX from the current folder, as it always did.
// Started without --data from a folder that holds no SR.LEV, the programs look where their own
// layouts put the data: beside the program and in the data/ folder beside it (the build tree,
// the unpacked Windows zip), then, for a program installed under a prefix (libexec/skyrake/ of
// /usr, of /usr/local or of any other), that prefix's data folder (/usr/share/games/skyrake).
// No folder is built into a program: each is found from where the program lies, so a copy
// moved anywhere finds its own data and never the build machine's.
#pragma once

#include <string>
#include <vector>

// --- types ------------------------------------------------------------------------------------
// Where a program's own layouts put the data.
struct DataPlaces {
    std::string program_dir;             // the running program's folder; "" when unknown
    std::string program_subdir;          // where an install puts the programs, under its prefix
    std::string data_subdir;             // where an install puts the data, under its prefix
};

struct DataSearch {
    std::string found;                   // the first folder holding SR.LEV; "" when none does
    std::vector<std::string> looked_in;  // every folder looked in, in order
};

// --- public routines --------------------------------------------------------------------------
// The places this build's layouts give, for the running program.
DataPlaces own_data_places();
// The folders to look in after the current one, in order, each once: the program's folder, its
// data/ folder, and the data folder of the prefix it is installed under (when program_dir ends
// in program_subdir).
std::vector<std::string> data_candidates(const DataPlaces& places);
// Looks in here (the current folder), then in the candidates, for a regular file SR.LEV.
DataSearch find_data(const std::string& here, const std::vector<std::string>& candidates);
// The line that says where SR.LEV was looked for, for standard error (no newline):
// "<program>: SR.LEV is in none of these folders: A, B, C (--data DIR names the data's folder)".
std::string data_not_found_line(const char* program, const DataSearch& search);
// The folder a program started in here with no --data reads the data from: the first of here
// and the running program's own places that holds SR.LEV; here, after that line on standard
// error, when none does (the game then says "SR.LEV not found." as it always did).
std::string data_dir_without_option(const char* program, const std::string& here);
