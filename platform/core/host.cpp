// host.cpp -- the host system's own ways (host.h): POSIX, and Windows where it differs
#include "platform/host.h"

#ifdef _WIN32
#include <windows.h>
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
