// host.cpp -- the host system's own ways (host.h): POSIX, and Windows and the web build
// where they differ
#include "platform/host.h"

#include "files/files.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <filesystem>
#include <system_error>
#include <vector>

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
    // Wide, as the system keeps it: a folder of any name (the ANSI code page holds few).
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size())
        return "";
    std::filesystem::path program(std::wstring(path.data(), length));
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
    return file_name(program.parent_path());
}

std::vector<std::string> host_arguments(int argc, char** argv)
{
#ifdef _WIN32
    // The C library's argv is in the ANSI code page, which loses what it cannot hold (or
    // turns it into other letters); the system's own command line is wide.
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words != nullptr && count == argc) {
        std::vector<std::string> args;
        for (int i = 0; i < count; ++i)
            args.push_back(file_name(std::filesystem::path(words[i])));
        LocalFree(words);
        return args;
    }
    if (words != nullptr)
        LocalFree(words);
#endif
    return std::vector<std::string>(argv, argv + argc);
}
