// small_disk.cpp -- a tmpfs of the test's own, or a limit on the size of files; on Windows
// neither, and a SmallDisk cannot be made there (the full-disk cases are the POSIX build's)
#include "tests/common/small_disk.h"

#include "tests/common/process.h"

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#endif

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
namespace {

constexpr size_t DISK_BYTES = 1 << 20;
constexpr size_t PAGE = 4096;

// A program under node (the web build) cannot mount; the mount command can, for it.
bool mount_tmpfs(const std::string& dir, const std::string& options)
{
#ifdef __EMSCRIPTEN__
    return run_process(ProcessSpec{{"mount", "-t", "tmpfs", "-o", "nosuid,nodev," + options,
                                    "skyrake-test", dir}, "", "", "/dev/null", "/dev/null", {}}) == 0;
#else
    return mount("skyrake-test", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
#endif
}

// The bytes a file system still has room for; statvfs under node is Emscripten's own guess, so
// there the stat command says.
bool free_bytes_of(const std::string& dir, size_t* bytes)
{
#ifdef __EMSCRIPTEN__
    const std::string answer = dir + "/../free";
    if (run_process(ProcessSpec{{"stat", "-f", "-c", "%a %S", dir}, "", "", answer, "/dev/null", {}}) != 0)
        return false;
    unsigned long long blocks = 0, size = 0;
    if (std::sscanf(read_whole_file(answer).c_str(), "%llu %llu", &blocks, &size) != 2)
        return false;
    *bytes = static_cast<size_t>(blocks * size);
    return true;
#else
    struct statvfs info {};
    if (statvfs(dir.c_str(), &info) != 0)
        return false;
    *bytes = static_cast<size_t>(info.f_bavail) * info.f_frsize;
    return true;
#endif
}

void unmount(const std::string& dir)
{
#ifdef __EMSCRIPTEN__
    run_process(ProcessSpec{{"umount", "-l", dir}, "", "", "/dev/null", "/dev/null", {}});
#else
    umount2(dir.c_str(), MNT_DETACH);
#endif
}

} // namespace
#endif

#ifdef _WIN32

SmallDisk::SmallDisk() : base_("skyrake-small-disk")
{
    throw std::runtime_error("no small disk on Windows: it mounts no tmpfs and limits no file's size");
}

SmallDisk::~SmallDisk() = default;

void SmallDisk::leave(size_t room)
{
    room_ = room;
}

std::vector<std::string> SmallDisk::wrapper() const
{
    return {};
}

FileSizeLimit::FileSizeLimit(const SmallDisk&)
{
    throw std::runtime_error("no limit on the size of files on Windows");
}

FileSizeLimit::~FileSizeLimit() = default;

#else

SmallDisk::SmallDisk() : base_("skyrake-small-disk")
{
    dir_ = base_.file("disk");
    std::filesystem::create_directory(dir_);
    const std::string options = "size=" + std::to_string(DISK_BYTES) + ",mode=0755";
    mounted_ = mount_tmpfs(dir_, options);
}

SmallDisk::~SmallDisk()
{
    if (mounted_)
        unmount(dir_);
}

void SmallDisk::leave(size_t room)
{
    room_ = room;
    if (!mounted_)
        return;
    const std::string filler = file(".filler");
    std::filesystem::remove(filler);
    size_t free_bytes = 0;
    if (!free_bytes_of(dir_, &free_bytes))
        throw std::runtime_error("cannot measure the small disk " + dir_);
    const size_t keep = (room + PAGE - 1) / PAGE * PAGE;
    if (free_bytes < keep)
        throw std::runtime_error("the small disk has less room than asked for");
    std::ofstream out(filler, std::ios::binary);
    const std::string block(free_bytes - keep, '\0');
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot fill the small disk " + dir_);
}

std::vector<std::string> SmallDisk::wrapper() const
{
    if (mounted_)
        return {};
    return {"prlimit", "--fsize=" + std::to_string(room_), "--"};
}

FileSizeLimit::FileSizeLimit(const SmallDisk& disk)
{
    if (disk.mounted())
        return;
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    old_soft_ = limit.rlim_cur;
    limit.rlim_cur = disk.room();
    // A write past the limit is then a failed write (EFBIG), not the end of the process.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!set_)
        throw std::runtime_error("cannot limit the size of files");
}

FileSizeLimit::~FileSizeLimit()
{
    if (!set_)
        return;
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = old_soft_;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, old_handler_);
}

#endif
