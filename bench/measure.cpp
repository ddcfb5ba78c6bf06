// measure.cpp -- skyrake-bench-measure: runs a command and reports its time, CPU and memory
//
// Usage: skyrake-bench-measure COMMAND [ARGS...]
// Prints one line once the command has ended:
//   status=S wall_s=W cpu_s=C max_rss_kb=M rss_kb=R
// cpu_s is user plus system time of the command (getrusage of the child), max_rss_kb its peak
// resident memory, and rss_kb its resident memory at the last look before it ended (the meter
// looks every 10 ms), which is what a long run holds at its end.
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

long resident_kb(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/statm", static_cast<int>(pid));
    std::FILE* f = std::fopen(path, "r");
    if (f == nullptr)
        return -1;
    long size = 0, resident = 0;
    int got = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    if (got != 2)
        return -1;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: skyrake-bench-measure COMMAND [ARGS...]\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "skyrake-bench-measure: cannot start %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "skyrake-bench-measure: cannot run %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    long last_rss = -1;
    int status = 0;
    rusage usage{};
    for (;;) {
        pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR) {
            std::fprintf(stderr, "skyrake-bench-measure: lost %s: %s\n", argv[1], std::strerror(errno));
            return 2;
        }
        long rss = resident_kb(child);
        if (rss > 0)
            last_rss = rss;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("status=%d wall_s=%.3f cpu_s=%.3f max_rss_kb=%ld rss_kb=%ld\n", code, wall, cpu,
                usage.ru_maxrss, last_rss);
    return code == 0 ? 0 : 1;
}
