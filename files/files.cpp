// files.cpp -- inputs read without waiting, outputs written whole, one routine per need
//
// Each routine that talks to the system has its POSIX form and, where Windows differs, a
// Windows branch beside it.
#include "files/files.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

// Reads regular files into memory under a size limit, and writes output to a temporary file that
// is renamed over its target once complete. The small system wrappers come in a Windows and a
// POSIX set under the same names, so the routines below them hardly need to know the platform. A
// read opens, fills its buffer, tries for one more byte to learn whether the file goes on, and
// closes. An output keeps its state in OutputFile: opening sets the handle and the temporary name,
// writes move the end, and a recorded failure makes the close remove the temporary instead of
// renaming it. Errors travel in errno, so each must be picked up before a later call can change
// it.
int32_t failed_outputs = 0;

namespace {

// ---------------------------------------------------------------------------------------------
// The system's calls

#ifdef _WIN32
// Names are UTF-8 everywhere in the programs; Windows takes them in UTF-16 through its wide
// calls (the narrow ones would read them in the ANSI code page, which cannot hold most names).
std::wstring wide(const char* name)
{
    const int chars = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0);
    if (chars <= 0)
        return L"";
    std::wstring text(static_cast<size_t>(chars), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, text.data(), chars);
    text.resize(static_cast<size_t>(chars) - 1);
    return text;
}
// A name that is not UTF-8 names no file: every call on it fails with EINVAL.
bool named(const std::wstring& name, const char* utf8)
{
    if (!name.empty() || *utf8 == '\0')
        return true;
    errno = EINVAL;
    return false;
}

