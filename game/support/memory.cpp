// memory.cpp -- the game's allocator: counted, and able to fail on purpose for tests
#include "game/support/memory.h"

#include <cstdlib>

int64_t alloc_count = 0;
int64_t free_count = 0;
int32_t alloc_fail_after = 0;

void* game_alloc(size_t bytes)
{
    if (alloc_fail_after > 0 && --alloc_fail_after == 0)
        return nullptr;
    void* block = std::calloc(1, bytes == 0 ? 1 : bytes);
    if (block)
        ++alloc_count;
    return block;
}

void game_free(void* block)
{
    if (!block)
        return;
    ++free_count;
    std::free(block);
}
