// resident.cpp -- resident_bytes: /proc/self/statm on Linux, the working set on Windows, the
// heap's end under node
#include "tests/common/resident.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#endif

int64_t resident_bytes()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return static_cast<int64_t>(counters.WorkingSetSize);
#elif defined(__EMSCRIPTEN__)
    // Under node, /proc/self is node's own process; the program's memory is its heap, which
    // ends where sbrk stands.
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(sbrk(0)));
#else
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    long size = 0, resident = 0;
    int got = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return got == 2 ? int64_t(resident) * sysconf(_SC_PAGESIZE) : -1;
#endif
}
