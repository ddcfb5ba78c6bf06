// present_hook.cpp -- the present counter of skyrake-counted: the real game, counting its presents
//
// Linked into a copy of the game (the same main, back end and game) for hosts where no library
// can be slipped in front of SDL (Windows, under Wine): before main runs it adds a present hook
// to the core, which counts every present into the file SKYRAKE_PRESENT_COUNTER names: the
// presents so far and the steady-clock nanoseconds of the latest one (present_file.h). The
// game's code stays as it is.
#include "bench/present_file.h"
#include "platform/core/hooks.h"

namespace {

void count_present(const PresentFrame&, uint32_t, void*)
{
    uint64_t* words = present_file_words();
    if (words == nullptr)
        return;
    __atomic_store_n(&words[1], present_file_now_ns(), __ATOMIC_RELAXED);
    __atomic_store_n(&words[0], words[0] + 1, __ATOMIC_RELEASE);
}

struct Counting {
    Counting()
    {
        present_file_words();
        core_add_present_hook(count_present, nullptr);
    }
};
Counting counting;

} // namespace
