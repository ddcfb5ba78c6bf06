// host.cpp -- the host system's own ways (host.h): POSIX, and Windows where it differs
#include "platform/host.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <system_error>

bool host_local_time(std::time_t when, std::tm* local)
{
#ifdef _WIN32
    bool known = localtime_s(local, &when) == 0;
#else
    bool known = localtime_r(&when, local) != nullptr;
#endif
    if (!known)
        *local = std::tm{};
    return known;
}

std::string host_program_dir()
{
#ifdef _WIN32
    // In the process's code page, as the C library's file names are.
    char path[MAX_PATH + 1];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return "";
    std::filesystem::path program(std::string(path, length));
#else
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "";
#endif
    return program.parent_path().string();
}

std::FILE* host_create_new_file(const std::string& path)
{
#ifdef _WIN32
    int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return nullptr;
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr)
        _close(fd);
#else
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr)
        close(fd);
#endif
    return file;
}
