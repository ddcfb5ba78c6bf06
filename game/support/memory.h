// memory.h -- the game's allocator: counted, and able to fail on purpose for tests
#pragma once

#include <cstddef>
#include <cstdint>

// --- public variables -------------------------------------------------------------------------
extern int64_t alloc_count;          // successful game_alloc calls since the start
extern int64_t free_count;           // game_free calls with a non-null pointer
extern int32_t alloc_fail_after;     // tests: when > 0, the allocation that brings it to 0 fails

// --- public routines --------------------------------------------------------------------------
void* game_alloc(size_t bytes);      // zeroed memory, or null when none can be had
void game_free(void* block);
