// alloc_count.cpp -- the program's operator new, counted
//
// AddressSanitizer brings its own operator new, which libraries linked with us use too; under it
// nothing is replaced and the count stays 0.
#include "bench/alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__)

namespace {

std::atomic<int64_t> calls{0};

void* allocate(std::size_t bytes)
{
    calls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(bytes == 0 ? 1 : bytes))
        return p;
    throw std::bad_alloc();
}

} // namespace

int64_t operator_new_calls()
{
    return calls.load(std::memory_order_relaxed);
}

void* operator new(std::size_t bytes) { return allocate(bytes); }
void* operator new[](std::size_t bytes) { return allocate(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#else

int64_t operator_new_calls()
{
    return 0;
}

#endif
