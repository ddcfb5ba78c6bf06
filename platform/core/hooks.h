// hooks.h -- watching and driving the game from outside, on any back end
//
// Tools that stand beside the unchanged game (the headless runner, recorded games) see it only
// through these: a hook at every look at the message queue and one at every present, an exact
// virtual clock that any back end can run on, and a key table fed from a script instead of the
// keyboard. The game itself never calls them.
#pragma once

#include "platform/backend.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// --- hooks ------------------------------------------------------------------------------------
// Called at the start of every PeekMessage, once the back end has collected its events and
// before the queue is read (a message posted here is taken by the same PeekMessage).
using CorePumpHook = void (*)(void* context);
// Called at every present, after the back end has shown the frame; number counts the presents
// of the process from 1.
using CorePresentHook = void (*)(const PresentFrame& frame, uint32_t number, void* context);

// Hooks run in the order they were added; a pair (hook, context) is added once. False when the
// few places are all taken.
bool core_add_pump_hook(CorePumpHook hook, void* context);
void core_remove_pump_hook(CorePumpHook hook, void* context);
bool core_add_present_hook(CorePresentHook hook, void* context);
void core_remove_present_hook(CorePresentHook hook, void* context);

// Called when the process ends with a failure (platform_exit with a status other than 0: the
// game's fatal error, after its message): the status it ends with instead. A tool whose own
// statuses mean something else has it (skyrake-run --compare, whose 1 says "different"). One
// at a time; null takes it away.
using CoreFailureHook = int (*)(int status, void* context);
void core_on_failure(CoreFailureHook hook, void* context);

// Presents made since the start (the ones that showed a surface).
uint32_t core_present_count();

// --- the virtual clock ------------------------------------------------------------------------
// Exact time in units of 1/(182 fps) s, held in 64 bits: it starts at 0, each present adds 182
// (1/fps s), the count is start + units / (10 fps), which makes 18.2 ticks a second, and the tick
// wait of n > 0 ticks moves it to the moment of the n-th change of the count.
struct VirtualClock {
    uint32_t start_count = 0;
    int32_t fps = 60;                // 1 or more
    uint64_t units = 0;
};

uint32_t virtual_clock_count(const VirtualClock& clock);
void virtual_clock_present(VirtualClock& clock);
void virtual_clock_wait(VirtualClock& clock, int16_t n);

// From now on kit_clock reads the core's virtual clock, started again from 0 at this count and
// pace (fps below 1 counts as 1). The tick wait jumps it, and then still calls the back end's
// wait, so a back end that shows a window keeps the opening picture up for real; the headless
// back end's wait returns at once. Presents advance it whether it is read or not.
void core_use_virtual_clock(uint32_t start_count, int16_t fps);
// Whether kit_clock reads the virtual clock (else the back end's own clock).
bool core_virtual_clock_in_use();
// The virtual clock's count now, read or not (the headless back end's clock).
uint32_t core_virtual_count();

// --- scripted keys ----------------------------------------------------------------------------
// While on, the back end's reports of keys and buttons (and of the focus lost) no longer reach
// the key table the game tests: a script sets it with core_script_key. Turning it on or off
// releases every key held.
void core_script_keys(bool on);
bool core_keys_scripted();
// A scripted key goes down or up (as core_key_event, while the keys are scripted).
void core_script_key(int16_t scan_code, int32_t key_id, bool down);

// Forgets the hooks, the present count and the virtual clock (part of core_reset).
void hooks_reset();

// --- the core's state, to go back to ----------------------------------------------------------
// A recorded game's viewer keeps the state of the game at some ticks and goes back to one to
// seek. The core's part is what the game sees of the platform between two ticks: the surfaces'
// pixels and clips, the palettes, the drawing position and colour, the keys held, the window's
// queue and the virtual clock with the count of presents. The hooks are not part of it.
struct CoreState {
    std::vector<uint8_t> bytes;
};
void core_save_state(CoreState& state);
// False, with nothing changed, when the state does not fit what the core holds now (another
// set of surfaces, say): a state goes back only into the game it was taken from.
bool core_restore_state(const CoreState& state);

// A tool that holds the game between two of its looks at the queue (a recording's viewer while
// paused) collects the back end's events meanwhile as a look does, the menu's hold included, so
// that the player's keys and the window's close reach it.
void core_collect_events();
// A close of the main window, or the end of the program, waits in its queue: a tool that holds
// the game lets its loop take it.
bool core_close_pending();

// While on, presents are counted, move the virtual clock and reach the present hooks, but the
// back end is not handed the frame, and a tick wait is the virtual clock's alone: the viewer
// replays ticks this way to reach a seek's target, and shows only the target's frame.
void core_quiet_presents(bool on);
