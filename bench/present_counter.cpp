// present_counter.cpp -- counts the real game's presents from outside, for the window benchmark
//
// Preloaded into skyrake (LD_PRELOAD) with SKYRAKE_PRESENT_COUNTER naming a file, it stands in
// front of the game's ways of showing a frame, counts each call and passes it on: SDL's two
// (the window surface and the renderer), and on Wayland the flush of the connection that
// follows each buffer the game hands the compositor itself. Only the game's own flushes count:
// SDL, libdecor and Mesa flush the same connection for their own reasons, and the caller's
// address tells them apart. The file holds two 64-bit words, mapped into memory so that
// counting costs no system call: the presents so far and the steady-clock nanoseconds of the
// latest one. The game's code stays as it is.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

uint64_t* words = nullptr;
bool tried = false;

void count_present()
{
    if (!tried) {
        tried = true;
        const char* path = std::getenv("SKYRAKE_PRESENT_COUNTER");
        int fd = path != nullptr ? open(path, O_RDWR | O_CREAT | O_TRUNC, 0644) : -1;
        if (fd >= 0 && ftruncate(fd, 2 * sizeof(uint64_t)) == 0) {
            void* p = mmap(nullptr, 2 * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (p != MAP_FAILED)
                words = static_cast<uint64_t*>(p);
        }
        if (fd >= 0)
            close(fd);
    }
    if (words == nullptr)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    __atomic_store_n(&words[1], static_cast<uint64_t>(now.tv_sec) * 1000000000u + now.tv_nsec,
                     __ATOMIC_RELAXED);
    __atomic_store_n(&words[0], words[0] + 1, __ATOMIC_RELEASE);
}

// Whether addr lies in the program itself (the first object the loader lists), not in a
// library.
bool in_program(const void* addr)
{
    struct Search {
        uintptr_t addr;
        bool found;
    } search{reinterpret_cast<uintptr_t>(addr), false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            Search& s = *static_cast<Search*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                if (segment.p_type == PT_LOAD && s.addr >= start &&
                    s.addr < start + segment.p_memsz)
                    s.found = true;
            }
            return 1;                    // the program comes first: look no further
        },
        &search);
    return search.found;
}

template <typename F>
F next_definition(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int SDL_UpdateWindowSurface(void* window)
{
    static auto real = next_definition<int (*)(void*)>("SDL_UpdateWindowSurface");
    count_present();
    return real != nullptr ? real(window) : -1;
}

extern "C" void SDL_RenderPresent(void* renderer)
{
    static auto real = next_definition<void (*)(void*)>("SDL_RenderPresent");
    count_present();
    if (real != nullptr)
        real(renderer);
}

extern "C" int wl_display_flush(void* display)
{
    static auto real = next_definition<int (*)(void*)>("wl_display_flush");
    if (in_program(__builtin_return_address(0)))
        count_present();
    return real != nullptr ? real(display) : -1;
}