using FileStat = struct _stat64;
int stat_path(const char* path, FileStat* info)
{
    const std::wstring name = wide(path);
    return named(name, path) ? _wstat64(name.c_str(), info) : -1;
}
int stat_handle(int fd, FileStat* info) { return _fstat64(fd, info); }
bool regular(const FileStat& info) { return (info.st_mode & _S_IFMT) == _S_IFREG; }
bool directory(const FileStat& info) { return (info.st_mode & _S_IFMT) == _S_IFDIR; }
// A device or a pipe: written straight, never replaced.
bool stream(const FileStat& info) { return (info.st_mode & _S_IFMT) == _S_IFCHR; }
int64_t read_some(int fd, void* to, size_t size)
{
    return _read(fd, to, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}
int64_t write_some(int fd, const void* from, size_t size)
{
    return _write(fd, from, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}
bool seek_to(int fd, int64_t at) { return _lseeki64(fd, at, SEEK_SET) == at; }
bool cut_to(int fd, int64_t size) { return _chsize_s(fd, size) == 0; }
int close_handle(int fd) { return _close(fd); }
int remove_path(const char* path)
{
    const std::wstring name = wide(path);
    return named(name, path) ? _wunlink(name.c_str()) : -1;
}
long process_id() { return _getpid(); }

int open_wide(const char* path, int flags)
{
    const std::wstring name = wide(path);
    return named(name, path) ? _wopen(name.c_str(), flags, _S_IREAD | _S_IWRITE) : -1;
}
int open_input(const char* path)
{
    // Windows opens no FIFO by a file's name; a directory or a device is told by its stat.
    FileStat info{};
    if (stat_path(path, &info) == 0 && !regular(info)) {
        errno = 0;
        return -2;
    }
    return open_wide(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
int create_new(const char* path)
{
    return open_wide(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT);
}
int open_stream(const char* path) { return open_wide(path, _O_WRONLY | _O_BINARY | _O_NOINHERIT); }
int errno_of_last_error()
{
    switch (GetLastError()) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_INVALID_NAME:
        return EINVAL;
    default:
        return EACCES;
    }
}
bool move_file(const char* from, const char* to, DWORD flags)
{
    const std::wstring wide_from = wide(from), wide_to = wide(to);
    if (!named(wide_from, from) || !named(wide_to, to))
        return false;
    if (MoveFileExW(wide_from.c_str(), wide_to.c_str(), flags) != 0)
        return true;
    errno = errno_of_last_error();
    return false;
}
bool rename_over(const char* from, const char* to)
{
    return move_file(from, to, MOVEFILE_REPLACE_EXISTING);
}
bool rename_if_free(const char* from, const char* to) { return move_file(from, to, 0); }
// A file's identity: its volume and its index there.
bool identity(const char* path, uint64_t* device, uint64_t* inode)
{
    const std::wstring name = wide(path);
    if (!named(name, path))
        return false;
    HANDLE h = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    *device = info.dwVolumeSerialNumber;
    *inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return known;
}
// The identity of an open file.
bool handle_identity(int fd, uint64_t* device, uint64_t* inode)
{
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    BY_HANDLE_FILE_INFORMATION info{};
    if (h == INVALID_HANDLE_VALUE || GetFileInformationByHandle(h, &info) == 0)
        return false;
    *device = info.dwVolumeSerialNumber;
    *inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}
std::string link_target(const std::string& path) { return path; }
// Windows keeps no mode bits worth carrying over: the new file has the usual rights.
void keep_mode(int, const FileStat&) {}
#else
using FileStat = struct stat;
int stat_path(const char* path, FileStat* info) { return stat(path, info); }
int stat_handle(int fd, FileStat* info) { return fstat(fd, info); }
bool regular(const FileStat& info) { return S_ISREG(info.st_mode); }
bool directory(const FileStat& info) { return S_ISDIR(info.st_mode); }
bool stream(const FileStat& info) { return S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode); }
int64_t read_some(int fd, void* to, size_t size) { return read(fd, to, size); }
int64_t write_some(int fd, const void* from, size_t size) { return write(fd, from, size); }
bool seek_to(int fd, int64_t at) { return lseek(fd, static_cast<off_t>(at), SEEK_SET) == at; }
bool cut_to(int fd, int64_t size) { return ftruncate(fd, static_cast<off_t>(size)) == 0; }
int close_handle(int fd) { return close(fd); }
int remove_path(const char* path) { return unlink(path); }
long process_id() { return static_cast<long>(getpid()); }

// Without waiting: a FIFO opens at once, a device never becomes the terminal; what is not a
// regular file is turned away before anything is read.
int open_input(const char* path)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    FileStat info{};
    if (stat_handle(fd, &info) != 0 || !regular(info)) {
        close(fd);
        errno = 0;
        return -2;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}
int create_new(const char* path)
{
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
}
// A FIFO with no reader is an error at once, not a wait for one.
int open_stream(const char* path)
{
    int fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags != -1)
            fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}
bool rename_over(const char* from, const char* to) { return rename(from, to) == 0; }
// A second name, then the first one goes: never over a file that is there. A file system
// without such names gets a claimed empty name that the file then replaces.
bool rename_if_free(const char* from, const char* to)
{
    if (link(from, to) == 0) {
        unlink(from);
        return true;
    }
    if (errno == EEXIST)
        return false;
    int claim = create_new(to);
    if (claim < 0)
        return false;
    close(claim);
    if (rename(from, to) == 0)
        return true;
    const int saved = errno;
    unlink(to);
    errno = saved;
    return false;
}
bool identity(const char* path, uint64_t* device, uint64_t* inode)
{
    FileStat info{};
    if (stat_path(path, &info) != 0)
        return false;
    *device = static_cast<uint64_t>(info.st_dev);
    *inode = static_cast<uint64_t>(info.st_ino);
    return true;
}
bool handle_identity(int fd, uint64_t* device, uint64_t* inode)
{
    FileStat info{};
    if (stat_handle(fd, &info) != 0)
        return false;
    *device = static_cast<uint64_t>(info.st_dev);
    *inode = static_cast<uint64_t>(info.st_ino);
    return true;
}
// A symbolic link that leads to a file stands for that file: it is written beside the file
// and the link stays.
std::string link_target(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return path;
    std::string target = real;
    std::free(real);
    return target;
}
// The file that replaces another keeps its permissions (a settings file of mode 600 stays 600).
void keep_mode(int fd, const FileStat& info)
{
    fchmod(fd, info.st_mode & 0777);
}
#endif

// ---------------------------------------------------------------------------------------------
// Reading

// Reads from fd into buffer until it is full or the file ends.
bool read_into(int fd, uint8_t* buffer, size_t capacity, size_t* size)
{
    *size = 0;
    // One read may bring fewer bytes than asked, so only a result of 0 means the end of the file.
    // An interrupted call is repeated. On an error, size still counts the bytes that did arrive.
    while (*size < capacity) {
        const int64_t n = read_some(fd, buffer + *size, capacity - *size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        *size += static_cast<size_t>(n);
    }
    return true;
}

// Whether one more byte follows.
bool more_follows(int fd, bool* more)
{
    // This uses up the byte it finds, so it must be the last read made on the handle.
    uint8_t byte = 0;
    size_t size = 0;
    if (!read_into(fd, &byte, 1, &size))
        return false;
    *more = size != 0;
    return true;
}

// Call it straight after open_input, since it reads the errno left there. ENOTDIR counts as
// missing too: a part of the path that should be a directory is something else, so no such file
// exists.
InputRead open_fault(int fd)
{
    InputRead read;
    if (fd == -2) {
        read.fault = ReadFault::not_regular;
    } else {
        read.error_number = errno;
        read.fault = errno == ENOENT || errno == ENOTDIR ? ReadFault::missing
                                                         : ReadFault::unreadable;
    }
    return read;
}

// The whole file into a growing store of bytes, never more than limit.
template <typename Store>
InputRead read_whole(const char* path, size_t limit, Store* store)
{
    store->clear();
    const int fd = open_input(path);
    if (fd < 0)
        return open_fault(fd);
    InputRead read;
    FileStat info{};
    // The stated size is only a first guess. A file that states 0 but has contents starts with no
    // room, and the loop then grows it to 65536.
    size_t expected = 0;
    if (stat_handle(fd, &info) == 0 && info.st_size > 0)
        expected = static_cast<size_t>(info.st_size);
    // The size the file says first, then more as it turns out to hold more.
    size_t room = expected < limit ? expected : limit;
    bool good = true;
    for (;;) {
        store->resize(room);
        size_t got = 0;
        good = read_into(fd, reinterpret_cast<uint8_t*>(store->data()) + read.size,
                         room - read.size, &got);
        read.size += got;
        // A fill that falls short means the end was reached; a full one may hide more, so the
        // store grows until the limit. A 100-byte file fills its room of 100, the room becomes
        // 65636, the next read brings nothing, and 100 < 65636 ends the loop.
        if (!good || read.size < room || room == limit)
            break;
        room = room + (room < 65536 ? 65536 : room);
        if (room > limit)
            room = limit;
    }
    bool more = false;
    // Only a read that stopped at the limit leaves it open whether the file goes on. With a limit
    // of 10, a file of 10 bytes is accepted and one of 11 is too_large.
    if (good && read.size == limit)
        good = more_follows(fd, &more);
    if (!good) {
        // Taken before close_handle, which may set errno itself.
        read.error_number = errno;
        read.fault = ReadFault::unreadable;
    } else if (more) {
        read.fault = ReadFault::too_large;
        read.longer = true;
    }
    close_handle(fd);
    // The store was sized to the room, not to the contents, so it is trimmed to what was read, or
    // emptied on any fault so that no partial contents get out.
    store->resize(read.fault == ReadFault::none ? read.size : 0);
    if (read.fault != ReadFault::none)
        read.size = 0;
    return read;
}

// ---------------------------------------------------------------------------------------------
// Writing

std::string directory_of(const std::string& path)
{
    // "a/b.txt" gives "a", "b.txt" gives ".", and "/b.txt" gives "/": the root keeps its slash, as
    // an empty name would not be a directory.
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string name_of(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Records a failure and returns false, so callers can return its result directly. Only the first
// failure's errno is kept, with EIO standing in for 0. Call it before anything else can change
// errno.
bool fail(OutputFile* out)
{
    if (!out->failed)
        out->error_number = errno != 0 ? errno : EIO;
    out->failed = true;
    return false;
}

// A new file beside path: path.tmp-PID-N. Gives its handle, or -1.
int create_temporary(const std::string& path, std::string* temporary)
{
    for (int n = 0; n < 100; ++n) {
        *temporary = path + ".tmp-" + std::to_string(process_id()) + "-" + std::to_string(n);
        // Only a taken name leads to the next number; any other error would meet every name alike.
        // After 100 taken names errno is still EEXIST.
        const int fd = create_new(temporary->c_str());
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Repeats until every byte is out, since one call may take fewer than it was given.
bool write_all(OutputFile* out, const void* data, size_t size)
{
    const auto* from = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        const int64_t n = write_some(out->handle, from + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing without an error is reported as a full disk; going round
            // again might never end.
            if (n == 0)
                errno = ENOSPC;
            return fail(out);
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading

InputRead read_input_file(const char* path, uint8_t* buffer, size_t capacity)
{
    const int fd = open_input(path);
    if (fd < 0)
        return open_fault(fd);
    InputRead read;
    bool good = read_into(fd, buffer, capacity, &read.size);
    // A file longer than the buffer is no fault here, unlike in read_whole: the first capacity
    // bytes are kept and longer is set.
    if (good && read.size == capacity)
        good = more_follows(fd, &read.longer);
    if (!good) {
        read.error_number = errno;
        read.fault = ReadFault::unreadable;
    }
    close_handle(fd);
    return read;
}

InputRead read_input_bytes(const char* path, size_t limit, std::vector<uint8_t>* bytes)
{
    return read_whole(path, limit, bytes);
}

InputRead read_input_text(const char* path, size_t limit, std::string* text)
{
    return read_whole(path, limit, text);
}

std::string read_fault_text(const InputRead& read, size_t limit)
{
    switch (read.fault) {
    case ReadFault::none:
        return "was read";
    case ReadFault::missing:
        return "does not exist";
    case ReadFault::not_regular:
        return "is not a regular file";
    case ReadFault::unreadable:
        return std::string("cannot be read: ") + std::strerror(read.error_number);
    case ReadFault::too_large:
        return "is larger than " + std::to_string(limit) + " bytes";
    }
    return "cannot be read";
}

// ---------------------------------------------------------------------------------------------
// Writing

bool output_open(OutputFile* out, const std::string& path)
{
    *out = OutputFile{};
    out->path = link_target(path);
    FileStat info{};
    const bool there = stat_path(out->path.c_str(), &info) == 0;
    if (there) {
        if (directory(info)) {
            errno = EISDIR;
            return fail(out);
        }
        if (stream(info)) {
            out->straight = true;
            out->handle = open_stream(out->path.c_str());
            return out->handle >= 0 || fail(out);
        }
    }
    out->handle = create_temporary(out->path, &out->temporary);
    if (out->handle < 0) {
        out->temporary.clear();
        return fail(out);
    }
    if (there && regular(info))
        keep_mode(out->handle, info);
    return true;
}

bool output_write(OutputFile* out, const void* data, size_t size)
{
    return output_write_at(out, out->end, data, size);
}

bool output_write_at(OutputFile* out, int64_t at, const void* data, size_t size)
{
    if (out->handle < 0) {
        errno = EBADF;
        return fail(out);
    }
    // A stream has no places to go back to: everything goes at its end.
    if (out->straight)
        at = out->end;
    else if (!seek_to(out->handle, at))
        return fail(out);
    const bool written = write_all(out, data, size);
    // What was written stays, so the end is wherever the writing got to.
    const int64_t reached = at + static_cast<int64_t>(size);
    // Writing inside the file leaves the end alone. With the end at 100, 4 bytes at 0 reach 4 and
    // it stays 100; 10 bytes at 95 reach 105 and it becomes 105.
    if (written && reached > out->end)
        out->end = reached;
    if (!written)
        out->end = -1;                   // unknown until the next cut
    return written;
}

bool output_cut(OutputFile* out, int64_t size)
{
    // The test below stops before any system call for a stream, so the reason is set here.
    if (out->straight)
        errno = EINVAL;
    if (out->straight || out->handle < 0 || !cut_to(out->handle, size))
        return fail(out);
    // The cut need not move the file position, because output_write_at seeks before each write to
    // a regular file.
    out->end = size;
    return true;
}

bool output_place(OutputFile* out)
{
    if (out->temporary.empty())
        return out->handle >= 0;
    // The file's identity, which the rename keeps: what the name will lead to while it is ours.
    // Taken while the file still has its own name (some systems answer for an open file by the
    // name it was opened under).
    uint64_t device = 0, inode = 0;
    const bool known = handle_identity(out->handle, &device, &inode);
#ifdef _WIN32
    // Windows renames no file that is open: close, rename, open it again at its end.
    if (close_handle(out->handle) != 0) {
        out->handle = -1;
        return fail(out);
    }
    out->handle = -1;
    if (!rename_over(out->temporary.c_str(), out->path.c_str()))
        return fail(out);
    out->temporary.clear();
    out->handle = open_wide(out->path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (out->handle < 0)
        return fail(out);
#else
    if (!rename_over(out->temporary.c_str(), out->path.c_str()))
        return fail(out);
    out->temporary.clear();
#endif
    out->placed_known = known;
    out->placed_device = device;
    out->placed_inode = inode;
    return true;
}

bool output_still_named(const OutputFile& out)
{
    if (out.straight || !out.temporary.empty() || !out.placed_known)
        return true;                     // not placed, or nothing to tell by
    uint64_t device = 0, inode = 0;
    return identity(out.path.c_str(), &device, &inode) && device == out.placed_device &&
           inode == out.placed_inode;
}

bool output_close(OutputFile* out)
{
    if (out->handle >= 0) {
        // The close comes before the rename because some systems report a failed write only then;
        // the failure it records keeps the file from being placed.
        if (close_handle(out->handle) != 0)
            fail(out);
        out->handle = -1;
    }
    if (out->temporary.empty())
        return !out->failed;
    if (!out->failed && rename_over(out->temporary.c_str(), out->path.c_str())) {
        out->temporary.clear();
        return true;
    }
    // Reaching this point with no failure recorded means the rename has just failed, and errno
    // still holds its reason.
    if (!out->failed)
        fail(out);
    remove_path(out->temporary.c_str());
    out->temporary.clear();
    return false;
}

bool output_close_as_new(OutputFile* out, const std::string& path)
{
    if (out->handle >= 0) {
        if (close_handle(out->handle) != 0)
            fail(out);
        out->handle = -1;
    }
    // A failed output keeps its temporary here; output_close or output_abandon removes it later.
    if (out->failed || out->temporary.empty())
        return false;
    // The new name must be on the same file system as the temporary, which lies beside the path
    // given to output_open, since neither a link nor a rename crosses from one to another.
    if (!rename_if_free(out->temporary.c_str(), path.c_str())) {
        if (errno != EEXIST)
            return fail(out);
        errno = EEXIST;
        // A taken name is not recorded through fail, so failed stays false and the temporary
        // remains. The caller can call again with another name, and the handle, now -1, is not
        // closed twice.
        out->error_number = EEXIST;
        return false;
    }
    out->temporary.clear();
    out->path = path;
    return true;
}

// Does nothing further once output_close has run, since the handle is then -1 and the temporary
// name empty.
void output_abandon(OutputFile* out)
{
    if (out->handle >= 0)
        close_handle(out->handle);
    out->handle = -1;
    if (!out->temporary.empty())
        remove_path(out->temporary.c_str());
    out->temporary.clear();
}

bool output_save(const std::string& path, const void* data, size_t size, int* error_number)
{
    OutputFile out;
    // The chain stops at the first step that fails; output_abandon below then clears up whatever
    // that step left open or on disk.
    if (output_open(&out, path) && output_write(&out, data, size) && output_close(&out))
        return true;
    *error_number = out.error_number;
    output_abandon(&out);
    return false;
}

bool output_possible(const std::string& path, int* error_number)
{
    const std::string target = link_target(path);
    FileStat info{};
    if (stat_path(target.c_str(), &info) == 0) {
        if (directory(info)) {
            *error_number = EISDIR;
            return false;
        }
        // A device or pipe is written straight, so no file has to be made beside it; it is not
        // opened to see whether that would work.
        if (stream(info))
            return true;
    }
    std::string temporary;
    // Making a file the way output_open does tests the directory itself; an existing target is
    // neither opened nor changed.
    const int fd = create_temporary(target, &temporary);
    if (fd < 0) {
        *error_number = errno;
        return false;
    }
    close_handle(fd);
    remove_path(temporary.c_str());
    return true;
}

std::string output_error_text(const OutputFile& out)
{
    return std::strerror(out.error_number != 0 ? out.error_number : EIO);
}

// ---------------------------------------------------------------------------------------------
// Names

bool same_file(const std::string& a, const std::string& b)
{
    FileStat ia{}, ib{};
    const bool a_there = stat_path(a.c_str(), &ia) == 0;
    const bool b_there = stat_path(b.c_str(), &ib) == 0;
    uint64_t da = 0, na = 0, db = 0, nb = 0;
    // The numbers are compared only after both identity calls succeed, so two lookups that failed
    // never match on their initial zeros.
    if (a_there && b_there)
        return regular(ia) && regular(ib) && identity(a.c_str(), &da, &na) &&
               identity(b.c_str(), &db, &nb) && da == db && na == nb;
    if (a_there || b_there)
        return false;
    // Files that are not there have no identity, so their directories are compared instead, along
    // with the last part of each name: "out.txt" and "./out.txt" match. If either directory cannot
    // be looked up, the answer is false.
    return name_of(a) == name_of(b) && identity(directory_of(a).c_str(), &da, &na) &&
           identity(directory_of(b).c_str(), &db, &nb) && da == db && na == nb;
}

bool is_regular_file(const std::string& path)
{
    FileStat info{};
    return stat_path(path.c_str(), &info) == 0 && regular(info);
}

std::filesystem::path file_path(const std::string& name)
{
#ifdef _WIN32
    return std::filesystem::path(wide(name.c_str()));
#else
    return std::filesystem::path(name);
#endif
}

std::string file_name(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::wstring& name = path.native();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, nullptr, 0, nullptr,
                                          nullptr);
    if (bytes <= 1)
        return "";
    std::string text(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, text.data(), bytes, nullptr, nullptr);
    text.resize(static_cast<size_t>(bytes) - 1);
    return text;
#else
    return path.native();
#endif
}
