// host.cpp -- the host system's own ways (host.h): POSIX, and Windows and the web build
// where they differ
#include "platform/host.h"

#ifdef _WIN32
#include <windows.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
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
#elif defined(__EMSCRIPTEN__)
    // Under node the program is the script node was given (/proc/self is node's own); in a
    // page there is no file of the program at all.
    char script[4096];
    const int known = EM_ASM_INT({
        if (typeof process === "undefined" || !process.argv || process.argv.length < 2)
            return 0;
        var path = require("path").resolve(process.argv[1]);
        if (lengthBytesUTF8(path) >= $1)
            return 0;
        stringToUTF8(path, $0, $1);
        return 1;
    }, script, static_cast<int>(sizeof script));
    if (!known)
        return "";
    std::filesystem::path program(script);
#else
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "";
#endif
    return program.parent_path().string();
}
