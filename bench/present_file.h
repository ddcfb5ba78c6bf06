// present_file.h -- two counting words in a file shared with a measuring script
#pragma once

#include <cstdint>

// The two 64-bit words of the file named by SKYRAKE_PRESENT_COUNTER, mapped into memory so that
// counting costs no system call; null when the variable is unset or the file cannot be mapped.
// The file is made (16 bytes of zeros) on the first call.
uint64_t* present_file_words();
// The steady clock, in nanoseconds.
uint64_t present_file_now_ns();
