// alloc_count.h -- counts the program's calls of the global operator new
//
// The benchmark program replaces operator new with a counting one, so a tick can show that it
// allocates nothing through it (the game's actor records come from its own allocator).
#pragma once

#include <cstdint>

int64_t operator_new_calls();        // calls since the start of the process (0 under ASan)
