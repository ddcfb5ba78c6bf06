// files.h -- the programs' files: inputs read without waiting, outputs written whole
//
// Every file the game and its tools read goes through read_input_file or read_input_text: the
// file is opened without waiting (a FIFO or a device in a file's place never blocks), only a
// regular file is taken, and no more is read than a good file of its kind can hold. Every file
// they write goes through an OutputFile: the bytes go to a new temporary file beside the target,
// every write and the close are checked, and only a file that is all there is renamed over the
// target; anything less is removed, and the target stays as it was.
//
// Every name here is UTF-8, on every system: Windows gets it through its wide calls, whatever
// its code page. Names for std::filesystem go through file_path and come back through file_name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// --- constants --------------------------------------------------------------------------------
constexpr size_t MAX_SCRIPT_BYTES = size_t{64} << 20;   // a keys script or a recording: 64 MB

// --- types ------------------------------------------------------------------------------------
enum class ReadFault {
    none,
    missing,        // there is no such file
    not_regular,    // a directory, FIFO, device or socket is there
    unreadable,     // it is there but cannot be opened or read
    too_large,      // it holds more than its kind may (read_input_text only)
};

struct InputRead {
    ReadFault fault = ReadFault::none;
    int error_number = 0;        // errno of the call that failed (missing, unreadable)
    size_t size = 0;             // bytes read
    bool longer = false;         // the file holds more than was read
};

// A file being written. Until it is put in place, its bytes go to `temporary`, beside `path`;
// a device or a pipe that stands at the path is written straight (there is nothing to replace).
struct OutputFile {
    std::string path;            // the file it becomes (a symbolic link's target, if it was one)
    std::string temporary;       // empty once placed, or when written straight
    bool straight = false;       // a device or a pipe: written as it comes, never cut or placed
    int handle = -1;
    int64_t end = 0;             // its size so far
    bool failed = false;         // some write, cut or placing failed
    int error_number = 0;        // errno of the first failure
    bool placed_known = false;   // placed, and what the name led to then is known (below)
    uint64_t placed_device = 0, placed_inode = 0;
};

// --- public variables -------------------------------------------------------------------------
// Outputs that were asked for and could not be written whole; a program that has any ends with
// a status that says so.
extern int32_t failed_outputs;

// --- public routines: reading -----------------------------------------------------------------
// Reads at most capacity bytes of the regular file at path into buffer.
InputRead read_input_file(const char* path, uint8_t* buffer, size_t capacity);
// Reads the whole regular file at path into bytes; too_large, and nothing kept, when it holds
// more than limit.
InputRead read_input_bytes(const char* path, size_t limit, std::vector<uint8_t>* bytes);
InputRead read_input_text(const char* path, size_t limit, std::string* text);
// What is wrong, to follow the file's name: "is not a regular file", "cannot be read: <why>",
// "is larger than 4096 bytes", "does not exist"; limit is the one the read was given.
std::string read_fault_text(const InputRead& read, size_t limit);

// --- public routines: writing -----------------------------------------------------------------
// Starts writing the file at path: a new temporary file beside it (the target is not touched
// yet), with the permissions of the file it is to replace, if any. False, error_number set,
// when none can be made or path is a directory.
bool output_open(OutputFile* out, const std::string& path);
// Adds bytes at the end; at writes them at an offset (lengthening the file as needed). False
// when not all were written; what was written stays.
bool output_write(OutputFile* out, const void* data, size_t size);
bool output_write_at(OutputFile* out, int64_t at, const void* data, size_t size);
// Cuts the file to its first size bytes.
bool output_cut(OutputFile* out, int64_t size);
// Puts the file in place over whatever is at path, now, and goes on writing it there.
bool output_place(OutputFile* out);
// Whether the file put in place is still the one its path names: false once another file has
// taken the name (another program wrote a file of that name meanwhile) or the name was removed.
// True for a file not yet placed or written straight.
bool output_still_named(const OutputFile& out);
// Closes the file. One not yet placed is put in place when nothing failed and its close did
// not, else removed. True when the whole file is at path.
bool output_close(OutputFile* out);
// Closes the file and puts it in place only if nothing is at path yet (never over a file);
// false with error_number EEXIST when something is, and the file stays to be tried again under
// another name.
bool output_close_as_new(OutputFile* out, const std::string& path);
// Closes and removes what was written; the target stays as it was.
void output_abandon(OutputFile* out);

// Writes size bytes to path whole or not at all; false with *error_number set.
bool output_save(const std::string& path, const void* data, size_t size, int* error_number);
// Whether a file can be made beside path (one is made and removed); false with *error_number.
bool output_possible(const std::string& path, int* error_number);
// The reason of an output's failure.
std::string output_error_text(const OutputFile& out);

// --- public routines: names -------------------------------------------------------------------
// Whether two names are one file: both there with the same device and inode (a regular file:
// two names of one device or pipe are not a file to lose), or neither there yet with one name
// in one directory.
bool same_file(const std::string& a, const std::string& b);
// Whether path names a regular file (links followed).
bool is_regular_file(const std::string& path);
// The system's own form of a UTF-8 name, for std::filesystem, and a path's name in UTF-8 (the
// narrow forms of std::filesystem are in Windows's code page, which cannot hold most names). A
// name that is not UTF-8 is an empty path on Windows.
std::filesystem::path file_path(const std::string& name);
std::string file_name(const std::filesystem::path& path);
