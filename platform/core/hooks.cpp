// hooks.cpp -- the pump and present hooks, the present count and the exact virtual clock
#include "platform/core/hooks.h"

#include "platform/backend.h"
#include "platform/core/core.h"
#include "platform/platform.h"

#include <cstdint>
#include <cstring>

namespace {

// A runner, a recorder, a player and a trace at once, with room to spare.
constexpr int MAX_HOOKS = 16;

// A slot is identified by the pair of hook and context, so one function may be registered several
// times with different contexts.
struct PumpSlot {
    CorePumpHook hook;
    void* context;
};
struct PresentSlot {
    CorePresentHook hook;
    void* context;
};

PumpSlot pump_hooks[MAX_HOOKS];
int pump_hook_count = 0;
PresentSlot present_hooks[MAX_HOOKS];
int present_hook_count = 0;
uint32_t presents = 0;
CoreFailureHook failure_hook = nullptr;
void* failure_context = nullptr;

VirtualClock virtual_clock;
bool virtual_in_use = false;
bool quiet = false;

uint64_t units_per_tick(const VirtualClock& clock)
{
    return static_cast<uint64_t>(10) * static_cast<uint64_t>(clock.fps > 0 ? clock.fps : 1);
}

template <typename Slot, typename Hook>
bool add_slot(Slot* slots, int& count, Hook hook, void* context)
{
    if (hook == nullptr)
        return false;
    // The search comes before the check for room, so adding a pair again succeeds even when the
    // table is full.
    for (int i = 0; i < count; ++i)
        if (slots[i].hook == hook && slots[i].context == context)
            return true;
    if (count == MAX_HOOKS)
        return false;
    slots[count++] = Slot{hook, context};
    return true;
}

// A pair that was never added is passed over silently; both hook and context must match.
template <typename Slot, typename Hook>
void remove_slot(Slot* slots, int& count, Hook hook, void* context)
{
    for (int i = 0; i < count; ++i) {
        if (slots[i].hook == hook && slots[i].context == context) {
            // Keep the order of the others.
            for (int j = i; j + 1 < count; ++j)
                slots[j] = slots[j + 1];
            --count;
            return;
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Hooks

bool core_add_pump_hook(CorePumpHook hook, void* context)
{
    return add_slot(pump_hooks, pump_hook_count, hook, context);
}

void core_remove_pump_hook(CorePumpHook hook, void* context)
{
    remove_slot(pump_hooks, pump_hook_count, hook, context);
}

bool core_add_present_hook(CorePresentHook hook, void* context)
{
    return add_slot(present_hooks, present_hook_count, hook, context);
}

void core_remove_present_hook(CorePresentHook hook, void* context)
{
    remove_slot(present_hooks, present_hook_count, hook, context);
}

uint32_t core_present_count()
{
    return presents;
}

void core_on_failure(CoreFailureHook hook, void* context)
{
    failure_hook = hook;
    failure_context = context;
}

int core_failure_status(int status)
{
    return failure_hook != nullptr ? failure_hook(status, failure_context) : status;
}

void core_run_pump_hooks()
{
    // A hook may add or remove hooks: walk a copy.
    PumpSlot now[MAX_HOOKS];
    // The count is taken with the copy: a hook added during the walk first runs at the next one,
    // and a hook removed during it may still be called once more, so its context must stay valid
    // until the walk ends.
    const int count = pump_hook_count;
    for (int i = 0; i < count; ++i)
        now[i] = pump_hooks[i];
    for (int i = 0; i < count; ++i)
        now[i].hook(now[i].context);
}

void core_presented(const PresentFrame& frame)
{
    ++presents;
    virtual_clock_present(virtual_clock);
    // What the back end hears while the picture is shown is the next tick's: the hooks see
    // the keys this tick read.
    core_hold_key_reports(true);
    if (!quiet)
        backend_present(frame);
    PresentSlot now[MAX_HOOKS];
    const int count = present_hook_count;
    for (int i = 0; i < count; ++i)
        now[i] = present_hooks[i];
    for (int i = 0; i < count; ++i)
        now[i].hook(frame, presents, now[i].context);
    // The menu holds the game here too: the intro draws its frames without a look at the queue.
    core_hold_while_paused();
    core_hold_key_reports(false);
}

// ---------------------------------------------------------------------------------------------
// The virtual clock

uint32_t virtual_clock_count(const VirtualClock& clock)
{
    // The count wraps at 32 bits, as the system's does.
    return static_cast<uint32_t>(clock.start_count + clock.units / units_per_tick(clock));
}

void virtual_clock_present(VirtualClock& clock)
{
    // At 60 fps three presents make 546 units, still tick 0; the fourth makes 728 and the count
    // goes up by 1.
    clock.units += 182;
}

void virtual_clock_wait(VirtualClock& clock, int16_t n)
{
    if (n <= 0)
        return;
    // The moment of the n-th change of the count: a whole number of ticks from now's tick.
    const uint64_t per_tick = units_per_tick(clock);
    // The division drops the part of the tick already gone: from 728 units at 60 fps, a wait of 2
    // gives (1 + 2) * 600 = 1800, not 728 + 1200.
    clock.units = (clock.units / per_tick + static_cast<uint64_t>(n)) * per_tick;
}

void core_use_virtual_clock(uint32_t start_count, int16_t fps)
{
    virtual_clock = VirtualClock{start_count, fps > 0 ? fps : 1, 0};
    virtual_in_use = true;
}

bool core_virtual_clock_in_use()
{
    return virtual_in_use;
}

uint32_t core_virtual_count()
{
    return virtual_clock_count(virtual_clock);
}

uint32_t kit_clock()
{
    // A held game presents nothing, so the virtual clock stands still by itself meanwhile.
    return virtual_in_use ? core_virtual_count() : menu_game_clock(backend_clock());
}

void kit_tick_wait(int16_t n)
{
    if (n <= 0)
        return;
    virtual_clock_wait(virtual_clock, n);
    // A tick at a time, so that the menu can hold the game between them and the wait goes on
    // afterwards with the ticks it still owes. Keys heard meanwhile reach the game at its next
    // look at the queue.
    core_hold_key_reports(true);
    for (int16_t i = 0; i < n; ++i) {
        // Nothing is shown while the presents are quiet: there is no picture to keep up.
        if (!quiet)
            backend_tick_wait(1);
        core_hold_while_paused();
    }
    core_hold_key_reports(false);
}

void hooks_reset()
{
    pump_hook_count = 0;
    present_hook_count = 0;
    presents = 0;
    failure_hook = nullptr;
    failure_context = nullptr;
    virtual_clock = VirtualClock{};
    virtual_in_use = false;
    quiet = false;
}

// ---------------------------------------------------------------------------------------------
// The core's state

void StateReader::take(void* to, size_t count)
{
    if (!ok || static_cast<size_t>(end - at) < count) {
        ok = false;
        return;
    }
    std::memcpy(to, at, count);
    at += count;
}

void state_put(std::vector<uint8_t>& out, const void* from, size_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(from);
    out.insert(out.end(), bytes, bytes + count);
}

void core_save_state(CoreState& state)
{
    state.bytes.clear();
    state_put(state.bytes, &presents, sizeof presents);
    state_put(state.bytes, &virtual_clock, sizeof virtual_clock);
    state_put(state.bytes, &virtual_in_use, sizeof virtual_in_use);
    kit_save_state(state.bytes);
    keys_save_state(state.bytes);
    windows_save_state(state.bytes);
}

bool core_restore_state(const CoreState& state)
{
    // Checked whole first, on copies: a state that does not fit changes nothing.
    StateReader check{state.bytes.data(), state.bytes.data() + state.bytes.size()};
    uint32_t p = 0;
    VirtualClock c;
    bool in_use = false;
    check.take(&p, sizeof p);
    check.take(&c, sizeof c);
    check.take(&in_use, sizeof in_use);
    if (!check.ok)
        return false;
    kit_restore_state(check);
    if (!check.ok)
        return false;
    presents = p;
    virtual_clock = c;
    virtual_in_use = in_use;
    keys_restore_state(check);
    windows_restore_state(check);
    return check.ok && check.at == check.end;
}

void core_quiet_presents(bool on)
{
    quiet = on;
}
