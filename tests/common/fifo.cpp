// fifo.cpp -- make_fifo: mkfifo on POSIX, none on Windows
#include "tests/common/fifo.h"

#include <cerrno>

#ifndef _WIN32
#include <sys/stat.h>
#endif

int make_fifo(const std::string& path)
{
#ifdef _WIN32
    (void)path;
    errno = ENOSYS;
    return -1;
#else
    return mkfifo(path.c_str(), 0600);
#endif
}
