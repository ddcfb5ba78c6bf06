// resident.h -- how much memory this process holds, as the system counts it
#pragma once

#include <cstdint>

// This process's resident memory in bytes (its working set on Windows); -1 when unknown.
int64_t resident_bytes();
