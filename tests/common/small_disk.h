// small_disk.h -- a disk about to be full, for the tests of what writers do when it fills
//
// Where the tests may mount file systems (root on Linux), a tmpfs of its own, 1 MB, which
// leave(N) fills to N bytes of room. Elsewhere a plain directory, and a limit of N bytes on the
// size of any file written (RLIMIT_FSIZE), which fails a write past it as a full disk does: a
// program is run under it through wrapper() (prlimit), the test process itself while a
// FileSizeLimit lives. Neither way is left out silently: the constructor throws when the
// directory cannot be made, and how() says which way a test ran.
#pragma once

#include "tests/common/temp_dir.h"

#include <cstddef>
#include <string>
#include <vector>

class SmallDisk {
public:
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const std::string& dir() const { return dir_; }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }
    // "tmpfs" or "file size limit".
    const char* how() const { return mounted_ ? "tmpfs" : "file size limit"; }
    bool mounted() const { return mounted_; }

    // From now on about `room` bytes can still be written (a tmpfs counts whole pages of 4096
    // bytes; the limit counts each file from its start).
    void leave(size_t room);
    // What a program is started under to see the disk as full: {} on the tmpfs, else prlimit.
    std::vector<std::string> wrapper() const;
    size_t room() const { return room_; }

private:
    TempDir base_;
    std::string dir_;
    bool mounted_ = false;
    size_t room_ = 0;
};

// The test process itself writes as a program run under the disk's wrapper() would, while the
// object lives (nothing to do on a tmpfs).
class FileSizeLimit {
public:
    explicit FileSizeLimit(const SmallDisk& disk);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    bool set_ = false;
    unsigned long long old_soft_ = 0;
    void (*old_handler_)(int) = nullptr;
};
