// small_disk.cpp -- a tmpfs of the test's own, or a limit on the size of files
#include "tests/common/small_disk.h"

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr size_t DISK_BYTES = 1 << 20;
constexpr size_t PAGE = 4096;

} // namespace

SmallDisk::SmallDisk() : base_("skyrake-small-disk")
{
    dir_ = base_.file("disk");
    std::filesystem::create_directory(dir_);
    const std::string options = "size=" + std::to_string(DISK_BYTES) + ",mode=0755";
    mounted_ = mount("skyrake-test", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                     options.c_str()) == 0;
}

SmallDisk::~SmallDisk()
{
    if (mounted_)
        umount2(dir_.c_str(), MNT_DETACH);
}

void SmallDisk::leave(size_t room)
{
    room_ = room;
    if (!mounted_)
        return;
    const std::string filler = file(".filler");
    std::filesystem::remove(filler);
    struct statvfs info {};
    if (statvfs(dir_.c_str(), &info) != 0)
        throw std::runtime_error("cannot measure the small disk " + dir_);
    const size_t free_bytes = static_cast<size_t>(info.f_bavail) * info.f_frsize;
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
