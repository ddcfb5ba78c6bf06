// present_file.cpp -- present_file_words: a shared mapping of the counter file, POSIX or Windows
#include "bench/present_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>

// Hands out one process-wide mapping of the counter file, opened on the first call and cached,
// together with the steady-clock reading that is stored beside the count.
uint64_t* present_file_words()
{
    static uint64_t* words = nullptr;
    static bool tried = false;
    if (tried)
        return words;
    // Set before the attempt, so a failure is final: later calls return null without trying again.
    tried = true;
    const char* path = std::getenv("SKYRAKE_PRESENT_COUNTER");
    if (path == nullptr)
        return nullptr;
    const unsigned bytes = 2 * sizeof(uint64_t);
#ifdef _WIN32
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, bytes, nullptr);
    if (mapping != nullptr)
        words = static_cast<uint64_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, bytes));
#else
    int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return nullptr;
    // The file was just truncated to nothing; growing it to 16 bytes gives the mapping real
    // storage, since touching a page wholly past the end of a file raises SIGBUS.
    if (ftruncate(fd, bytes) == 0) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED)
            words = static_cast<uint64_t*>(p);
    }
    // The mapping stays valid after its descriptor is closed.
    close(fd);
#endif
    return words;
}

uint64_t present_file_now_ns()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}
